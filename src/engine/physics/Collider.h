#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Aabb.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;
void RegisterPhysicsComponents();

// Base of every collision shape on a game object. A collider moves with the nearest
// Rigidbody on its object or an ancestor; without one it is static (moving its
// transform still moves it). It joins the current PhysicsWorld when enabled and
// leaves it when disabled, deactivated or destroyed. The shape takes the lossy scale
// of its transform. A trigger detects overlaps (OnTriggerEnter) but never pushes.
class Collider : public Component {
public:
    Collider();
    // Copies the designer values; the copy is not in any world yet.
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape's centre in the transform's local space.
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);

    // The rigid body this collider moves with, or nullptr when it is static.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the shape as placed now.
    Aabb bounds() const;
    // True while the collider takes part in a physics world (it may still be waiting
    // for the next sync to enter the simulation).
    bool isInWorld() const { return world_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The collision shape at `scale` (absolute lossy scale, never zero), centred on the
    // collider's own origin, or nullptr (after logging why) when there is no valid shape.
    // A new shape goes into `owned`, which the collider keeps. A subclass may instead
    // return an immutable shape that it keeps alive and shares between its copies, and
    // leave `owned` empty; such a shape names no collider, so only a collider that is
    // never part of a body's shape (CanMove() false) may return one.
    virtual btCollisionShape* CreateShape(Vec3 scale, std::unique_ptr<btCollisionShape>& owned) = 0;
    // Whether the shape may be part of a moving body (triangle meshes may not).
    virtual bool CanMove() const { return true; }
    // Subclasses call this when a field that shapes the collider changed.
    void ShapeChanged();
    // Takes the collider out of its world now; subclasses whose destructor frees what
    // their shape points at call it first.
    void LeaveWorld();
    // Whether the collider holds a shape made by CreateShape now (it is in a simulation).
    bool hasShape() const { return shape_ != nullptr; }

    bool isTrigger_ = false;
    Vec3 center_{0, 0, 0};

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend void RegisterPhysicsComponents();

    // Makes the shape at `scale` in place of the old one (shape_ stays nullptr when
    // CreateShape has none); DropShape lets go of it.
    void BuildShape(Vec3 scale);
    void DropShape();

    // Simulation state, owned by the PhysicsWorld that holds the collider; never copied.
    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;   // the body it moves with (as a shape part or alongside)
    bool solidPart_ = false;      // its shape is part of body_'s collision shape
    bool pending_ = false;        // waiting for the next sync to enter the simulation
    int listIndex_ = -1;          // slot in the world's list of placed colliders
    int layer_ = 0;               // layer the simulation was told about
    unsigned syncedVersion_ = 0;  // transform version the simulation has seen
    Vec3 shapeScale_{1, 1, 1};
    Vec3 partPosition_{0, 0, 0};  // pose inside body_, relative to its transform
    Quat partRotation_{1, 0, 0, 0};
    btCollisionShape* shape_ = nullptr;  // ownedShape_, or a subclass's shared shape
    std::unique_ptr<btCollisionShape> ownedShape_;
    std::unique_ptr<btCollisionObject> object_;  // when it is not a part of a body's shape
};

}  // namespace engine
