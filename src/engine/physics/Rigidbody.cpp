/*
 * Holds a body's settings and carries them to the physics world and the Bullet body. Enabling
 * hands the component to the current PhysicsWorld. The setters for mass, drag, gravity, kinematic
 * mode and constraints store the value first and then, if a world holds the body, tell it through
 * BodyKindChanged or BodySettingsChanged. Calls that act on the motion go through LiveBody, which
 * has queued work done at once. Without a live body, velocities and a sleep request wait in
 * fields, while forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() = default;

// The world pointer, Bullet body and collider list keep their defaults, so a copy never shares
// simulation state with its source.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_) {}

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->RemoveBody(this);
}

btRigidBody* Rigidbody::LiveBody() const {
    if (!world_) return nullptr;
    // The flush covers the whole world, so other queued bodies, colliders and joints are handled
    // too. The body may still be outside the simulation afterwards, so callers must check for
    // null.
    if (pending_ || structureDirty_) world_->FlushPending();
    return inSimulation_ ? body_.get() : nullptr;
}

void Rigidbody::SetMass(float mass) {
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(mass > 0)) {
        Debug::LogWarning("Rigidbody on " +
                          (gameObject() ? gameObject()->name() : std::string("?")) +
                          ": mass must be above 0, not " + std::to_string(mass));
        return;
    }
    if (mass_ == mass) return;
    mass_ = mass;
    if (world_) world_->BodyKindChanged(this);
}

void Rigidbody::SetDrag(float drag) {
    // With 0 as the first argument, std::max turns NaN as well as negatives into 0.
    drag_ = std::max(0.0f, drag);
    if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody::SetUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    if (world_) world_->BodySettingsChanged(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (world_) world_->BodyKindChanged(this);
}

void Rigidbody::SetConstraints(int constraints) {
    constraints_ = constraints;
    if (world_) world_->BodySettingsChanged(this);
}

Vec3 Rigidbody::velocity() const {
    // Reading never flushes, unlike SetVelocity. A parked body still has body_, but its answer
    // comes from the start value.
    if (world_ && body_ && !parked_) return ToVec3(body_->getLinearVelocity());
    return startVelocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (btRigidBody* b = LiveBody()) {
        b->setLinearVelocity(ToBt(velocity));
        // Bullet does not move a sleeping body, so a non-zero velocity has to wake it; setting
        // zero leaves a sleeper asleep.
        if (!isKinematic_ && velocity != Vec3(0.0f)) b->activate(true);
    } else {
        startVelocity_ = velocity;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (world_ && body_ && !parked_) return ToVec3(body_->getAngularVelocity());
    return startAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
    if (btRigidBody* b = LiveBody()) {
        b->setAngularVelocity(ToBt(velocity));
        if (!isKinematic_ && velocity != Vec3(0.0f)) b->activate(true);
    } else {
        startAngularVelocity_ = velocity;
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (world_ && body_ && inSimulation_) return ToVec3(body_->getCenterOfMassPosition());
    if (!gameObject()) return Vec3(0.0f);
    // The offset turns with the object: at (5, 0, 0), turned 90 degrees about z, an offset of (0,
    // 1, 0) becomes (-1, 0, 0) and the result is (4, 0, 0).
    return transform().position() + transform().rotation() * centerOfMass_;
}

void Rigidbody::Sleep() {
    if (btRigidBody* b = LiveBody()) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        if (!isKinematic_) b->setActivationState(ISLAND_SLEEPING);
    } else {
        startVelocity_ = startAngularVelocity_ = Vec3(0.0f);
        sleepRequested_ = true;
    }
}

void Rigidbody::WakeUp() {
    // Cleared before LiveBody, which may build the body on the spot and should not find an old
    // request.
    sleepRequested_ = false;
    if (btRigidBody* b = LiveBody()) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    if (world_ && body_ && inSimulation_) return body_->getActivationState() == ISLAND_SLEEPING;
    return sleepRequested_;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic_ || !IsFinite(force)) return;
    btRigidBody* b = LiveBody();
    if (!b) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying first cancels it: 3 on a mass of 2
            // becomes a force of 6, which accelerates by 3 again.
            b->applyCentralForce(f * b->getMass());
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(f * b->getMass());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (isKinematic_ || !IsFinite(torque)) return;
    btRigidBody* b = LiveBody();
    if (!b) return;
    btVector3 t = ToBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Scale by the inertia about each body axis so the mass does not matter.
        const btMatrix3x3& basis = b->getWorldTransform().getBasis();
        // Read from the right: into body axes, times the inertia of each axis, back to world axes.
        // Unrotated with inertia 2 about x, a request of 3 gives a torque of 6.
        t = basis * (b->getLocalInertia() * (basis.transpose() * t));
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b->applyTorque(t);
    else
        b->applyTorqueImpulse(t);
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (isKinematic_ || !IsFinite(force) || !IsFinite(position)) return;
    btRigidBody* b = LiveBody();
    if (!b) return;
    btVector3 f = ToBt(force);
    // Bullet takes the point of attack relative to the centre of mass, in world axes; a zero arm
    // gives no spin.
    btVector3 arm = ToBt(position) - b->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            b->applyForce(f * b->getMass(), arm);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            b->applyImpulse(f * b->getMass(), arm);
            break;
    }
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, Vec3 explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    if (isKinematic_ || !std::isfinite(explosionForce) || !IsFinite(explosionPosition)) return;
    btRigidBody* b = LiveBody();
    if (!b) return;
    Vec3 center = ToVec3(b->getCenterOfMassPosition());
    float distance = glm::length(center - explosionPosition);
    float falloff = 1.0f;
    if (explosionRadius > 0) {
        if (distance > explosionRadius) return;
        // At distance 4 with radius 10 the factor is 0.6, so a force of 500 arrives as 300.
        falloff = 1.0f - distance / explosionRadius;
    }
    Vec3 away = center - (explosionPosition - Vec3(0, upwardsModifier, 0));
    float length = glm::length(away);
    // With the centre practically on the shifted origin there is no direction to normalise, so the
    // push goes straight up instead of dividing by zero.
    Vec3 direction = length > 1e-6f ? away / length : Vec3(0, 1, 0);
    AddForce(direction * (explosionForce * falloff), mode);
}

}  // namespace engine
