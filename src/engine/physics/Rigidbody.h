#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsWorld;
void RegisterPhysicsComponents();

// How AddForce and friends apply their vector: Force (mass × distance / s², spread
// over the next step), Acceleration (ignores mass), Impulse (mass × distance / s, at
// once) or VelocityChange (ignores mass, at once).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bits of Rigidbody::constraints(): world axes along which the body may not move or
// about which it may not turn.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = 14;
    static constexpr int FreezeRotation = 112;
    static constexpr int FreezeAll = 126;
};

// Makes its object (and the colliders on it and its children that have no nearer
// Rigidbody) one moving body. Dynamic bodies are moved by the simulation and write
// their pose back to the transform after every step; kinematic bodies follow their
// transform, and the motion between two steps is the velocity with which they push
// dynamic bodies (a jump of more than a few units between steps is a teleport).
// The centre of mass is the volume-weighted centre of the colliders.
class Rigidbody : public Component {
public:
    Rigidbody();
    // Copies the designer values; runtime state (velocities, sleep) starts fresh.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular drag: the velocity loses about drag × velocity per second.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    // RigidbodyConstraints bits.
    int constraints() const { return constraints_; }
    void SetConstraints(int constraints);

    Vec3 velocity() const;
    void SetVelocity(Vec3 velocity);
    // Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 velocity);
    // The centre of mass in world space.
    Vec3 worldCenterOfMass() const;

    // Puts the body to rest until something touches it or WakeUp is called.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Forces act only on dynamic bodies in a world; on kinematic ones they do nothing.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition` of `explosionForce`, falling off linearly
    // to zero at `explosionRadius` (no falloff when the radius is 0) and nothing
    // beyond it. Distance is measured to the centre of mass; the direction is taken
    // from a point `upwardsModifier` below the explosion, which lifts what it throws.
    void AddExplosionForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend void RegisterPhysicsComponents();
    // The Bullet body, making it now when the body waits for the next sync.
    btRigidBody* LiveBody() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;

    // Simulation state, owned by the PhysicsWorld that holds the body; never copied.
    PhysicsWorld* world_ = nullptr;
    bool pending_ = false;         // waiting for the next sync to enter the simulation
    bool structureDirty_ = false;  // its set of collider shapes changed
    bool parked_ = false;          // left the world; body_ kept for its return
    bool inSimulation_ = false;    // body_ is in the Bullet world
    bool sleepRequested_ = false;  // Sleep() before the body existed
    int listIndex_ = -1;
    int layer_ = 0;
    unsigned syncedVersion_ = 0;
    Vec3 centerOfMass_{0, 0, 0};   // relative to the transform, in its rotation frame
    Vec3 startVelocity_{0, 0, 0};  // set before the body existed
    Vec3 startAngularVelocity_{0, 0, 0};
    Vec3 preStepVelocity_{0, 0, 0};     // for the impact speed of contacts
    std::vector<Collider*> colliders_;  // every collider that moves with this body
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;     // when more than one shape makes the body
    std::unique_ptr<btCollisionShape> emptyShape_;  // when no collider does
};

}  // namespace engine
