// A fall hands the body to the physics; a reset takes it back to the animated pose.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BodyFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace body_test {
namespace {

using State = game::PersonAnimatorState;

// Takes a running rider from animation into a fall and back. The shared set-up lays the ground
// first, then spawns the body, initialises it and lets it run, so each test starts from a moving
// pose. Snapshots of the ragdoll parts before the fall, after it and after the reset are compared
// index by index, with the root part at index 0. A last test drops two bodies with different
// forces to single out the effect of the push.
struct Ragdoll : BodyFixture {
    game::Person* rider = nullptr;
    game::PersonEntity* body = nullptr;

    void SetUp() override {
        BodyFixture::SetUp();
        engine::GameObject* ground = world.CreateObject("Ground");
        ground->SetLayer(game::ConstantVar::Layer_Ground);
        auto* box = ground->AddComponent<engine::BoxCollider>();
        box->SetSize({40, 1, 200});
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the rider stands.
        // Along z it runs from 80 - 100 = -20 to 180, which leaves room for a forward tumble.
        box->SetCenter({0, -0.5f, 80});
        world.Birth(ground);
        body = SpawnBody({0, 0, 0}, &rider);
        ASSERT_NE(body, nullptr);
        body->Init(rider);
        body->ChangeAnimatorState(State::Run);
        Seconds(0.5f);
    }
    struct Pose {
        std::vector<engine::Vec3> local;
        std::vector<engine::Vec3> world;
    };
    // Parts are recorded in the order of ragdollRigidbodyArr, so an index means the same part in
    // two snapshots and in the body's ragdollPos. The local positions show whether the pose was
    // restored, the world ones where the body went.
    Pose Take() const {
        Pose p;
        for (auto& rb : body->ragdollRigidbodyArr) {
            p.local.push_back(rb.Get()->transform().localPosition());
            p.world.push_back(rb.Get()->transform().position());
        }
        return p;
    }
};

TEST_F(Ragdoll, TheBodyIsMadeOfJointedPartsThatStayStillUntilTheFall) {
    // This has to stop the test when it fails: on an empty array the unsigned size() - 1 below
    // would wrap around and index 0 would not exist.
    ASSERT_GE(body->ragdollRigidbodyArr.size(), 9u);
    EXPECT_EQ(body->ragdollColliderArr.size(), body->ragdollRigidbodyArr.size());
    EXPECT_EQ(body->characterJointArr.size(), body->ragdollRigidbodyArr.size() - 1)
        << "every part but the root hangs on a joint";
    EXPECT_EQ(body->rootRigid.Get(), body->ragdollRigidbodyArr[0].Get());
    for (auto& rb : body->ragdollRigidbodyArr) {
        // Kinematic parts without gravity don't fall on their own while the animator moves the
        // bones.
        EXPECT_TRUE(rb.Get()->isKinematic());
        EXPECT_FALSE(rb.Get()->useGravity());
    }
    for (auto& c : body->ragdollColliderArr) {
        EXPECT_FALSE(c.Get()->enabled());
        EXPECT_TRUE(c.Get()->isTrigger());
    }
}

TEST_F(Ragdoll, AFallTumblesTheBodyOntoTheSnowAndAResetRestoresThePose) {
    const Pose before = Take();
    // As a fallen player at full speed: 0.3 a frame, pushed with the player's factor.
    body->EnableRagdoll(0.3f, 2000);
    EXPECT_FALSE(body->mAnimator.Get()->enabled());
    for (auto& c : body->ragdollColliderArr) {
        EXPECT_TRUE(c.Get()->enabled());
        EXPECT_FALSE(c.Get()->isTrigger());
    }
    Seconds(2.0f);
    const Pose fallen = Take();
    // The pelvis was pushed forward and down the body goes, but it stays on the snow
    // and in one piece.
    EXPECT_GT(fallen.world[0].z, before.world[0].z + 0.3f);
    float highest = -1;
    for (size_t i = 0; i < fallen.world.size(); ++i) {
        EXPECT_GT(fallen.world[i].y, -0.15f) << i << " sank through the snow";
        highest = std::max(highest, fallen.world[i].y);
        const engine::Transform& t = body->ragdollRigidbodyArr[i].Get()->transform();
        // The root is left out because its parent is not one of the jointed parts. The distance is
        // taken to the transform parent, so a part that has torn loose shows up as a gap of 0.5 or
        // more.
        if (t.parent() && i > 0) {
            // Joints hold: a part stays about where its parent carries it.
            const float d = glm::length(t.position() - t.parent()->position());
            EXPECT_LT(d, 0.5f) << t.gameObject()->name();
        }
    }
    EXPECT_LT(highest, 0.9f) << "lying down, not standing";

    body->DisableRagdoll();
    body->ResetCharacterJoint();
    EXPECT_TRUE(body->mAnimator.Get()->enabled());
    // No frame runs between the reset and this snapshot, so the two calls must have put the parts
    // back themselves; the animator has had no chance to hide a leftover offset.
    const Pose after = Take();
    for (size_t i = 0; i < after.local.size(); ++i)
        EXPECT_NEAR(glm::length(after.local[i] - body->ragdollPos[i]), 0, 1e-4f) << i;
    for (auto& rb : body->ragdollRigidbodyArr) {
        EXPECT_TRUE(rb.Get()->isKinematic());
        EXPECT_FALSE(rb.Get()->useGravity());
    }
    for (auto& c : body->ragdollColliderArr) EXPECT_FALSE(c.Get()->enabled());
    // characterJointConnectAnchorArr runs parallel to characterJointArr: entry i is the connected
    // anchor that joint i must have again after the reset.
    for (size_t i = 0; i < body->characterJointArr.size(); ++i) {
        auto* j = body->characterJointArr[i].Get();
        EXPECT_EQ(j->anchor(), engine::Vec3(0, 0, 0));
        EXPECT_TRUE(j->enableProjection());
        EXPECT_EQ(j->connectedAnchor(), body->characterJointConnectAnchorArr[i]);
    }
    // The next run animates again from the ready pose.
    body->Init(rider);
    Seconds(0.5f);
    EXPECT_TRUE(body->mAnimator.Get()->IsInState("ready"));
    const Pose again = Take();
    // The height gets a wide tolerance because the first snapshot was taken in the run pose and
    // this one in the ready pose. Forward position must match closely, since the fall moved the
    // pelvis by more than 0.3.
    EXPECT_NEAR(again.world[0].y, before.world[0].y, 0.25f);
    EXPECT_NEAR(again.world[0].z, before.world[0].z, 1e-3f);
}

// Both bodies fall with the same speed of 0.3 and differ in the force, 2000 against 0, so the
// difference in travel comes from the push.
TEST_F(Ragdoll, TheFallPushesAlongTheDeadForceDirectionByRiderSpeedAndForce) {
    // A second body beside the first falls without a push (a rider dying in a pool).
    game::Person* other = nullptr;
    game::PersonEntity* still = SpawnBody({3, 0, 0}, &other);
    ASSERT_NE(still, nullptr);
    still->Init(other);
    still->ChangeAnimatorState(State::Run);
    Seconds(0.3f);
    // Each body is measured from its own pelvis at the moment of the fall, as the first has been
    // running longer than the second.
    const engine::Vec3 pushedStart = body->pelvisBone.Get()->position();
    const engine::Vec3 stillStart = still->pelvisBone.Get()->position();
    body->EnableRagdoll(0.3f, 2000);
    still->EnableRagdoll(0.3f, 0);
    Seconds(0.5f);
    const float pushed = body->pelvisBone.Get()->position().z - pushedStart.z;
    const float slumped = still->pelvisBone.Get()->position().z - stillStart.z;
    EXPECT_GT(pushed, 1.0f);
    // A slump may drift either way, hence the absolute value; the pushed distance keeps its sign,
    // so a push backwards would fail.
    EXPECT_LT(std::abs(slumped), 0.6f);
}

}  // namespace
}  // namespace body_test
