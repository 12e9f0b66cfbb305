/*
 * Checks two-bone inverse kinematics twice over: by calling SolveTwoBoneIK on bare transforms, and
 * through the Animator, whose IK pass calls a receiver that sets a goal for the left hand. MakeArm
 * supplies the same arm for both, with a reach of 2 from the shoulder at the origin. In the
 * Animator tests a clip poses the arm first and the goal is applied over that pose, so the hand's
 * position after a frame tells whether the goal was used.
 */
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/anim/AnimatorIKReceiver.h"
#include "engine/anim/TwoBoneIK.h"

namespace anim_test {
namespace {

// An arm of two unit bones from the origin along x, the elbow slightly bent.
struct TwoBoneIK : AnimFixture {
    // These point at the arm MakeArm built last; a further call leaves the earlier arm in the
    // world and moves the pointers on.
    Transform* upper = nullptr;
    Transform* middle = nullptr;
    Transform* end = nullptr;

    // With a null parent the arm is a root of its own. The bone names must match the curve paths
    // in the clips below, or the animation would not find them.
    void MakeArm(GameObject* parent, float elbowDegrees = 20) {
        upper = &world.NewGameObject("Bip001 L UpperArm", parent ? &parent->transform() : nullptr)
                     ->transform();
        middle = &world.NewGameObject("Bip001 L Forearm", upper)->transform();
        end = &world.NewGameObject("Bip001 L Hand", middle)->transform();
        middle->SetLocalPosition({1, 0, 0});
        // The bend is about z, so the arm starts in the xy plane; at 0 degrees it is straight and
        // gives no bend plane of its own.
        middle->SetLocalEulerAngles({0, 0, elbowDegrees});
        end->SetLocalPosition({1, 0, 0});
    }
    // Solving may only rotate the bones, so both must still be one unit long.
    void ExpectLengthsKept() {
        EXPECT_NEAR(glm::length(middle->position() - upper->position()), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(end->position() - middle->position()), 1.0f, 1e-4f);
    }
};

TEST_F(TwoBoneIK, TheHandReachesReachableTargetsAndPointsAtFarOnes) {
    // The reachable targets lie about 1.41, 0.99, 0.22 and 1.3 from the shoulder, within the reach
    // of 2; the last lies about 4.24 away.
    struct {
        const char* what;
        float elbow;
        Vec3 target;
        bool reachable;
    } cases[] = {
        {"up and in", 20, {1, 1, 0}, true},
        {"behind, out of the bend plane", 20, {-0.5f, 0.3f, 0.8f}, true},
        {"close to the shoulder", 20, {0.2f, -0.1f, 0}, true},
        {"from a straight arm", 0, {1.2f, 0.4f, 0.3f}, true},
        {"out of reach", 20, {3, 3, 0}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeArm(nullptr, c.elbow);
        SolveTwoBoneIK(*upper, *middle, *end, c.target, 1.0f);
        ExpectLengthsKept();
        if (c.reachable) {
            EXPECT_NEAR(glm::length(end->position() - c.target), 0.0f, 1e-3f);
        } else {
            // Fully stretched toward (3, 3, 0), the hand ends near (1.41, 1.41, 0). Normalizing
            // the target itself works because the shoulder is at the origin.
            Vec3 expected = glm::normalize(c.target) * 2.0f;
            EXPECT_NEAR(glm::length(end->position() - expected), 0.0f, 1e-2f);
        }
    }
}

TEST_F(TwoBoneIK, WeightSetsHowFarTheHandGoes) {
    MakeArm(nullptr);
    Vec3 start = end->position();
    Quat upperStart = upper->localRotation();
    SolveTwoBoneIK(*upper, *middle, *end, {1, 1, 0}, 0.0f);
    // Compared exactly, since weight 0 must not touch the rotation at all; the next solve
    // therefore still begins from the starting pose.
    EXPECT_EQ(upper->localRotation(), upperStart);
    SolveTwoBoneIK(*upper, *middle, *end, {1, 1, 0}, 0.5f);
    // The hand starts near (1.94, 0.34, 0), so half weight puts it near (1.47, 0.67, 0), on the
    // straight line to the target.
    EXPECT_NEAR(glm::length(end->position() - glm::mix(start, Vec3(1, 1, 0), 0.5f)), 0.0f, 1e-3f);
    ExpectLengthsKept();
}

// Pulls the left hand toward a target during the IK pass while `on`.
struct Reacher : Component, AnimatorIKReceiver {
    Vec3 target{0, 1.5f, 0};
    bool on = true;
    int calls = 0;
    void OnAnimatorIK(int layer) override {
        // Counted before the early return, so calls shows that the pass ran even when no goal is
        // set.
        ++calls;
        if (!on || layer != 0) return;
        auto* animator = GetComponent<Animator>();
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        animator->SetIKPosition(AvatarIKGoal::LeftHand, target);
    }
};

TEST_F(TwoBoneIK, TheAnimatorsIKPassPlacesTheHandEveryFrameItIsAskedTo) {
    // Both joints are keyed, so each frame's animation overwrites the rotations the solver left.
    // There are no position curves, so the bone lengths stay as MakeArm set them.
    WriteClip("ik/Pose", R"({"length": 1, "curves": [
        {"path": "Bip001 L UpperArm", "rotation": [[0, [0, 0, 0]]]},
        {"path": "Bip001 L UpperArm/Bip001 L Forearm", "rotation": [[0, [0, 0, 30]]]}]})");
    WriteController("ik/Ctl", R"({"layers": [{"name": "Base", "ikPass": true,
        "states": [{"name": "Pose", "clip": "ik/Pose"}]}]})");
    GameObject* body = world.NewGameObject("Body");
    MakeArm(body);
    auto* animator = body->AddComponent<Animator>();
    animator->leftHandBone = "Bip001 L Hand";  // content names the bones
    animator->SetController("ik/Ctl");
    auto* reacher = body->AddComponent<Reacher>();
    EXPECT_EQ(animator->GetIKBone(AvatarIKGoal::LeftHand), end);
    Frame(0.1f);
    // One layer with ikPass and one frame make one call.
    EXPECT_EQ(reacher->calls, 1);
    EXPECT_NEAR(glm::length(end->position() - reacher->target), 0.0f, 1e-3f);
    reacher->on = false;
    Frame(0.1f);  // no goal this frame: the animated pose alone
    // The weight of 1 from the frame before does not carry over: a receiver has to set its goal
    // again in each frame that needs it.
    EXPECT_NEAR(ZDegrees(middle->localRotation()), 30, 1e-3f);
    EXPECT_NEAR(ZDegrees(upper->localRotation()), 0, 1e-3f);
    EXPECT_TRUE(log.Lines().empty()) << LogText();
}

