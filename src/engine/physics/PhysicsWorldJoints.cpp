// PhysicsWorld: character joints between bodies (or a body and the world).
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

using namespace physics_impl;

// Turns joint components into Bullet cone-twist constraints and takes them out again when a joint
// or one of its bodies changes. A joint stays in joints from AddJoint to RemoveJoint; while it has
// no constraint it also sits in waitingJoints, where BuildWaitingJoints tries it again and
// DropJoint puts it back. BuildJoint measures the two joint frames from the bodies' current pose,
// then reuses them while framesValid_ holds. DropJointsOf must run while the Bullet body still
// exists, because removing a constraint also unhooks it from its bodies.
void PhysicsWorld::AddJoint(CharacterJoint* j) {
    if (j->world_) return;
    j->world_ = this;
    j->listIndex_ = static_cast<int>(impl_->joints.size());
    impl_->joints.push_back(j);
    impl_->waitingJoints.push_back(j);
}

void PhysicsWorld::RemoveJoint(CharacterJoint* j) {
    if (j->world_ != this) return;
    // DropJoint may put the joint back on the waiting list, so the erase has to come after it, or
    // a pointer to a removed joint would stay there.
    DropJoint(j);
    EraseValue(impl_->waitingJoints, j);
    SwapRemove(impl_->joints, j, &CharacterJoint::listIndex_);
    j->world_ = nullptr;
}

void PhysicsWorld::JointChanged(CharacterJoint* j) {
    if (j->world_ == this) DropJoint(j);
}

void PhysicsWorld::DropJoint(CharacterJoint* j) {
    if (!j->constraint_) return;
    impl_->world.removeConstraint(j->constraint_.get());
    j->constraint_.reset();
    j->builtA_ = j->builtB_ = nullptr;
    impl_->waitingJoints.push_back(j);
}

void PhysicsWorld::DropJointsOf(Rigidbody* rb) {
    for (CharacterJoint* j : impl_->joints)
        if (j->constraint_ && (j->builtA_ == rb || j->builtB_ == rb)) DropJoint(j);
}

void PhysicsWorld::BuildWaitingJoints() {
    auto& waiting = impl_->waitingJoints;
    size_t kept = 0;
    for (size_t i = 0; i < waiting.size(); ++i) {
        CharacterJoint* j = waiting[i];
        if (j->world_ != this || j->constraint_) continue;
        // Joints that cannot be built yet are packed to the front in order: with three waiting and
        // the middle one built, the third moves to slot 1 and the list shrinks to 2.
        if (!BuildJoint(j)) waiting[kept++] = j;
    }
    waiting.resize(kept);
}

bool PhysicsWorld::BuildJoint(CharacterJoint* j) {
    Rigidbody* a = j->GetComponent<Rigidbody>();
    if (!a) {
        if (!j->warnedNoBody_)
            Debug::LogError("CharacterJoint on " + NameOf(j) +
                            " needs a Rigidbody on the same object");
        j->warnedNoBody_ = true;
        return false;
    }
    Rigidbody* b = j->connectedBody_.Get();
    if (b == a) {
        if (!j->warnedNoBody_)
            Debug::LogError("CharacterJoint on " + NameOf(j) + " is connected to its own body");
        j->warnedNoBody_ = true;
        return false;
    }
    // The constraint needs the body's centerOfMass_ and its Bullet body, so a body still waiting
    // for a rebuild puts the joint off to a later try.
    auto ready = [this](Rigidbody* rb) {
        return rb->world_ == this && rb->inSimulation_ && !rb->structureDirty_;
    };
    if (!ready(a) || (b && !ready(b))) return false;
    // A partner that was destroyed leaves the joint pinned to the world where it is.
    if (j->framesValid_ && j->framesWithPartner_ != (b != nullptr)) j->framesValid_ = false;

    if (!j->framesValid_) {
        // The rest pose: both bodies as they are now.
        Transform& ta = a->transform();
        Vec3 pivot = ta.TransformPoint(j->anchor_);
        Quat rotationA = ta.rotation();
        auto unit = [](Vec3 v, Vec3 fallback) {
            float len = glm::length(v);
            return len > 1e-6f ? v / len : fallback;
        };
        Vec3 twist = rotationA * unit(j->axis_, Vec3(1, 0, 0));
        Vec3 swing = rotationA * unit(j->swingAxis_, Vec3(0, 1, 0));
        // Bullet twists about x and swings about z (swing 1) and y (swing 2).
        Vec3 z = swing - twist * glm::dot(swing, twist);
        // A swing axis along the twist leaves nothing: twist and swing both (1,0,0) fall to the
        // cross with (0,1,0), giving z (0,0,1).
        if (glm::length(z) < 1e-4f)
            z = glm::cross(twist, std::abs(twist.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0));
        z = glm::normalize(z);
        Vec3 y = glm::cross(z, twist);
        Quat frame = glm::quat_cast(glm::mat3(twist, y, z));
        // Bullet's twist limit is symmetric: centre it on the middle of the range.
        float middle = glm::radians(0.5f * (j->lowTwistLimit_ + j->highTwistLimit_));
        // Limits of -20 and 70 give a middle of 25 degrees, turned into frame A alone, and a span
        // of 45 either side of it.
        Quat frameA = frame * glm::angleAxis(middle, Vec3(1, 0, 0));
        j->frameRotationA_ = glm::conjugate(rotationA) * frameA;
        j->framePositionA_ = glm::conjugate(rotationA) * (pivot - ta.position());
        if (b) {
            Transform& tb = b->transform();
            if (j->autoConfigureConnectedAnchor_)
                j->connectedAnchor_ = tb.InverseTransformPoint(pivot);
            Vec3 pivotB = tb.TransformPoint(j->connectedAnchor_);
            Quat inverseB = glm::conjugate(tb.rotation());
            j->frameRotationB_ = inverseB * frame;
            j->framePositionB_ = inverseB * (pivotB - tb.position());
        } else {
            if (j->autoConfigureConnectedAnchor_) j->connectedAnchor_ = pivot;
            j->frameRotationB_ = frame;
            j->framePositionB_ = j->connectedAnchor_;
        }
        // The frames outlive the constraint, so a joint rebuilt later keeps this rest pose instead
        // of taking the bent pose of that moment.
        j->framesValid_ = true;
        j->framesWithPartner_ = b != nullptr;
    }
    // Stored frames start at the object's position, Bullet's at the centre of mass: a pivot at
    // (0,1,0) with the centre at (0,0.4,0) becomes (0,0.6,0).
    btTransform frameA = ToBt(j->framePositionA_ - a->centerOfMass_, j->frameRotationA_);
    btTransform frameB = b ? ToBt(j->framePositionB_ - b->centerOfMass_, j->frameRotationB_)
                           : ToBt(j->framePositionB_, j->frameRotationB_);
    btRigidBody& bodyB = b ? *b->body_ : btTypedConstraint::getFixedBody();
    j->constraint_ = std::make_unique<btConeTwistConstraint>(*a->body_, bodyB, frameA, frameB);
    float twistSpan = 0.5f * std::abs(j->highTwistLimit_ - j->lowTwistLimit_);
    j->constraint_->setLimit(glm::radians(std::max(0.0f, j->swing1Limit_)),
                             glm::radians(std::max(0.0f, j->swing2Limit_)),
                             glm::radians(twistSpan));
    impl_->world.addConstraint(j->constraint_.get(), !j->enableCollision_);
    j->builtA_ = a;
    j->builtB_ = b;
    j->warnedNoBody_ = false;
    return true;
}

}  // namespace engine
