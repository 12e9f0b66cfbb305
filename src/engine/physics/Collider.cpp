#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Objects made outside a running engine (content tools, tests of other modules) have
// no simulation; say so once instead of once per collider.
void WarnNoWorld() {
    Debug::LogWarningOnce(
        "physics.no-world-collider",
        "Physics: no PhysicsWorld is installed; colliders stay out of the simulation");
}
}  // namespace

Collider::Collider() = default;

Collider::Collider(const Collider& other)
    : Component(other), isTrigger_(other.isTrigger_), center_(other.center_) {}

Collider::~Collider() {
    LeaveWorld();
}

void Collider::LeaveWorld() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->AddCollider(this);
    else
        WarnNoWorld();
}

void Collider::OnDisable() {
    LeaveWorld();
}

void Collider::OnDestroy() {
    LeaveWorld();
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
    if (center_ == center) return;
    center_ = center;
    ShapeChanged();
}

void Collider::BuildShape(Vec3 scale) {
    DropShape();
    shapeScale_ = scale;
    shape_ = CreateShape(scale, ownedShape_);
    // Hits and contacts find the collider through its own shape; a shared shape names
    // no collider, and the collision object it sits in names this one instead.
    if (shape_ && shape_ == ownedShape_.get()) shape_->setUserPointer(this);
}

void Collider::DropShape() {
    shape_ = nullptr;
    ownedShape_.reset();
}

void Collider::ShapeChanged() {
    if (world_) world_->ColliderShapeChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_ && !pending_) return body_;
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

Aabb Collider::bounds() const {
    Aabb box;
    if (!gameObject()) return box;
    const Transform& t = transform();
    Vec3 scale = ShapeScale(t.lossyScale());
    btTransform pose = ToBt(t.TransformPoint(center_), t.rotation());
    std::unique_ptr<btCollisionShape> temporary;
    const btCollisionShape* shape = shape_;
    if (!shape || !NearlyEqual(scale, shapeScale_))
        shape = const_cast<Collider*>(this)->CreateShape(scale, temporary);
    if (!shape) {
        box.min = box.max = ToVec3(pose.getOrigin());
        return box;
    }
    btVector3 mn, mx;
    shape->getAabb(pose, mn, mx);
    box.min = ToVec3(mn);
    box.max = ToVec3(mx);
    return box;
}

}  // namespace engine
