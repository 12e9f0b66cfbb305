/*
 * Checks how time maps to values across loops, and what the playback controls on a handle do to
 * that mapping. A table of cases steps a one second tween from 0 to 1 in quarters and compares the
 * value after each step. The remaining tests cover endless loops, frames longer than a loop,
 * restart, rewind, jumps and pause. Most use a linear ease, so that the value shows the position
 * in the loop directly.
 */
#include <cmath>

#include "TweenFixture.h"

using namespace engine;

namespace {

using TweenLoops = TweenFixture;

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    Ease ease;
    // Its length also sets how many steps the test takes, so an endless case simply stops after
    // 2.5 loops.
    std::vector<float> expected;  // value of a 0 -> 1, 1 s tween after each 0.25 s step
    bool completes;               // complete after the last step
};

// A step landing exactly on a loop boundary shows the end of the finished loop, not the start of
// the next, so restart gives 1 at 1 s and 0.25 a step later. Incremental adds the whole range for
// each finished loop, so its second loop runs from 1 to 2. Yoyo ends at 0 after an even number of
// loops and at 1 after an odd number.
const LoopCase kLoopCases[] = {
    {"one loop", 1, LoopType::Restart, Ease::Linear, {0.25f, 0.5f, 0.75f, 1}, true},
    {"restart x2",
     2,
     LoopType::Restart,
     Ease::Linear,
     {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1},
     true},
    {"yoyo x2",
     2,
     LoopType::Yoyo,
     Ease::Linear,
     {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0},
     true},
    {"yoyo x3 ends at the far end",
     3,
     LoopType::Yoyo,
     Ease::Linear,
     {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f, 0.75f, 1},
     true},
    {"incremental x2",
     2,
     LoopType::Incremental,
     Ease::Linear,
     {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2},
     true},
    // Going back the ease runs mirrored in time: OutQuad(0.75) on the way down.
    {"yoyo eased",
     2,
     LoopType::Yoyo,
     Ease::OutQuad,
     {0.4375f, 0.75f, 0.9375f, 1, 0.9375f, 0.75f, 0.4375f, 0},
     true},
    {"endless restart",
     -1,
     LoopType::Restart,
     Ease::Linear,
     {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f},
     false},
    {"endless yoyo",
     -1,
     LoopType::Yoyo,
     Ease::Linear,
     {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f},
     false},
    {"zero loops count as one", 0, LoopType::Restart, Ease::Linear, {0.25f, 0.5f, 0.75f, 1}, true},
};

TEST_F(TweenLoops, ValuesAcrossLoops) {
    for (const LoopCase& c : kLoopCases) {
        SCOPED_TRACE(c.name);
        float v = 0;
        int completes = 0, steps = 0;
        TweenHandle h = Tween::To(nullptr, &v, 1.0f, 1.0f)
                            .SetEase(c.ease)
                            .SetLoops(c.loops, c.type)
                            .OnStepComplete([&] { ++steps; })
                            .OnComplete([&] { ++completes; });
        std::vector<float> seen;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Step(0.25f);
            seen.push_back(v);
        }
        ASSERT_EQ(seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(seen[i], c.expected[i], 1e-5f) << "step " << i + 1;
        EXPECT_EQ(completes, c.completes ? 1 : 0);
        EXPECT_EQ(h.IsActive(), !c.completes);
        if (c.completes) {
            // A loop count of 0 plays once, so it also reports one finished loop.
            EXPECT_EQ(steps, std::max(c.loops, 1));
        }
        // Endless tweens are still running here and refer to v, steps and completes, which go out
        // of scope with this iteration. For finished tweens the call does nothing.
        h.Kill();
    }
}