// The engine knows no skeleton: a goal whose limb content did not name is skipped
// quietly, while a named bone that is not there is reported.
TEST_F(TwoBoneIK, AGoalWithoutABoneNameIsSkippedAndAMissingNamedBoneIsReported) {
    // Keys the upper arm at the rotation it already has, so the animation leaves the hand in place
    // and any movement would come from IK.
    WriteClip("ik/Pose", R"({"length": 1, "curves": [
        {"path": "Bip001 L UpperArm", "rotation": [[0, [0, 0, 0]]]}]})");
    WriteController("ik/Ctl", R"({"layers": [{"name": "Base", "ikPass": true,
        "states": [{"name": "Pose", "clip": "ik/Pose"}]}]})");
    struct Row {
        const char* bone;
        bool reported;
    };
    for (const Row& r : {Row{"", false}, Row{"No Such Hand", true}}) {
        // Each row judges only its own log lines.
        log.Clear();
        GameObject* body = world.NewGameObject("Body");
        MakeArm(body);
        auto* animator = body->AddComponent<Animator>();
        animator->leftHandBone = r.bone;
        animator->SetController("ik/Ctl");
        // The receiver asks for the goal in both rows; only the bone name differs.
        body->AddComponent<Reacher>();
        const Vec3 before = end->position();
        Frame(0.1f);
        EXPECT_EQ(animator->GetIKBone(AvatarIKGoal::LeftHand), nullptr) << r.bone;
        EXPECT_NEAR(glm::length(end->position() - before), 0.0f, 1e-4f) << r.bone;
        bool warned = LogText().find("inverse kinematics") != std::string::npos;
        EXPECT_EQ(warned, r.reported) << r.bone << ": " << LogText();
        world.Destroy(body);
        // Removed before the next row builds a body with the same names, so that row's frame runs
        // one Animator only.
        world.FlushDestroyed();
    }
}

}  // namespace
}  // namespace anim_test
