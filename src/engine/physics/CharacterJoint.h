#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class btConeTwistConstraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;
void RegisterPhysicsComponents();

// A ball joint with limits for ragdolls, between the Rigidbody on this object and
// `connectedBody` (or a fixed point in the world when there is none). The joint
// turns freely by up to `swing1Limit` degrees about `swingAxis`, `swing2Limit` about
// the axis square to it and `axis`, and twists about `axis` between the low and high
// twist limits. Axes and `anchor` are in this object's local space; the rest pose is
// the pose of both bodies when the joint is first made. When the connected body is
// destroyed the joint holds on to the point in the world where it was.
class CharacterJoint : public Component {
public:
    CharacterJoint();
    CharacterJoint(const CharacterJoint& other);
    ~CharacterJoint() override;

    Rigidbody* connectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    Vec3 anchor() const { return anchor_; }
    void SetAnchor(Vec3 anchor);
    Vec3 axis() const { return axis_; }
    void SetAxis(Vec3 axis);
    Vec3 swingAxis() const { return swingAxis_; }
    void SetSwingAxis(Vec3 axis);
    // The anchor in the connected body's local space (world space without one). With
    // autoConfigureConnectedAnchor it is worked out from the poses when the joint is made.
    Vec3 connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vec3 anchor);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool on);
    float lowTwistLimit() const { return lowTwistLimit_; }
    float highTwistLimit() const { return highTwistLimit_; }
    void SetTwistLimits(float lowDegrees, float highDegrees);
    float swing1Limit() const { return swing1Limit_; }
    float swing2Limit() const { return swing2Limit_; }
    void SetSwingLimits(float swing1Degrees, float swing2Degrees);
    // Kept for content; the solver keeps the joint together without a projection pass.
    bool enableProjection() const { return enableProjection_; }
    void SetEnableProjection(bool on) { enableProjection_ = on; }
    // Whether the two joined bodies collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    // True while the joint acts in the simulation.
    bool isActive() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsComponents();
    // A value that shapes the joint changed: make it again from the current poses.
    void Changed();

    WeakRef<Rigidbody> connectedBody_;
    Vec3 anchor_{0, 0, 0};
    Vec3 axis_{1, 0, 0};
    Vec3 swingAxis_{0, 1, 0};
    Vec3 connectedAnchor_{0, 0, 0};
    bool autoConfigureConnectedAnchor_ = true;
    float lowTwistLimit_ = -20.0f;
    float highTwistLimit_ = 70.0f;
    float swing1Limit_ = 40.0f;
    float swing2Limit_ = 40.0f;
    bool enableProjection_ = false;
    bool enableCollision_ = false;

    // Simulation state, owned by the PhysicsWorld that holds the joint; never copied.
    PhysicsWorld* world_ = nullptr;
    int listIndex_ = -1;
    bool framesValid_ = false;        // the rest frames below were worked out
    bool framesWithPartner_ = false;  // ... for a connected body (not the world)
    bool warnedNoBody_ = false;
    // Joint frames relative to each body's transform (position in world units).
    Vec3 framePositionA_{0, 0, 0};
    Quat frameRotationA_{1, 0, 0, 0};
    Vec3 framePositionB_{0, 0, 0};
    Quat frameRotationB_{1, 0, 0, 0};
    Rigidbody* builtA_ = nullptr;
    Rigidbody* builtB_ = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint_;
};

}  // namespace engine
