/*
 * Stores the settings of a ragdoll joint and tells the PhysicsWorld when they change. OnEnable()
 * hands the joint to the current world, and disabling or destroying it takes it out again. While
 * world_ is null the setters only store values. Changes to the joint's shape go through Changed(),
 * which also drops the rest frames.
 */
#include "engine/physics/CharacterJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

CharacterJoint::CharacterJoint() = default;

// Copies the settings only. World, frames and constraint start at their defaults, so the copy
// joins a simulation through its own OnEnable().
CharacterJoint::CharacterJoint(const CharacterJoint& other)
    : Component(other),
      connectedBody_(other.connectedBody_),
      anchor_(other.anchor_),
      axis_(other.axis_),
      swingAxis_(other.swingAxis_),
      connectedAnchor_(other.connectedAnchor_),
      autoConfigureConnectedAnchor_(other.autoConfigureConnectedAnchor_),
      lowTwistLimit_(other.lowTwistLimit_),
      highTwistLimit_(other.highTwistLimit_),
      swing1Limit_(other.swing1Limit_),
      swing2Limit_(other.swing2Limit_),
      enableProjection_(other.enableProjection_),
      enableCollision_(other.enableCollision_) {}

// Covers a joint destroyed while still in a world, which would otherwise keep a dangling pointer.
CharacterJoint::~CharacterJoint() {
    if (world_) world_->RemoveJoint(this);
}

void CharacterJoint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddJoint(this);
}

void CharacterJoint::OnDisable() {
    if (world_) world_->RemoveJoint(this);
}

void CharacterJoint::OnDestroy() {
    if (world_) world_->RemoveJoint(this);
}

// Being enabled is not enough: the constraint must exist.
bool CharacterJoint::isActive() const {
    return constraint_ != nullptr;
}

void CharacterJoint::Changed() {
    // Cleared before the world is told, so it cannot take the old frames for current ones.
    framesValid_ = false;
    if (world_) world_->JointChanged(this);
}

void CharacterJoint::SetConnectedBody(Rigidbody* body) {
    if (connectedBody_.Get() == body) return;
    connectedBody_.Reset(body);
    Changed();
}

void CharacterJoint::SetAnchor(Vec3 anchor) {
    if (anchor_ == anchor) return;
    anchor_ = anchor;
    Changed();
}

void CharacterJoint::SetAxis(Vec3 axis) {
    if (axis_ == axis) return;
    axis_ = axis;
    Changed();
}

void CharacterJoint::SetSwingAxis(Vec3 axis) {
    if (swingAxis_ == axis) return;
    swingAxis_ = axis;
    Changed();
}

void CharacterJoint::SetConnectedAnchor(Vec3 anchor) {
    if (connectedAnchor_ == anchor) return;
    connectedAnchor_ = anchor;
    Changed();
}

void CharacterJoint::SetAutoConfigureConnectedAnchor(bool on) {
    if (autoConfigureConnectedAnchor_ == on) return;
    autoConfigureConnectedAnchor_ = on;
    Changed();
}

// Both ends go in together, so a move from -20..70 to -30..60 notifies the world once.
void CharacterJoint::SetTwistLimits(float lowDegrees, float highDegrees) {
    if (lowTwistLimit_ == lowDegrees && highTwistLimit_ == highDegrees) return;
    lowTwistLimit_ = lowDegrees;
    highTwistLimit_ = highDegrees;
    Changed();
}

void CharacterJoint::SetSwingLimits(float swing1Degrees, float swing2Degrees) {
    if (swing1Limit_ == swing1Degrees && swing2Limit_ == swing2Degrees) return;
    swing1Limit_ = swing1Degrees;
    swing2Limit_ = swing2Degrees;
    Changed();
}

// Skips Changed() on purpose: clearing framesValid_ would make the pose the bodies have at this
// moment the new rest pose.
void CharacterJoint::SetEnableCollision(bool on) {
    if (enableCollision_ == on) return;
    enableCollision_ = on;
    if (world_) world_->JointChanged(this);  // the rest frames stay
}

}  // namespace engine
