// PhysicsWorld: rigid bodies, made of the shapes of the colliders that move with them.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_impl;

namespace {

// Bodies resting below these speeds fall asleep (after Bullet's two seconds).
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.15f;
// Bullet's capsules gain energy rolling over boxes (the cached contact points creep
// ahead of the roll); a hint of rolling resistance lets ragdolls lie still.
constexpr float kRollingFriction = 0.01f;

float DampingFromDrag(float drag, float dt) {
    // Drag takes drag × v × dt off the speed each step; Bullet multiplies by
    // (1 - damping)^dt, so pick the damping that gives the same step.
    if (!(drag > 0) || !(dt > 0)) return 0;
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->world_) return;
    rb->world_ = this;
    rb->pending_ = true;
    rb->transform().SetWatched(true);
    impl_->pendingBodies.push_back(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    Impl& s = *impl_;
    if (rb->world_ != this) return;
    if (rb->pending_) {
        EraseValue(s.pendingBodies, rb);
        rb->pending_ = false;
    } else {
        DropJointsOf(rb);
        if (rb->inSimulation_) s.world.removeRigidBody(rb->body_.get());
        rb->inSimulation_ = false;
        rb->structureDirty_ = false;
        EraseValue(s.dirtyBodies, rb);
        RepostMembers(rb, true);
        if (rb->listIndex_ >= 0) s.Untrack(rb->gameObject());
        SwapRemove(s.bodies, rb, &Rigidbody::listIndex_);
        // The Bullet body (and its empty shape) wait for the component's return: a rider
        // far ahead switches its skeleton off and on again many times a race.
        rb->compound_.reset();
        if (rb->body_)
            rb->body_->setCollisionShape(rb->emptyShape_ ? rb->emptyShape_.get() : nullptr);
        rb->parked_ = true;
    }
    rb->world_ = nullptr;
    rb->sleepRequested_ = false;
    rb->startVelocity_ = rb->startAngularVelocity_ = Vec3(0.0f);
}

void PhysicsWorld::BodyKindChanged(Rigidbody* rb) {
    if (rb->world_ != this || rb->pending_) return;
    // At once, so a force right after turning a body dynamic acts on it.
    RebuildBody(rb);
}

void PhysicsWorld::BodySettingsChanged(Rigidbody* rb) {
    if (rb->world_ == this && rb->body_) ApplyBodySettings(rb);
}

void PhysicsWorld::CreateBody(Rigidbody* rb) {
    Impl& s = *impl_;
    rb->pending_ = false;
    rb->layer_ = rb->gameObject()->layer();
    rb->listIndex_ = static_cast<int>(s.bodies.size());
    s.bodies.push_back(rb);
    s.Track(rb->gameObject());
    MarkBodyDirty(rb);
    ReattachSubtree(rb);
}

void PhysicsWorld::ReattachSubtree(Rigidbody* rb) {
    // Colliders already placed below a new body may now belong to it.
    Impl& s = *impl_;
    auto walk = [&](auto& self, GameObject* go) -> void {
        for (auto& component : go->components()) {
            auto* c = dynamic_cast<Collider*>(component.get());
            if (!c || c->world_ != this || c->pending_ || c->listIndex_ < 0) continue;
            if (ResolveBody(c) == c->body_) continue;
            DetachCollider(c, false);
            c->pending_ = true;
            s.pendingColliders.push_back(c);
        }
        for (Transform* child : go->transform().children()) self(self, child->gameObject());
    };
    walk(walk, rb->gameObject());
}

void PhysicsWorld::RepostMembers(Rigidbody* rb, bool forgetContacts) {
    // The body is going: its colliders wait to join what is left above them, or leave
    // with it when they are going too.
    Impl& s = *impl_;
    s.scratchColliders.clear();
    s.scratchColliders.swap(rb->colliders_);
    for (Collider* c : s.scratchColliders) {
        if (forgetContacts) ForgetContacts(c);
        if (c->object_) {
            s.world.removeCollisionObject(c->object_.get());
            c->object_.reset();
        }
        c->body_ = nullptr;
        c->solidPart_ = false;
        c->DropShape();
        if (c->listIndex_ >= 0) s.Untrack(c->gameObject());
        SwapRemove(s.colliders, c, &Collider::listIndex_);
        bool stays = c->isActiveAndEnabled() && !c->gameObject()->destroyed();
        if (stays) {
            c->pending_ = true;
            s.pendingColliders.push_back(c);
        } else {
            c->world_ = nullptr;
        }
    }
    s.scratchColliders.clear();
}

void PhysicsWorld::MarkBodyDirty(Rigidbody* rb) {
    if (rb->structureDirty_) return;
    rb->structureDirty_ = true;
    impl_->dirtyBodies.push_back(rb);
}

void PhysicsWorld::ProcessDirtyBodies() {
    Impl& s = *impl_;
    for (size_t i = 0; i < s.dirtyBodies.size(); ++i)
        if (s.dirtyBodies[i]->structureDirty_) RebuildBody(s.dirtyBodies[i]);
    s.dirtyBodies.clear();
}

void PhysicsWorld::RebuildBody(Rigidbody* rb) {
    Impl& s = *impl_;
    rb->structureDirty_ = false;
    if (rb->world_ != this) return;
    if (rb->inSimulation_) {
        s.world.removeRigidBody(rb->body_.get());
        rb->inSimulation_ = false;
    }
    // Joint frames hang on the centre of mass, which may move; they are made again.
    DropJointsOf(rb);

    Transform& t = rb->transform();
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    Quat inverse = glm::conjugate(rotation);
    rb->layer_ = rb->gameObject()->layer();
    uint32_t group = 1u << rb->layer_;

    // Where each part sits, and the centre of mass weighted by the parts' volumes.
    int parts = 0;
    Collider* only = nullptr;
    Vec3 weighted(0.0f), plain(0.0f);
    float totalWeight = 0;
    for (Collider* c : rb->colliders_) {
        if (!c->solidPart_) continue;
        Transform& ct = c->transform();
        Vec3 scale = ShapeScale(ct.lossyScale());
        if (!NearlyEqual(scale, c->shapeScale_)) {
            c->BuildShape(scale);
        }
        c->partPosition_ = inverse * (ct.TransformPoint(c->center_) - position);
        c->partRotation_ = inverse * ct.rotation();
        c->layer_ = c->gameObject()->layer();
        c->syncedVersion_ = ct.version();
        if (!c->shape_) continue;
        btVector3 mn, mx;
        c->shape_->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 extent = mx - mn;
        float volume = extent.x() * extent.y() * extent.z();
        weighted += c->partPosition_ * volume;
        plain += c->partPosition_;
        totalWeight += volume;
        group |= 1u << c->layer_;
        only = c;
        ++parts;
    }
    Vec3 com(0.0f);
    if (parts > 0)
        com = totalWeight > 0 ? weighted / totalWeight : plain / static_cast<float>(parts);
    rb->centerOfMass_ = com;

    std::unique_ptr<btCompoundShape> oldCompound = std::move(rb->compound_);
    btCollisionShape* shape = nullptr;
    if (parts == 0) {
        if (!rb->emptyShape_) rb->emptyShape_ = std::make_unique<btEmptyShape>();
        shape = rb->emptyShape_.get();
    } else if (parts == 1 && NearlyEqual(only->partRotation_, QuatIdentity())) {
        shape = only->shape_;  // the common case: one shape, centred on the mass
    } else {
        rb->compound_ = std::make_unique<btCompoundShape>(parts > 8, parts);
        for (Collider* c : rb->colliders_) {
            if (!c->solidPart_ || !c->shape_) continue;
            rb->compound_->addChildShape(ToBt(c->partPosition_ - com, c->partRotation_), c->shape_);
        }
        shape = rb->compound_.get();
    }

    float mass = rb->isKinematic_ ? 0.0f : std::max(rb->mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (parts > 0) shape->calculateLocalInertia(mass, inertia);
        if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0))
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // no shape to go by
    }
    bool fresh = !rb->body_;
    // A parked body returns as if new: no speed, no forces left from before.
    const bool returning = fresh || rb->parked_;
    rb->parked_ = false;
    if (fresh) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        rb->body_ = std::make_unique<btRigidBody>(info);
        rb->body_->setUserPointer(rb);
        rb->body_->setUserIndex(kKindBody);
    } else {
        rb->body_->setCollisionShape(shape);
        rb->body_->setMassProps(mass, inertia);
    }
    btRigidBody* b = rb->body_.get();
    b->setUserIndex2(rb->layer_);
    ApplyBodyKind(rb);
    btTransform pose = ToBt(position + rotation * com, rotation);
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    b->updateInertiaTensor();
    ApplyBodySettings(rb);
    if (returning) {
        b->clearForces();
        b->setLinearVelocity(ToBt(rb->startVelocity_));
        b->setAngularVelocity(ToBt(rb->startAngularVelocity_));
        rb->startVelocity_ = rb->startAngularVelocity_ = Vec3(0.0f);
    }
    s.world.addRigidBody(b, static_cast<int>(group), -1);
    if (returning && rb->sleepRequested_ && !rb->isKinematic_)
        b->setActivationState(ISLAND_SLEEPING);
    rb->sleepRequested_ = false;
    rb->inSimulation_ = true;
    rb->syncedVersion_ = t.version();
    oldCompound.reset();
}

