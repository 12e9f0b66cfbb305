// PhysicsWorld: bringing the simulation up to date (pending colliders, bodies and
// joints, moved transforms), the fixed step and the poses it writes back.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_impl;

namespace {

// A kinematic body that moves further than this between two steps jumped there.
constexpr float kTeleportDistance = 5.0f;

int Depth(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

}  // namespace

void PhysicsWorld::FlushPending() {
    Impl& s = *impl_;
    if (s.matrixChanged) RefilterAll();
    // Bodies first, so the colliders that arrive with them join them.
    for (size_t i = 0; i < s.pendingBodies.size(); ++i) CreateBody(s.pendingBodies[i]);
    s.pendingBodies.clear();
    for (size_t i = 0; i < s.pendingColliders.size(); ++i) {
        Collider* c = s.pendingColliders[i];
        c->pending_ = false;
        JoinCollider(c);
    }
    s.pendingColliders.clear();
    ProcessDirtyBodies();
    BuildWaitingJoints();
}

void PhysicsWorld::SyncTransforms() {
    Impl& s = *impl_;
    FlushPending();
    SyncMoved();
    if (!s.pendingColliders.empty() || !s.dirtyBodies.empty() || !s.waitingJoints.empty())
        FlushPending();
    s.MarkWorldsSeen();
}

void PhysicsWorld::SyncMoved() {
    Impl& s = *impl_;
    // Backwards: a collider that must be made again leaves its slot to the last one.
    for (size_t i = s.colliders.size(); i-- > 0;) {
        Collider* c = s.colliders[i];
        Transform& t = c->transform();
        unsigned version = t.version();
        int layer = c->gameObject()->layer();
        if (version == c->syncedVersion_ && layer == c->layer_) continue;
        c->syncedVersion_ = version;
        bool remake =
            layer != c->layer_ || !NearlyEqual(ShapeScale(t.lossyScale()), c->shapeScale_);
        if (!c->shape_ && !remake) continue;
        if (remake) {
            DetachCollider(c, false);
            c->pending_ = true;
            s.pendingColliders.push_back(c);
            continue;
        }
        if (c->solidPart_) {
            Rigidbody* rb = c->body_;
            if (rb->structureDirty_) continue;
            const Transform& bt = rb->transform();
            Quat inverse = glm::conjugate(bt.rotation());
            Vec3 p = inverse * (t.TransformPoint(c->center_) - bt.position());
            Quat q = inverse * t.rotation();
            if (!NearlyEqual(p, c->partPosition_) || !NearlyEqual(q, c->partRotation_))
                MarkBodyDirty(rb);
        } else if (c->object_) {
            c->object_->setWorldTransform(ToBt(t.TransformPoint(c->center_), t.rotation()));
            s.world.updateSingleAabb(c->object_.get());
        }
    }
    for (Rigidbody* rb : s.bodies) {
        if (!rb->inSimulation_) continue;
        Transform& t = rb->transform();
        unsigned version = t.version();
        int layer = rb->gameObject()->layer();
        if (version == rb->syncedVersion_ && layer == rb->layer_) continue;
        rb->syncedVersion_ = version;
        if (layer != rb->layer_) {
            MarkBodyDirty(rb);
            continue;
        }
        // A kinematic body without a shape (a ragdoll bone while the animation drives
        // it) touches nothing: following every bone would only churn the broadphase.
        // It takes its pose again when it gets a shape or turns dynamic (a rebuild).
        if (rb->isKinematic_ && rb->body_->getCollisionShape() == rb->emptyShape_.get()) continue;
        Quat rotation = t.rotation();
        btTransform pose = ToBt(t.position() + rotation * rb->centerOfMass_, rotation);
        btRigidBody* b = rb->body_.get();
        if (rb->isKinematic_) {
            // Motion between steps is velocity; a long jump is a teleport.
            btVector3 moved = pose.getOrigin() - b->getInterpolationWorldTransform().getOrigin();
            if (moved.length2() > kTeleportDistance * kTeleportDistance)
                b->setInterpolationWorldTransform(pose);
            b->setWorldTransform(pose);
        } else {
            b->setWorldTransform(pose);
            b->setInterpolationWorldTransform(pose);
            b->activate(true);
        }
        s.world.updateSingleAabb(b);
    }
    ProcessDirtyBodies();
}

void PhysicsWorld::Step(float fixedDelta) {
    Impl& s = *impl_;
    if (!(fixedDelta > 0) || !std::isfinite(fixedDelta)) return;
    if (std::abs(fixedDelta - s.stepDelta) > 1e-7f) {
        s.stepDelta = fixedDelta;  // drag depends on the step length
        for (Rigidbody* rb : s.bodies)
            if (rb->body_) ApplyBodySettings(rb);
    }
    SyncTransforms();
    for (Rigidbody* rb : s.bodies)
        if (rb->inSimulation_) rb->preStepVelocity_ = ToVec3(rb->body_->getLinearVelocity());
    s.world.stepSimulation(fixedDelta, 0, fixedDelta);
    PullPoses();
    s.MarkWorldsSeen();  // the poses just written are the simulation's own
    CollectContacts();
}

void PhysicsWorld::PullPoses() {
    Impl& s = *impl_;
    s.pullOrder.clear();
    for (Rigidbody* rb : s.bodies)
        if (rb->inSimulation_ && !rb->isKinematic_ && rb->body_->isActive())
            s.pullOrder.emplace_back(Depth(rb->transform()), rb);
    // Parents first: writing a parent moves its children's transforms.
    std::sort(s.pullOrder.begin(), s.pullOrder.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& entry : s.pullOrder) {
        Rigidbody* rb = entry.second;
        btRigidBody* b = rb->body_.get();
        Transform& t = rb->transform();
        const btTransform& pose = b->getWorldTransform();
        Quat rotation = ToQuat(pose.getRotation());
        Vec3 position = ToVec3(pose.getOrigin()) - rotation * rb->centerOfMass_;
        if (!IsFinite(position) || !std::isfinite(rotation.w)) {
            Debug::LogError("Physics: the body of " + NameOf(rb) +
                            " left the numeric range; put back and stopped");
            Quat r = t.rotation();
            btTransform back = ToBt(t.position() + r * rb->centerOfMass_, r);
            b->setWorldTransform(back);
            b->setInterpolationWorldTransform(back);
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        t.SetPositionAndRotation(position, rotation);
        rb->syncedVersion_ = t.version();
        for (Collider* c : rb->colliders_)
            if (c->solidPart_) c->syncedVersion_ = c->transform().version();
    }
}

}  // namespace engine
