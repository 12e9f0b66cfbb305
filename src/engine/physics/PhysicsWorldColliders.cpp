// PhysicsWorld: colliders joining and leaving, as parts of a body or on their own.
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_impl;

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    c->pending_ = true;
    c->transform().SetWatched(true);
    impl_->pendingColliders.push_back(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->world_ != this) return;
    if (c->pending_) {
        EraseValue(impl_->pendingColliders, c);
        c->pending_ = false;
    } else {
        DetachCollider(c, true);
    }
    c->world_ = nullptr;
}

void PhysicsWorld::ColliderShapeChanged(Collider* c) {
    if (c->world_ != this || c->pending_) return;
    // Out of the simulation at once (the old shape may point at freed data); back in at
    // the next sync. Contacts in progress carry on.
    DetachCollider(c, false);
    c->pending_ = true;
    impl_->pendingColliders.push_back(c);
}

void PhysicsWorld::JoinCollider(Collider* c) {
    Impl& s = *impl_;
    Transform& t = c->transform();
    c->layer_ = c->gameObject()->layer();
    c->BuildShape(ShapeScale(t.lossyScale()));
    c->syncedVersion_ = t.version();
    c->listIndex_ = static_cast<int>(s.colliders.size());
    s.colliders.push_back(c);
    s.Track(c->gameObject());
    // Without a shape (CreateShape said why) the collider waits, inert, for a change.
    if (!c->shape_) return;
    Rigidbody* rb = ResolveBody(c);
    c->body_ = rb;
    c->solidPart_ = rb && !c->isTrigger_ && c->CanMove();
    if (rb) {
        rb->colliders_.push_back(c);
        if (!c->CanMove() && !c->isTrigger_ && !rb->isKinematic_)
            Debug::LogWarning("MeshCollider on " + NameOf(c) +
                              ": a dynamic Rigidbody cannot carry a triangle mesh; it only follows "
                              "its transform");
    }
    if (c->solidPart_)
        MarkBodyDirty(rb);
    else
        PlaceStandalone(c);
}

void PhysicsWorld::PlaceStandalone(Collider* c) {
    Impl& s = *impl_;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c->shape_);
    object->setUserPointer(c);
    object->setUserIndex(kKindCollider);
    object->setUserIndex2(c->layer_);
    int flags = object->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    flags |=
        c->body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // A static collider sleeps: it then costs nothing next to sleeping bodies, and
    // still meets everything that moves.
    object->forceActivationState(c->body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const Transform& t = c->transform();
    object->setWorldTransform(ToBt(t.TransformPoint(c->center_), t.rotation()));
    s.world.addCollisionObject(object.get(), static_cast<int>(1u << c->layer_), -1);
    c->object_ = std::move(object);
}

void PhysicsWorld::DetachCollider(Collider* c, bool forgetContacts) {
    Impl& s = *impl_;
    if (forgetContacts) ForgetContacts(c);
    if (c->object_) {
        s.world.removeCollisionObject(c->object_.get());
        c->object_.reset();
    }
    if (Rigidbody* rb = c->body_) {
        EraseValue(rb->colliders_, c);
        if (c->solidPart_) {
            // The body's shape is made of this one's; out until it is made again.
            if (rb->inSimulation_) {
                s.world.removeRigidBody(rb->body_.get());
                rb->inSimulation_ = false;
            }
            MarkBodyDirty(rb);
        }
    }
    c->body_ = nullptr;
    c->solidPart_ = false;
    c->DropShape();
    if (c->listIndex_ >= 0) s.Untrack(c->gameObject());
    SwapRemove(s.colliders, c, &Collider::listIndex_);
}

Rigidbody* PhysicsWorld::ResolveBody(const Collider* c) const {
    for (const Transform* t = &c->transform(); t; t = t->parent()) {
        for (auto& component : t->gameObject()->components()) {
            auto* rb = dynamic_cast<Rigidbody*>(component.get());
            if (rb && rb->world_ == this && !rb->pending_) return rb;
        }
    }
    return nullptr;
}

}  // namespace engine