void PhysicsWorld::ApplyBodyKind(Rigidbody* rb) {
    btRigidBody* b = rb->body_.get();
    // setMassProps marks massless bodies static; a kinematic body must not be, or the
    // world never works out its velocity.
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (rb->isKinematic_) {
        b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b->setCollisionFlags(flags);
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
    }
}

void PhysicsWorld::ApplyBodySettings(Rigidbody* rb) {
    btRigidBody* b = rb->body_.get();
    if (rb->useGravity_) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(impl_->world.getGravity());
    } else {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    float dt = impl_->stepDelta;
    b->setDamping(DampingFromDrag(rb->drag_, dt), DampingFromDrag(rb->angularDrag_, dt));
    int k = rb->constraints_;
    auto unlocked = [k](int bit) { return (k & bit) ? 0.0f : 1.0f; };
    b->setLinearFactor(btVector3(unlocked(RigidbodyConstraints::FreezePositionX),
                                 unlocked(RigidbodyConstraints::FreezePositionY),
                                 unlocked(RigidbodyConstraints::FreezePositionZ)));
    b->setAngularFactor(btVector3(unlocked(RigidbodyConstraints::FreezeRotationX),
                                  unlocked(RigidbodyConstraints::FreezeRotationY),
                                  unlocked(RigidbodyConstraints::FreezeRotationZ)));
    b->setSleepingThresholds(kSleepLinear, kSleepAngular);
    b->setRollingFriction(rb->isKinematic_ ? 0.0f : kRollingFriction);
    if (!rb->isKinematic_ && rb->inSimulation_) b->activate(true);
}

}  // namespace engine
