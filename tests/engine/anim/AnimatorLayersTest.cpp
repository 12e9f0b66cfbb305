/*
 * Checks how an animator builds the final bone pose from several layers, from states that animate
 * different bones, and from a blend tree. Each test writes clips with known positions or angles,
 * changes a weight, state or parameter, steps a frame and reads the bones back. Every frame must
 * compute the pose afresh: a result that built on the previous frame's bones would drift from the
 * expected numbers.
 */
#include <gtest/gtest.h>

#include "AnimFixture.h"

namespace anim_test {
namespace {

using AnimatorLayers = AnimFixture;

// The base layer puts the hand at x 1 turned 10 degrees; the top layer only animates the
// hand: at x 3 (override), or turning it by 0..30 degrees over its second (additive).
void WriteLayered(AnimFixture& f, const char* blending, const char* topClip) {
    f.WriteClip("l/Base", R"({"length": 1, "wrapMode": "loop", "curves": [
        {"path": "Arm", "position": [[0, [0, 0, 0]]]},
        {"path": "Arm/Hand", "position": [[0, [1, 0, 0]]], "rotation": [[0, [0, 0, 10]]]}]})");
    f.WriteClip("l/HandOut", R"({"length": 1, "wrapMode": "loop", "curves": [
        {"path": "Arm/Hand", "position": [[0, [3, 0, 0]]]}]})");
    f.WriteClip("l/HandTurn", R"({"length": 1, "wrapMode": "loop", "curves": [
        {"path": "Arm/Hand", "rotation": [[0, [0, 0, 0]], [1, [0, 0, 30]]]}]})");
    // Both arguments are pasted into the JSON as they are, so they must not contain quotes or
    // backslashes. The base weight of 0.2 is there to be ignored, while Top starts at 0 and has no
    // effect until a test raises it.
    f.WriteController("l/Ctl", std::string(R"({"layers": [
        {"name": "Base", "weight": 0.2, "states": [{"name": "Pose", "clip": "l/Base"}]},
        {"name": "Top", "weight": 0, "blending": ")") +
                                   blending + R"(",
         "states": [{"name": "Top", "clip": ")" +
                                   topClip + R"("}]}]})");
}

TEST_F(AnimatorLayers, AnOverrideLayerBlendsOnlyTheBonesItAnimatesByItsWeight) {
    WriteLayered(*this, "override", "l/HandOut");
    Animator* a = MakeRig("l/Ctl");
    EXPECT_EQ(a->layerCount(), 2);
    EXPECT_EQ(a->GetLayerIndex("Top"), 1);
    EXPECT_EQ(a->GetLayerName(1), "Top");
    // Moved by hand to show that the base layer writes the arm back to x 0.
    arm->SetLocalPosition({7, 0, 0});
    struct {
        float weight;
        float handX;
    } cases[] = {{0, 1}, {1, 3}, {0.5f, 2}, {0.25f, 1.5f}};
    // The hand goes from the base's 1 towards the layer's 3 by the weight: at 0.25 it is 1 + 0.25
    // x 2 = 1.5. Weights go down as well as up, so nothing may be left over from the case before.
    for (auto& c : cases) {
        a->SetLayerWeight(1, c.weight);
        Frame(0.1f);
        EXPECT_NEAR(hand->localPosition().x, c.handX, 1e-5f) << "weight " << c.weight;
        EXPECT_NEAR(arm->localPosition().x, 0, 1e-6f) << "the top layer leaves the arm to the base";
        EXPECT_NEAR(ZDegrees(hand->localRotation()), 10, 1e-3f) << "and the hand's rotation";
    }
    // The first layer counts fully whatever its weight says.
    EXPECT_FLOAT_EQ(a->GetLayerWeight(0), 0.2f);
    // Weights above 1 are clamped.
    a->SetLayerWeight(1, 7);
    EXPECT_FLOAT_EQ(a->GetLayerWeight(1), 1);
}

TEST_F(AnimatorLayers, AnAdditiveLayerAddsItsMotionSinceItsFirstFrame) {
    WriteLayered(*this, "additive", "l/HandTurn");
    Animator* a = MakeRig("l/Ctl");
    // Halfway through, the clip has turned 15 degrees since its first frame. That is scaled by the
    // weight and added to the base's 10: 10 + 0.5 x 15 = 17.5.
    struct {
        float weight;
        float degrees;
    } cases[] = {{0, 10}, {1, 25}, {0.5f, 17.5f}};
    Frame(0.25f);
    for (auto& c : cases) {
        a->SetLayerWeight(1, c.weight);
        a->Play("Top", 1, 0.5f);
        // A step of no time still applies the pose, and leaves the layer at exactly the 0.5 just
        // set.
        Frame(0.0f);
        EXPECT_NEAR(ZDegrees(hand->localRotation()), c.degrees, 1e-2f) << "weight " << c.weight;
        EXPECT_NEAR(hand->localPosition().x, 1, 1e-6f);
    }
}

TEST_F(AnimatorLayers, ChannelsNoPlayingStateAnimatesReturnToTheRestPose) {
    WriteTestClips();
    WriteClip("l/HandAway",
              R"({"length": 1, "curves": [{"path": "Arm/Hand", "position": [[0, [5, 0, 0]]]}]})");
    // Only Away animates the hand. Once ArmOnly plays, no clip writes the hand, and it must not
    // stay stuck at x 5.
    WriteController("l/Ctl", R"({"layers": [{"name": "Base", "states": [
        {"name": "Away", "clip": "l/HandAway"}, {"name": "ArmOnly", "clip": "t/B"}]}]})");
    Animator* a = MakeRig("l/Ctl");
    Transform* extra = &world.NewGameObject("Extra", &rig->transform())->transform();
    extra->SetLocalPosition({0, 4, 0});
    Frame(0.1f);
    EXPECT_FLOAT_EQ(hand->localPosition().x, 5);
    a->Play("ArmOnly");
    Frame(0.1f);
    EXPECT_FLOAT_EQ(hand->localPosition().x, 1);  // its rest pose
    EXPECT_FLOAT_EQ(arm->localPosition().x, 10);
    EXPECT_FLOAT_EQ(extra->localPosition().y, 4);  // no clip animates it: left alone
}

TEST_F(AnimatorLayers, ABlendTreeMixesItsTwoNearestClipsByTheParameter) {
    WriteTestClips();
    // The thresholds are out of order on purpose, as the neighbours can only be found once the
    // children are sorted. The clips hold the arm at x 0, 10 and 20 for speeds 0, 1 and 2, so 1.5
    // gives 15, and speeds outside that range use the nearest end alone.
    WriteController("l/Ctl", R"({"parameters": [{"name": "speed", "type": "float"}],
        "layers": [{"name": "Base", "states": [{"name": "Move", "blendTree": {"parameter": "speed",
            "children": [{"clip": "t/C", "threshold": 2}, {"clip": "t/A", "threshold": 0},
                         {"clip": "t/B", "threshold": 1}]}}]}]})");
    Animator* a = MakeRig("l/Ctl");
    struct {
        float speed;
        float x;
    } cases[] = {{-1, 0}, {0, 0}, {0.25f, 2.5f}, {1, 10}, {1.5f, 15}, {2, 20}, {9, 20}};
    for (auto& c : cases) {
        a->SetFloat("speed", c.speed);
        Frame(0.1f);
        EXPECT_NEAR(arm->localPosition().x, c.x, 1e-4f) << "speed " << c.speed;
    }
}

}  // namespace
}  // namespace anim_test
