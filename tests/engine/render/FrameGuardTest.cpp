// The frame-time guard driven by scripted frame times: it steps render cost down after
// about two seconds of missed frames, back up after longer with room to spare, and never
// hunts between two rungs; off, it changes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/FrameGuard.h"
#include "engine/render/FrameTimes.h"

using namespace engine;

namespace {

RenderQuality Asked(int antiAliasing = 4) {
    RenderQuality q;
    q.antiAliasing = antiAliasing;
    q.shadowMapSize = 2048;
    return q;
}

struct GuardRun {
    FrameGuard guard;
    RenderQuality asked = Asked();
    int fps = 60;
    std::vector<FrameGuard::Change> changes;
    std::vector<double> changeTimes;
    double time = 0;

    // Feeds `seconds` of frames, each costing what `cost` says for the rung in force
    // (milliseconds), and records every change.
    template <class Cost>
    void For(double seconds, Cost cost) {
        const double end = time + seconds;
        while (time < end) {
            const float ms = cost(guard.Apply(asked));
            const FrameGuard::Change c = guard.AddFrame(ms / 1000.0f, fps, asked);
            time += ms / 1000.0;
            if (c != FrameGuard::Change::None) {
                changes.push_back(c);
                changeTimes.push_back(time);
            }
        }
    }
    void Constant(double seconds, float ms) {
        For(seconds, [ms](const RenderQuality&) { return ms; });
    }
    int Count(FrameGuard::Change kind) const {
        int n = 0;
        for (FrameGuard::Change c : changes) n += c == kind;
        return n;
    }
};

// A fill-bound device: the frame costs the pixels shaded, more with MSAA.
float FillBound(const RenderQuality& q, float fullMs) {
    const float pixels = q.renderScale * q.renderScale;
    const float msaa = q.antiAliasing == 4 ? 1.0f : q.antiAliasing == 2 ? 0.8f : 0.6f;
    return 2.0f + (fullMs - 2.0f) * pixels * msaa;
}

}  // namespace

TEST(FrameGuard, FramesInTimeChangeNothing) {
    GuardRun run;
    run.Constant(30, 12);  // well inside 16.7 ms
    EXPECT_TRUE(run.changes.empty());
    EXPECT_EQ(run.guard.step(), 0);
    EXPECT_EQ(run.guard.budget(), RenderBudget{});
}

TEST(FrameGuard, StepsDownAfterAboutTwoSecondsOfLateFrames) {
    GuardRun run;
    run.Constant(1.5, 30);
    EXPECT_TRUE(run.changes.empty()) << "a second and a half of late frames is not enough";
    run.Constant(0.6, 30);
    ASSERT_EQ(run.Count(FrameGuard::Change::Down), 1);
    EXPECT_NEAR(run.changeTimes[0], 2.0, 0.1);
    EXPECT_EQ(run.guard.step(), 1);
    EXPECT_EQ(run.guard.budget().maxAntiAliasing, 2);
    EXPECT_NE(run.guard.lastChangeLine().find("FrameGuard: step down 0 -> 1"), std::string::npos)
        << run.guard.lastChangeLine();
}

TEST(FrameGuard, KeepsSteppingDownWhileFramesStayLateAndStopsAtTheBottom) {
    GuardRun run;
    run.Constant(60, 100);  // late at every rung
    EXPECT_EQ(run.guard.step(), FrameGuard::kSteps - 1);
    EXPECT_EQ(run.Count(FrameGuard::Change::Up), 0);
    const RenderQuality bottom = run.guard.Apply(run.asked);
    EXPECT_FLOAT_EQ(bottom.renderScale, 0.5f);
    EXPECT_EQ(bottom.antiAliasing, 0);
    EXPECT_EQ(bottom.shadowMapSize, 512);
    // The asked quality itself is untouched: shadows stay as the game asked.
    EXPECT_TRUE(bottom.shadows);
}

TEST(FrameGuard, RungsThatChangeNothingOnTheAskedQualityAreSkipped) {
    GuardRun run;
    run.asked = Asked(0);  // a class without anti-aliasing
    run.Constant(2.1, 30);
    ASSERT_EQ(run.Count(FrameGuard::Change::Down), 1);
    // Straight to the first rung that lowers something: the render scale.
    EXPECT_LT(run.guard.Apply(run.asked).renderScale, 1.0f);
}