TEST_F(TweenLoops, EndlessLoopsNeverCompleteAndCountTheirLoops) {
    float v = 0;
    int completes = 0;
    TweenHandle h = Tween::To(nullptr, &v, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        ++completes;
    });
    // At 0.5 s a loop this is 100 full loops plus a quarter of the next. The step is exact in
    // binary, so no rounding error builds up over the 401 additions.
    Step(0.125f, 401);  // 50.125 s
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(h.CompletedLoops(), 100);
    EXPECT_TRUE(std::isinf(h.Duration()));
    // Complete has no end to go to; Kill(true) therefore just kills.
    h.Complete();
    EXPECT_TRUE(h.IsActive());
    // An endless tween has no final value, so the kill must leave v wherever it stands.
    const float before = v;
    h.Kill(true);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(v, before);
    EXPECT_EQ(completes, 0);
}

TEST_F(TweenLoops, ALongFrameCrossesSeveralLoopsAtOnce) {
    float v = 0;
    int steps = 0;
    Tween::To(nullptr, &v, 1.0f, 0.1f)
        .SetEase(Ease::Linear)
        .SetLoops(10, LoopType::Restart)
        .OnStepComplete([&] { ++steps; });
    // The frame passes the ends at 0.1, 0.2 and 0.3 s, so OnStepComplete runs three times, and the
    // remaining 0.05 s is half of the fourth loop.
    Step(0.35f);
    EXPECT_EQ(steps, 3);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
}

TEST_F(TweenLoops, RestartGoesBackToTheCapturedStartAndKeepsOnStartSingle) {
    // A start other than 0 shows that Restart reuses the captured 3. Reading v afresh would start
    // from 5, and nothing would move.
    float v = 3;
    int starts = 0;
    TweenHandle h =
        Tween::To(nullptr, &v, 5.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).OnStart([&] {
            ++starts;
        });
    Step(1.0f);
    EXPECT_EQ(v, 5.0f);
    EXPECT_TRUE(h.IsComplete());
    EXPECT_TRUE(h.IsActive());  // kept for a restart
    EXPECT_FALSE(h.IsPlaying());
    h.Restart();
    EXPECT_EQ(v, 3.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 4.0f);
    EXPECT_EQ(starts, 1);
}

TEST_F(TweenLoops, RestartWaitsForTheDelayAgainUnlessToldNot) {
    float v = 0;
    TweenHandle h =
        Tween::To(nullptr, &v, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).SetAutoKill(false);
    // Covers the 0.5 s delay and the whole 1 s duration in one step.
    Step(1.5f);
    EXPECT_EQ(v, 1.0f);
    h.Restart();
    // The delay takes up this entire step, so v is still at its start. After Restart(false) the
    // same step moves it halfway.
    Step(0.5f);
    EXPECT_EQ(v, 0.0f);
    h.Restart(false);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST_F(TweenLoops, RewindPausesAtTheStartAndGotoJumps) {
    float v = 0;
    TweenHandle h = Tween::To(nullptr, &v, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2);
    Step(0.75f);
    h.Rewind();
    EXPECT_EQ(v, 0.0f);
    // Rewind also paused the tween, so time passing changes nothing until it is told to play.
    Step(0.5f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(h.IsPlaying());
    // The position counts finished loops: 1.25 s is one loop plus 0.25 s, and 1.25 of 2 s in total
    // gives 0.625. Passing true resumes playing, which the last Step relies on.
    h.Goto(1.25f, true);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_EQ(h.CompletedLoops(), 1);
    EXPECT_FLOAT_EQ(h.Elapsed(), 1.25f);
    EXPECT_FLOAT_EQ(h.Elapsed(false), 0.25f);
    EXPECT_FLOAT_EQ(h.ElapsedPercentage(), 0.625f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST_F(TweenLoops, PauseFreezesAndPlayResumes) {
    float v = 0;
    TweenHandle h = Tween::To(nullptr, &v, 1.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.25f);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    // A full second would have finished the tween if paused time counted. After Play it goes on
    // from 0.25.
    Step(0.25f, 4);
    EXPECT_FLOAT_EQ(v, 0.25f);
    h.Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    h.TogglePause();
    EXPECT_FALSE(h.IsPlaying());
}

}  // namespace
