/*
 * Checks the easing curves through Evaluate: start, halfway and end values, clamping of the
 * progress, the overshoot of the Back curves, the shape of OutBounce, and the conversion between
 * curves and text. The kHalfway table drives both the curve test and the name round trip, so a
 * curve left out of it gets neither check. The other tests sample single curves at points worked
 * out by hand and share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/Ease.h"

#include <nlohmann/json.hpp>

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    float atHalf;
};

// Values at t = 0.5 worked out by hand from Penner's formulas.
const EaseCase kHalfway[] = {
    {Ease::Linear, 0.5f},       {Ease::InSine, 0.29289322f},   {Ease::OutSine, 0.70710678f},
    {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.13397460f},   {Ease::OutCirc, 0.86602540f},
    {Ease::InOutCirc, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},    {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndHasItsHalfwayValue) {
    for (const EaseCase& c : kHalfway) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
        // The looser tolerance here leaves room for the rounded decimals in the table.
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
    }
}

TEST(Ease, ProgressOutsideTheTweenIsClamped) {
    // Without the clamp, OutQuad's 1 - (1 - t)^2 would give -3 at t = -1 and fall back to 0 at t =
    // 2.
    EXPECT_EQ(Evaluate(Ease::OutQuad, -1.0f), 0.0f);
    EXPECT_EQ(Evaluate(Ease::OutQuad, 2.0f), 1.0f);
    EXPECT_EQ(Evaluate(Ease::OutBack, 5.0f), 1.0f);
}

TEST(Ease, OutBackOvershootsByAboutTenPercentThenSettles) {
    // The peak is found by sampling 1001 points. The curve is flat around its top, so a step of
    // 0.001 loses far less height than the tolerance allows.
    float peak = 0, peakAt = 0;
    for (int i = 0; i <= 1000; ++i) {
        float t = i / 1000.0f;
        float v = Evaluate(Ease::OutBack, t);
        if (v > peak) peak = v, peakAt = t;
    }
    EXPECT_NEAR(peak, 1.1f, 1e-3f);
    EXPECT_GT(peakAt, 0.5f);
    EXPECT_LT(peakAt, 0.7f);
    // InBack dips below 0 by the same amount, mirrored.
    EXPECT_NEAR(Evaluate(Ease::InBack, 1 - peakAt), 1 - peak, 1e-3f);
}

TEST(Ease, ExplicitOvershootChangesBackCurves) {
    // With overshoot s, InBack is t^2 * ((s + 1) * t - s). For s = 3 and t = 0.5 that is 0.25 * (2
    // - 3) = -0.25, against about -0.088 by default.
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 3.0f, 0), 0.25f * (4 * 0.5f - 3), 1e-6f);
    // An overshoot of 0 selects the default; it does not mean a curve without overshoot.
    EXPECT_EQ(Evaluate(Ease::OutBack, 0.3f, 0, 0), Evaluate(Ease::OutBack, 0.3f));
}

TEST(Ease, OutBounceHitsTheGroundAtEachSegment) {
    struct Point {
        float t, v;
    } points[] = {
        {0.2f, 0.3025f},       // first fall: 7.5625 t^2
        {1 / 2.75f, 1.0f},     // first touch
        {0.8f, 0.94f},         // the middle bounce
        {2.5f / 2.75f, 1.0f},  // third touch
        {0.95f, 0.984531f},    // last, smallest bounce
    };
    for (const Point& p : points) EXPECT_NEAR(Evaluate(Ease::OutBounce, p.t), p.v, 1e-4f) << p.t;
    // Unlike the Back and Elastic curves, the bounce has to stay between 0 and 1 all the way,
    // apart from rounding.
    for (int i = 0; i <= 100; ++i) {
        float v = Evaluate(Ease::OutBounce, i / 100.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f + 1e-6f);
    }
}

TEST(Ease, NamesRoundTripAndContentReadsThem) {
    for (const EaseCase& c : kHalfway) {
        Ease parsed = Ease::Linear;
        // The result is asserted as well as the value, because for Linear parsed already holds the
        // expected answer.
        ASSERT_TRUE(ParseEase(EaseName(c.ease), parsed));
        EXPECT_EQ(parsed, c.ease);
    }
    EXPECT_EQ(nlohmann::json("InOutSine").get<Ease>(), Ease::InOutSine);
    // The capture has to exist before the conversion that logs. An unknown name falls back to
    // OutQuad and leaves a message.
    LogCapture log;
    EXPECT_EQ(nlohmann::json("Wobbly").get<Ease>(), Ease::OutQuad);
    EXPECT_TRUE(log.Contains("Unknown ease: \"Wobbly\""));
}

}  // namespace
