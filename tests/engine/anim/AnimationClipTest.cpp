/*
 * Feeds small JSON clips to AnimationClip::FromJson and checks the sampled poses, the defaults,
 * the order of keys and events, and the reasons given for refused input. Sampling has two steps:
 * LocalTime maps a playback time through a wrap mode into clip time, and SampleCurve turns that
 * clip time into the pose of one curve, picked by index. The clips are used directly, without a
 * world, a clock or an animator.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AnimFixture.h"
#include "engine/anim/AnimationClip.h"

namespace anim_test {
namespace {

// The JSON text must be well formed even in the refusal cases: nlohmann's parse throws on a syntax
// error before FromJson can give a reason. "Clip" is the fallback name for a clip whose JSON has
// none.
std::shared_ptr<AnimationClip> Parse(const std::string& text, std::string* errorOut = nullptr,
                                     std::vector<std::string>* warnings = nullptr) {
    std::string error;
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(text), "Clip", error, warnings);
    if (errorOut) *errorOut = error;
    return clip;
}

// Position keys (0 s, origin), (1 s, x 10), (3 s, x 10 y 20) in a 4 s clip.
const char* kSteps = R"({"length": 4, "curves": [{"path": "A", "position": [
    [0, [0, 0, 0]], [1, [10, 0, 0]], [3, [10, 20, 0]]]}]})";

struct SampleCase {
    const char* what;
    WrapMode mode;
    double time;
    Vec3 expected;
};

// Values between keys are linear mixes: 2.0 s is halfway from the key at 1 s to the one at 3 s, so
// y is 10. Looping over 4 s takes 5.0 to 1.0, and -0.5 to 3.5, which lies past the last key and
// holds its value.
TEST(AnimationClipSampling, PositionsBetweenBeforeAndAfterKeysPerWrapMode) {
    auto clip = Parse(kSteps);
    ASSERT_TRUE(clip);
    const SampleCase cases[] = {
        {"between the first two keys", WrapMode::Once, 0.5, {5, 0, 0}},
        {"between the last two keys", WrapMode::Once, 2.0, {10, 10, 0}},
        {"on a key", WrapMode::Once, 1.0, {10, 0, 0}},
        {"after the last key, inside the length", WrapMode::Once, 3.5, {10, 20, 0}},
        {"before the start, once", WrapMode::Once, -1.0, {0, 0, 0}},
        {"past the end, once", WrapMode::Once, 5.0, {10, 20, 0}},
        {"past the end, clamp", WrapMode::ClampForever, 9.0, {10, 20, 0}},
        {"past the end, loop wraps", WrapMode::Loop, 5.0, {10, 0, 0}},
        {"second pass, loop", WrapMode::Loop, 4.5, {5, 0, 0}},
        {"exactly one length, loop starts over", WrapMode::Loop, 4.0, {0, 0, 0}},
        {"before the start, loop wraps back", WrapMode::Loop, -0.5, {10, 20, 0}},
    };
    for (const SampleCase& c : cases) {
        BonePose pose;
        clip->SampleCurve(0, clip->LocalTime(c.time, c.mode), pose);
        EXPECT_NEAR(pose.position.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(pose.position.y, c.expected.y, 1e-4f) << c.what;
        // An exact match, so a position curve that also claimed rotation or scale would fail.
        EXPECT_EQ(pose.channels, PoseChannel::Position) << c.what;
    }
}

TEST(AnimationClipSampling, CurveHoldsItsFirstKeyBeforeItAndItsLastAfterIt) {
    auto clip = Parse(
        R"({"length": 3, "curves": [{"path": "A", "scale": [[1, [1, 1, 1]], [2, [3, 3, 3]]]}]})");
    ASSERT_TRUE(clip);
    // Both times are inside the 3 s length but outside the keys at 1 s and 2 s, and go to
    // SampleCurve without LocalTime, so the holding is done by the curve and not by a wrap mode.
    BonePose early, late;
    clip->SampleCurve(0, 0.25f, early);
    clip->SampleCurve(0, 2.75f, late);
    EXPECT_FLOAT_EQ(early.scale.x, 1);
    EXPECT_FLOAT_EQ(late.scale.x, 3);
    EXPECT_EQ(early.channels, PoseChannel::Scale);
}

TEST(AnimationClipSampling, RotationsSlerpAlongTheShortWayInEitherNotation) {
    const char* euler =
        R"({"curves": [{"path": "A", "rotation": [[0, [0, 0, 0]], [1, [0, 0, 90]]]}]})";
    // Four numbers are a quaternion in x, y, z, w order, three are Euler degrees. 0.70710678 is
    // the sine and cosine of 45, half of a 90 degree turn, so the midpoint matches the Euler case.
    const char* quaternion =
        R"({"curves": [{"path": "A", "rotation": [[0, [0, 0, 0, 1]], [1, [0, 0, 0.70710678, 0.70710678]]]}]})";
    // 340 is the same angle as -20, so the short way from 10 is 30 degrees back through zero and
    // its middle is -5. The long way would give 175.
    const char* acrossZero =
        R"({"curves": [{"path": "A", "rotation": [[0, [0, 0, 10]], [1, [0, 0, 340]]]}]})";
    struct {
        const char* json;
        float midpointDegrees;
    } cases[] = {{euler, 45}, {quaternion, 45}, {acrossZero, -5}};
    for (auto& c : cases) {
        auto clip = Parse(c.json);
        ASSERT_TRUE(clip);
        BonePose pose;
        clip->SampleCurve(0, 0.5f, pose);
        EXPECT_NEAR(ZDegrees(pose.rotation), c.midpointDegrees, 1e-3f) << c.json;
        // Mixing the components without renormalizing would shorten the quaternion, to about 0.92
        // halfway through a 90 degree turn.
        EXPECT_NEAR(glm::length(pose.rotation), 1.0f, 1e-5f);
    }
}

TEST(AnimationClipParsing, LengthNameAndWrapModeDefaults) {
    auto clip = Parse(R"({"curves": [{"path": "A", "position": [[0.5, [0,0,0]], [1.5, [1,0,0]]]}],
                          "events": [{"time": 2.5, "name": "late"}]})");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 2.5f);  // the last key or event
    EXPECT_EQ(clip->name, "Clip");
    EXPECT_EQ(clip->wrapMode, WrapMode::Once);
    // A clip with neither curves nor events is still accepted.
    auto looped = Parse(R"({"name": "Spin", "wrapMode": "loop", "length": 1})");
    ASSERT_TRUE(looped);
    EXPECT_EQ(looped->name, "Spin");
    EXPECT_TRUE(looped->isLooping());
    // A mode passed in takes precedence over the clip's own.
    EXPECT_FALSE(looped->isLooping(WrapMode::Once));
}

TEST(AnimationClipParsing, KeysAndEventsAreSortedAndEventsPastTheEndAreHeldThere) {
    std::vector<std::string> warnings;
    auto clip =
        Parse(R"({"length": 1, "curves": [{"path": "A", "position": [[1, [1,0,0]], [0, [0,0,0]]]}],
                          "events": [{"time": 3, "name": "late"}, {"time": 0.5, "name": "mid"}]})",
              nullptr, &warnings);
    ASSERT_TRUE(clip);
    BonePose pose;
    // The keys are written in reverse, so 0.25 comes out only if they were sorted by time.
    clip->SampleCurve(0, 0.25f, pose);
    EXPECT_FLOAT_EQ(pose.position.x, 0.25f);
    ASSERT_EQ(clip->events.size(), 2u);
    EXPECT_EQ(clip->events[0].name, "mid");
    EXPECT_EQ(clip->events[1].name, "late");
    // The event at 3 s is moved to the 1 s end instead of being dropped, and the single warning
    // names it.
    EXPECT_FLOAT_EQ(clip->events[1].time, 1.0f);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("late"), std::string::npos);
}

// Each reason is only a fragment of the message, which leaves the wording around it free to
// change. A refused clip is a null pointer.
TEST(AnimationClipParsing, BrokenClipsAreRefusedWithAReason) {
    struct {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"([1, 2])", "object"},
        {R"({"curves": {"path": "A"}})", "list"},
        {R"({"curves": [{"path": "A", "position": [[0]]}]})", "position key"},
        {R"({"curves": [{"path": "A", "rotation": [[-1, [0, 0, 0]]]}]})", "0 or more"},
        {R"({"length": -2})", "length"},
        {R"({"events": [{"time": 0.5}]})", "name"},
        {R"({"wrapMode": "bounce"})", "wrap mode"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
}

}  // namespace
}  // namespace anim_test
