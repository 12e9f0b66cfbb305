/*
 * Checks what happens when callbacks change the tweens while the manager is in the middle of an
 * update. Callbacks and setters kill, complete or restart their own tween or sequence, kill
 * others, and create new ones. Handles are declared before the tween is made so that the closures
 * can capture them by reference; they are assigned before the first Step runs any callback. The
 * expected event lists fix which callbacks still run after such a change, and in what order.
 */
#include "TweenFixture.h"

using namespace engine;

namespace {

using TweenReentry = TweenFixture;
using Events = std::vector<std::string>;

TEST_F(TweenReentry, KillingItselfFromItsOwnCallbacks) {
    struct Case {
        const char* name;
        bool fromUpdate;  // else from OnComplete
        bool complete;
        Events expected;
    } cases[] = {
        {"update kills", true, false, {"update", "kill"}},
        // The jump to the end is a step too, but a running callback never re-enters itself.
        {"update kills completing", true, true, {"update", "complete", "kill"}},
        {"complete kills", false, false, {"update", "update", "complete", "kill"}},
        {"complete kills completing", false, true, {"update", "update", "complete", "kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        float v = 0;
        TweenHandle h;
        h = Tween::To(nullptr, &v, 1.0f, 0.5f)
                .OnUpdate([&] {
                    events.push_back("update");
                    // Runs in the first step, at half the duration. A completing kill therefore
                    // still has to jump to the end, which adds complete but no second update.
                    if (c.fromUpdate) h.Kill(c.complete);
                })
                .OnComplete([&] {
                    events.push_back("complete");
                    if (!c.fromUpdate) h.Kill(c.complete);
                })
                .OnKill(Record("kill"));
        // Four steps cover twice the duration, so any callback running after the kill would show
        // up in events.
        Step(0.25f, 4);
        EXPECT_EQ(events, c.expected);
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenReentry, CompletingItselfFromOnUpdateCompletesOnce) {
    float v = 0;
    TweenHandle h;
    int completes = 0;
    h = Tween::To(nullptr, &v, 1.0f, 1.0f)
            .SetAutoKill(false)
            .OnUpdate([&] { h.Complete(); })
            .OnComplete([&] { ++completes; });
    Step(0.25f, 8);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenReentry, RestartingItselfFromOnCompletePlaysAgain) {
    float v = 0;
    TweenHandle h;
    int completes = 0;
    h = Tween::To(nullptr, &v, 1.0f, 0.5f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] {
        // Each pass takes two steps, so three passes use six of the ten. The count ends the
        // restarts, and the last four steps show that the tween then stays complete.
        if (++completes < 3) h.Restart();
    });
    Step(0.25f, 10);
    EXPECT_EQ(completes, 3);
    EXPECT_TRUE(h.IsComplete());
}

TEST_F(TweenReentry, ACallbackKillingALaterTweenStopsItBeforeItMoves) {
    float a = 0, b = 0;
    TweenHandle later;
    // The first tween runs earlier in the same pass, so its callback kills the second before that
    // one has been updated. OnKill still runs, but b keeps its value.
    Tween::To(nullptr, &a, 1.0f, 0.25f).OnComplete([&] { later.Kill(); });
    later = Tween::To(nullptr, &b, 1.0f, 1.0f)
                .OnUpdate(Record("later update"))
                .OnKill(Record("later kill"));
    Step(0.25f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(events, Events{"later kill"});
}

TEST_F(TweenReentry, TweensMadeInCallbacksStartOnTheNextFrame) {
    float fov = 60;
    // The camera's landing kick: widen, and when that ends or is killed narrow back.
    TweenHandle widen = Tween::To(nullptr, &fov, 70.0f, 0.5f).SetEase(Ease::Linear).OnKill([&] {
        Tween::To(nullptr, &fov, 60.0f, 1.0f).SetEase(Ease::Linear);
    });
    // The replacement made in OnKill is already active but has not moved, so fov is exactly 70.
    // The next step takes it halfway from 70 to 60.
    Step(0.5f);
    EXPECT_EQ(fov, 70.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1);
    Step(0.5f);
    EXPECT_FLOAT_EQ(fov, 65.0f);
    EXPECT_FALSE(widen.IsActive());
}

TEST_F(TweenReentry, KillAllFromInsideOneOfTheOwnersCallbacks) {
    auto* owner = world.NewGameObject("ui")->AddComponent<TweenHolder>();
    float a = 0, b = 0, c = 0;
    // The owner's tweens include the one whose OnComplete is running, so KillAll also meets a
    // tween that is already ending.
    Tween::To(owner, &a, 1.0f, 0.25f).OnComplete([&] { Tween::KillAll(owner); });
    Tween::To(owner, &b, 1.0f, 1.0f).OnKill([&] {
        // A replacement made while the owner's tweens are being killed survives.
        Tween::To(owner, &c, 1.0f, 0.5f).SetEase(Ease::Linear);
    });
    Step(0.25f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_TRUE(Tween::IsTweening(owner));
    // Half of the replacement's 0.5 s. Had KillAll also taken tweens added while it ran, c would
    // still be 0.
    Step(0.25f);
    EXPECT_FLOAT_EQ(c, 0.5f);
}

TEST_F(TweenReentry, ASequenceCallbackKillingItsSequenceStopsTheRest) {
    float x = 0, y = 0;
    SequenceHandle seq;
    seq = Tween::Sequence()
              .Append(Tween::To(nullptr, &x, 1.0f, 0.5f))
              .AppendCallback([&, tag = std::string("after kill")] {
                  // OnKill runs inside this call, so kill is recorded before after kill. The tag
                  // is stored in the closure itself, so freeing the callback during Kill would
                  // leave the next line reading freed memory.
                  seq.Kill();
                  events.push_back(tag);  // the closure must still exist here
              })
              .Join(Tween::To(nullptr, &y, 1.0f, 0.5f))
              .AppendCallback(Record("never"))
              .OnComplete(Record("never"))
              .OnKill(Record("kill"));
    // One step covers the whole sequence, so the kill at 0.5 s has to stop entries that are due in
    // this same update.
    Step(1.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 0.0f);  // sorted after the callback at the same time, so never reached
    EXPECT_EQ(events, (Events{"kill", "after kill"}));
    Step(1.0f);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TweenReentry, ASequenceCallbackRestartingItsSequence) {
    float x = 0;
    SequenceHandle seq;
    int passes = 0;
    seq = Tween::Sequence()
              .Append(Tween::To(nullptr, &x, 1.0f, 0.5f).SetEase(Ease::Linear))
              .AppendCallback([&] {
                  // Restarts only on the first pass; without the count the sequence would repeat
                  // forever.
                  if (++passes < 2) seq.Restart();
              });
    Step(0.5f);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(x, 0.0f);  // rewound by the restart
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    // Completes the second pass. The callback lets it end this time, and the sequence is killed as
    // usual.
    Step(0.25f);
    EXPECT_EQ(passes, 2);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenReentry, ManyTweensMadeInsideACallbackGrowThePoolSafely) {
    std::vector<float> values(300, 0.0f);
    float trigger = 0;
    // The trigger lasts exactly one step, so this runs once. It adds 300 tweens while the trigger
    // still holds its slot, hence at least 301 slots, and the pool has to grow without disturbing
    // the closure that is running.
    Tween::To(nullptr, &trigger, 1.0f, 0.1f).OnUpdate([&] {
        for (float& v : values) Tween::To(nullptr, &v, 1.0f, 0.1f);
    });
    Step(0.1f);
    EXPECT_GE(tweens.PoolSize(), 301);
    // The new tweens did not move in the step that made them, so they play their full 0.1 s here.
    Step(0.1f);
    for (float v : values) EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenReentry, ASetterKillingItsTweenStopsIt) {
    float seen = 0;
    int sets = 0;
    TweenHandle h;
    // This form reads the start value through a getter and hands each new value to a setter, so
    // user code also runs in the middle of a tween's own step.
    h = Tween::To(
            nullptr, [&] { return seen; },
            [&, tag = std::string("set")](float x) {
                seen = x;
                // Killed during the second step, after the value was written but before OnUpdate,
                // so the events end with set and no update follows.
                if (++sets == 2) h.Kill();
                events.push_back(tag);  // the closure must still exist here
            },
            1.0f, 1.0f)
            .OnUpdate(Record("update"));
    Step(0.25f, 4);
    EXPECT_EQ(sets, 2);
    EXPECT_EQ(events, (Events{"set", "update", "set"}));
}

}  // namespace