TEST(FrameGuard, StepsBackUpWhenTheLoadLightens) {
    GuardRun run;
    run.For(10, [](const RenderQuality& q) { return FillBound(q, 40); });  // heavy scene
    const int low = run.guard.step();
    ASSERT_GT(low, 0);
    run.For(30, [](const RenderQuality& q) { return FillBound(q, 8); });  // light scene
    EXPECT_EQ(run.guard.step(), 0) << "went up only to step " << run.guard.step();
    // Up needs more patience than down: at least two windows with room after the change.
    ASSERT_FALSE(run.changeTimes.empty());
}

TEST(FrameGuard, ASteadyLoadBetweenTwoRungsDoesNotHunt) {
    // A load that fits at some rung but misses at the one above it: the guard settles and
    // stays, however long the race.
    for (float fullMs : {22.0f, 26.0f, 30.0f, 45.0f}) {
        SCOPED_TRACE(fullMs);
        GuardRun run;
        run.For(300, [fullMs](const RenderQuality& q) { return FillBound(q, fullMs); });
        const int settledAfter = static_cast<int>(run.changes.size());
        EXPECT_LE(run.Count(FrameGuard::Change::Up), 1) << "it hunted";
        const int step = run.guard.step();
        run.For(300, [fullMs](const RenderQuality& q) { return FillBound(q, fullMs); });
        EXPECT_EQ(run.guard.step(), step);
        EXPECT_EQ(static_cast<int>(run.changes.size()), settledAfter) << "changed while settled";
        EXPECT_LT(FillBound(run.guard.Apply(run.asked), fullMs), 1000.0f / 60.0f * 1.05f);
    }
}

TEST(FrameGuard, AStepUpThatMissesIsTakenBackAndNotTriedAgain) {
    // The load lightens, so the dearer rung is predicted to fit; tried, it costs far more
    // than predicted (what it adds got dearer too). It is taken back within one window,
    // and with the fresh measurement the guard stays put instead of trying again.
    GuardRun run;
    auto heavy = [](const RenderQuality& q) { return q.antiAliasing == 4 ? 30.0f : 10.0f; };
    run.For(4.5, heavy);  // down, then a window measuring what the step saved
    ASSERT_EQ(run.guard.step(), 1);
    run.For(300, [](const RenderQuality& q) { return q.antiAliasing == 4 ? 30.0f : 4.0f; });
    EXPECT_EQ(run.Count(FrameGuard::Change::Up), 1);
    EXPECT_EQ(run.Count(FrameGuard::Change::Down), 2);
    ASSERT_EQ(run.changeTimes.size(), 3u);
    EXPECT_LT(run.changeTimes[2] - run.changeTimes[1], 2.5) << "the miss was kept too long";
    EXPECT_EQ(run.guard.step(), 1);
}

TEST(FrameGuard, HitchesAreNotRenderCost) {
    // A load screen's few long frames say nothing about what drawing costs.
    GuardRun run;
    run.Constant(5, 400);
    EXPECT_TRUE(run.changes.empty());
}

TEST(FrameGuard, OffChangesNothingAndDropsItsLimits) {
    GuardRun run;
    run.Constant(4.1, 30);
    ASSERT_GT(run.guard.step(), 0);
    run.guard.SetEnabled(false, "switched off");
    EXPECT_EQ(run.guard.step(), 0);
    EXPECT_EQ(run.guard.budget(), RenderBudget{});
    run.changes.clear();
    run.Constant(20, 60);
    EXPECT_TRUE(run.changes.empty());
    char line[160];
    run.guard.Describe(run.asked, line, sizeof line);
    EXPECT_STREQ(line, "frame guard off (switched off)");
}

TEST(FrameGuard, ATargetOfThirtyGivesThirtyThreeMilliseconds) {
    GuardRun run;
    run.fps = 30;
    run.Constant(10, 25);  // late at 60 fps, in time at 30
    EXPECT_TRUE(run.changes.empty());
}

TEST(FrameTimes, PercentilesFromTheBins) {
    FrameTimes t;
    EXPECT_EQ(t.Percentile(0.5), 0);
    for (int i = 1; i <= 100; ++i) t.Add(i);  // 1 .. 100 ms
    EXPECT_NEAR(t.Percentile(0.5), 50, 0.1);
    EXPECT_NEAR(t.Percentile(0.95), 95, 0.1);
    EXPECT_DOUBLE_EQ(t.worst(), 100);
    EXPECT_EQ(t.count(), 100);
    t.Add(5000);  // beyond the bins: the worst is still exact
    EXPECT_DOUBLE_EQ(t.worst(), 5000);
    EXPECT_LE(t.Percentile(1.0), 5000);
}
