/*
 * Checks how a tween ends and who can end it: by running out, through its handle, or through its
 * owner or target. Record writes callback names into the fixture's events, so a test can compare
 * their exact order. Time moves only when a test calls Step or Update, which lets each expected
 * value be worked out by hand. Further tests cover scaled and unscaled time, and handles whose
 * tween is gone or belongs to another manager.
 */
#include "TweenFixture.h"

using namespace engine;

namespace {

using TweenKill = TweenFixture;

using Events = std::vector<std::string>;

TEST_F(TweenKill, NaturalEndRunsUpdateStepCompleteCompleteThenKill) {
    float v = 0;
    Tween::To(nullptr, &v, 1.0f, 0.5f)
        .OnStart(Record("start"))
        .OnUpdate(Record("update"))
        .OnStepComplete(Record("step"))
        .OnComplete(Record("complete"))
        .OnKill(Record("kill"));
    // The tween ends on the second step. The third shows that nothing fires after the kill.
    Step(0.25f, 3);
    EXPECT_EQ(events, (Events{"start", "update", "update", "step", "complete", "kill"}));
}

struct KillCase {
    const char* name;
    bool complete;
    float expectedValue;
    Events expectedEvents;
};

TEST_F(TweenKill, KillWithAndWithoutCompletion) {
    const KillCase cases[] = {
        {"kill(false) leaves the value", false, 2.5f, {"kill"}},
        {"kill(true) jumps to the end", true, 10.0f, {"complete", "kill"}},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives for the whole test, so events from the previous case have to be
        // cleared.
        events.clear();
        float v = 0;
        TweenHandle h = Tween::To(nullptr, &v, 10.0f, 1.0f)
                            .SetEase(Ease::Linear)
                            .OnComplete(Record("complete"))
                            .OnKill(Record("kill"));
        // A quarter of the way from 0 to 10 the value is 2.5. Kill(false) must leave it there,
        // while Kill(true) replaces it with 10 and runs OnComplete before OnKill.
        Step(0.25f);
        h.Kill(c.complete);
        EXPECT_EQ(v, c.expectedValue);
        EXPECT_EQ(events, c.expectedEvents);
        EXPECT_FALSE(h.IsActive());
        // The handle is now harmless: nothing more happens, whatever it is asked.
        h.Kill(true);
        h.Complete();
        h.Restart();
        h.SetEase(Ease::InBack).OnComplete(Record("late"));
        Step(0.25f, 4);
        EXPECT_EQ(v, c.expectedValue);
        EXPECT_EQ(events, c.expectedEvents);
    }
}

TEST_F(TweenKill, KillTrueOnATweenStillInItsDelayStillLandsOnItsEnd) {
    float v = 1;
    // Kill comes before any Step, so the tween has not begun and OnStart stays out of the expected
    // events, yet the end value is still written and OnComplete runs.
    Tween::To(nullptr, &v, 4.0f, 1.0f)
        .SetDelay(2.0f)
        .OnStart(Record("start"))
        .OnComplete(Record("complete"))
        .OnKill(Record("kill"))
        .Kill(true);
    EXPECT_EQ(v, 4.0f);
    EXPECT_EQ(events, (Events{"complete", "kill"}));
}

TEST_F(TweenKill, CompleteFinishesAllLoopsAndKillsUnlessAutoKillIsOff) {
    float v = 0;
    TweenHandle h = Tween::To(nullptr, &v, 1.0f, 1.0f)
                        .SetLoops(3, LoopType::Yoyo)
                        .OnComplete(Record("complete"))
                        .OnKill(Record("kill"));
    Step(0.25f);
    // Called a quarter into the first loop, this skips the rest of that loop and the two after it,
    // with a single OnComplete.
    h.Complete();
    EXPECT_EQ(v, 1.0f);  // three yoyo loops end at the far end
    EXPECT_EQ(events, (Events{"complete", "kill"}));

    events.clear();
    // The first tween left v at 1, so this one runs down to 0. With auto-kill off, completing does
    // not end it, and OnKill waits for the explicit Kill below.
    TweenHandle kept = Tween::To(nullptr, &v, 0.0f, 1.0f)
                           .SetAutoKill(false)
                           .OnComplete(Record("complete"))
                           .OnKill(Record("kill"));
    kept.Complete();
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(events, Events{"complete"});
    EXPECT_TRUE(kept.IsActive());
    kept.Complete();  // already complete: nothing again
    // Completion already happened, so asking for it again adds only the kill event.
    kept.Kill(true);
    EXPECT_EQ(events, (Events{"complete", "kill"}));
}

TEST_F(TweenKill, KillAllKillsOnlyThatOwnersTweens) {
    auto* a = world.NewGameObject("a")->AddComponent<TweenHolder>();
    auto* b = world.NewGameObject("b")->AddComponent<TweenHolder>();
    Tween::To(a, &a->value, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tween::To(a, &a->count, 10, 1.0f).SetEase(Ease::Linear);
    Tween::To(b, &b->value, 1.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_TRUE(Tween::IsTweening(a));
    // The return value is the number of tweens killed. Both were halfway, and completing them
    // writes the end values to the float and the int field alike.
    EXPECT_EQ(Tween::KillAll(a, true), 2);
    EXPECT_EQ(a->value, 1.0f);
    EXPECT_EQ(a->count, 10);
    EXPECT_FALSE(Tween::IsTweening(a));
    Step(0.25f);
    // 0.5 s plus 0.25 s of a linear 0 to 1 tween: b's tween ran on as if nothing had happened.
    EXPECT_FLOAT_EQ(b->value, 0.75f);
    EXPECT_EQ(Tween::KillAll(a), 0);
}

TEST_F(TweenKill, KillTargetStopsEveryTweenOfAFieldOrTransform) {
    float speed = 0;
    Tween::To(nullptr, &speed, 1.0f, 1.0f).SetEase(Ease::Linear);
    // Still waiting in its delay when KillTarget is called, but it counts as a tween of speed all
    // the same, hence the result of 2.
    Tween::To(nullptr, &speed, 2.0f, 1.0f).SetEase(Ease::Linear).SetDelay(5);
    Transform* t = &world.NewGameObject("crown")->transform();
    // Scale and position are different properties, but both tweens have the transform as their
    // target, so one KillTarget call finds both.
    Tween::Scale(t, 0.0f, 1.0f);
    Tween::LocalMove(t, Vec3(1), 1.0f);
    Step(0.5f);
    EXPECT_TRUE(Tween::IsTweeningTarget(&speed));
    EXPECT_EQ(Tween::KillTarget(&speed), 2);
    EXPECT_EQ(Tween::KillTarget(t), 2);
    EXPECT_FALSE(Tween::IsTweeningTarget(t));
    // Long enough for the first speed tween to have reached 1 had it survived; speed stays at the
    // 0.5 it had when killed.
    Step(1.0f);
    EXPECT_FLOAT_EQ(speed, 0.5f);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenKill, TransformTweensBelongToTheGameObjectUntilGivenAnotherOwner) {
    GameObject* go = world.NewGameObject("button");
    auto* screen = world.NewGameObject("screen")->AddComponent<TweenHolder>();
    Tween::Scale(&go->transform(), 2.0f, 1.0f);
    // SetOwner replaces the GameObject as owner instead of adding a second one, so each KillAll
    // below finds exactly one tween.
    Tween::LocalMove(&go->transform(), Vec3(3), 1.0f).SetOwner(screen);
    EXPECT_EQ(Tween::KillAll(go), 1);
    EXPECT_EQ(Tween::KillAll(screen), 1);
}

TEST_F(TweenKill, ScaledTweensFreezeAtTimeScaleZeroWhileUnscaledOnesRun) {
    float game = 0, ui = 0;
    Tween::To(nullptr, &game, 1.0f, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) makes a tween follow the second argument of Update, the unscaled time.
    Tween::To(nullptr, &ui, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Tween::Delay(nullptr, 0.5f, Record("game delay"));
    Tween::Delay(nullptr, 0.5f, Record("real delay")).SetUpdate(true);
    // A real clock is needed here because Step passes the same dt for both times. Six frames of
    // 0.1 s move unscaled time to 0.6 s, past the 0.5 s delay, while scaled time stays at 0.
    Clock& clock = world.clock();
    clock.timeScale = 0;  // a pause screen
    for (int i = 0; i < 6; ++i) {
        clock.BeginFrame(0.1f);
        tweens.Update(clock.deltaTime, clock.unscaledDeltaTime);
    }
    EXPECT_EQ(game, 0.0f);
    EXPECT_NEAR(ui, 0.6f, 1e-5f);
    EXPECT_EQ(events, Events{"real delay"});
    clock.timeScale = 0.5f;  // the tutorial's slow motion
    // This frame adds 0.1 * 0.5 = 0.05 s of scaled time and the full 0.1 s of unscaled time.
    clock.BeginFrame(0.1f);
    tweens.Update(clock.deltaTime, clock.unscaledDeltaTime);
    EXPECT_NEAR(game, 0.05f, 1e-5f);
    EXPECT_NEAR(ui, 0.7f, 1e-5f);
}

TEST_F(TweenKill, PerTweenTimeScaleStacksOnTop) {
    float v = 0;
    // With a time scale of 2, a step of 0.25 s counts as 0.5 s.
    Tween::To(nullptr, &v, 1.0f, 1.0f).SetEase(Ease::Linear).SetTimeScale(2);
    Step(0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST_F(TweenKill, AStaleHandleNeverControlsTheTweenThatReusedItsSlot) {
    float a = 0, b = 0;
    TweenHandle old = Tween::To(nullptr, &a, 1.0f, 1.0f);
    old.Kill();
    Step(0.1f);  // the slot is free again
    TweenHandle fresh = Tween::To(nullptr, &b, 1.0f, 1.0f).SetEase(Ease::Linear);
    // If handles were matched by slot alone, these two calls would kill or pause the new tween.
    old.Kill();
    old.Pause();
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old == fresh);
    Step(0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_TRUE(fresh.IsPlaying());
}

TEST_F(TweenKill, HandlesFromAnotherManagerMatchNothing) {
    float v = 0;
    TweenHandle h = Tween::To(nullptr, &v, 1.0f, 1.0f);
    TweenManager other;
    // Makes the second manager the installed one until the end of the test. Handles are looked up
    // in whichever manager is installed, so h must not match the tween in the same slot there.
    ScopedService<TweenManager> swap(&other);
    float w = 0;
    Tween::To(nullptr, &w, 1.0f, 1.0f);  // same slot index in the other pool
    EXPECT_FALSE(h.IsActive());
    h.Kill();
    EXPECT_EQ(other.ActiveCount(), 1);
}

}  // namespace
