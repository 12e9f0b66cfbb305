/*
 * Checks which animation events reach the receivers on an animated object, in which order and how
 * often. Each frame moves the animator's playback position, and the events passed on the way go to
 * the enabled receivers on the animator's own object. EventLog records their names, writing a
 * finished pass as "end:" plus the state name. When a looping pass ends, the event at its end
 * comes first, then the end report, then the event at the start of the next pass.
 */
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/anim/AnimationEventHandlers.h"

namespace anim_test {
namespace {

// A 1 s clip with events at its start, a quarter, three quarters and its end, played by a
// looping state "Beat" and a once-only state "Once".
struct AnimationEvents : AnimFixture {
    Animator* animator = nullptr;
    EventLog* events = nullptr;

    void SetUp() override {
        AnimFixture::SetUp();
        WriteTestClips();
        WriteClip(
            "e/Beats",
            R"({"length": 1, "curves": [{"path": "Arm", "position": [[0, [0,0,0]], [1, [1,0,0]]]}],
            "events": [{"time": 0, "name": "start"}, {"time": 0.25, "name": "a", "string": "left", "float": 1.5, "int": 7},
                       {"time": 0.75, "name": "b"}, {"time": 1, "name": "last"}]})");
        WriteController("e/Ctl", R"({"parameters": [{"name": "stop", "type": "bool"}],
            "layers": [{"name": "Base", "states": [
                {"name": "Beat", "clip": "e/Beats", "loop": true},
                {"name": "Once", "clip": "e/Beats", "loop": false},
                {"name": "Still", "clip": "t/A"}],
              "transitions": [{"from": "Beat", "to": "Still", "duration": 1,
                               "conditions": [{"parameter": "stop"}]}]}]})");
        animator = MakeRig("e/Ctl");
        // Added after the rig is built and still in time for "start", because events are delivered
        // during frames and not on creation.
        events = rig->AddComponent<EventLog>();
    }
};

TEST_F(AnimationEvents, EachEventFiresOncePerPassInSmallSteps) {
    // 0.125 is exact in binary, so eight steps land on 1.0 without rounding. Reaching the end
    // already opens the next pass, hence the second "start".
    Frames(0.125f, 8);  // exactly one pass
    EXPECT_EQ(events->heard,
              (std::vector<std::string>{"start", "a", "b", "last", "end:Beat", "start"}));
    const AnimationEvent& a = events->events[1];
    EXPECT_EQ(a.stringParameter, "left");
    EXPECT_FLOAT_EQ(a.floatParameter, 1.5f);
    EXPECT_EQ(a.intParameter, 7);
    EXPECT_FLOAT_EQ(a.time, 0.25f);
    EXPECT_FALSE(a.isClipEnd());
}

TEST_F(AnimationEvents, AStepThatJumpsOverEventsStillDeliversThemInOrder) {
    // From 0.8, a step of 0.5 leads to 1.3 and so passes the end, the new start and "a" at 1.25.
    // From 0.1, a step of 3 leads to 3.1 and passes each event three times.
    struct {
        const char* what;
        float first, second;
        std::vector<std::string> afterSecond;
    } cases[] = {
        {"over both middle events", 0.2f, 0.6f, {"a", "b"}},
        {"across the loop's end", 0.8f, 0.5f, {"last", "end:Beat", "start", "a"}},
        {"over three whole passes",
         0.1f,
         3.0f,
         {"a", "b", "last", "end:Beat", "start", "a", "b", "last", "end:Beat", "start", "a", "b",
          "last", "end:Beat", "start"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The explicit time restarts Beat from 0 although it is already playing; without it the
        // position of the previous case would carry over.
        animator->Play("Beat", 0, 0.0f);
        events->heard.clear();
        Frame(c.first);
        events->heard.clear();
        Frame(c.second);
        EXPECT_EQ(events->heard, c.afterSecond);
    }
}

TEST_F(AnimationEvents, AStateThatPlaysOnceReportsItsEndOnce) {
    animator->Play("Once");
    // 3 s on a 1 s clip. The normalized time goes on counting past 1, but neither the events nor
    // the end are reported again.
    Frames(0.3f, 10);
    EXPECT_EQ(events->heard, (std::vector<std::string>{"start", "a", "b", "last", "end:Once"}));
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo().normalizedTime, 2.9f);
}

TEST_F(AnimationEvents, AFrozenAnimatorPassesNoEvents) {
    Frame(0.1f);
    events->heard.clear();
    world.clock().timeScale = 0;
    Frames(0.5f, 4);
    EXPECT_TRUE(events->heard.empty());
    world.clock().timeScale = 1;
    // Playback stood still at 0.1, so this step covers 0.1 to 0.3 and passes "a" at 0.25 once.
    Frame(0.2f);
    EXPECT_EQ(events->heard, (std::vector<std::string>{"a"}));
}

TEST_F(AnimationEvents, TheStateBeingFadedOutKeepsReportingUntilTheFadeEnds) {
    Frame(0.5f);
    animator->SetBool("stop", true);
    Frame(0.1f);  // the fade to Still starts
    events->heard.clear();
    Frame(0.3f);  // Beat 0.9: still in the fade
    Frame(0.3f);  // Beat 1.2
    // Beat went from 0.6 to 1.2, passing 0.75 and the end, but not yet the next "a" at 1.25.
    EXPECT_EQ(events->heard, (std::vector<std::string>{"b", "last", "end:Beat", "start"}));
    Frame(0.4f);  // the fade ends; Beat's last step still counts
    EXPECT_FALSE(animator->IsInTransition());
    events->heard.clear();
    Frames(0.3f, 3);  // Beat is gone (it would pass "b", "last" and more)
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(events->heard.empty()) << events->heard.front();
}

// Answers "a" through a handler table and switches the animation from inside the event.
struct Dancer : Component, AnimationEventReceiver {
    int onA = 0;
    void OnA() {
        ++onA;
        GetComponent<Animator>()->Play("Still");
    }
    void OnAnimationEvent(const AnimationEvent& e) override {
        // One table serves all Dancers: it holds member function pointers, and Dispatch is given
        // the object to call them on.
        static const AnimationEventHandlers<Dancer> handlers{{"a", &Dancer::OnA}};
        handlers.Dispatch(*this, e);
    }
};

// Play is called while the events of a step are still being delivered, so the animator has to cope
// with its state changing at that point. Receivers on child objects and disabled ones hear
// nothing.
TEST_F(AnimationEvents, EveryEnabledReceiverOnTheObjectHearsAndMayChangeTheAnimation) {
    EventLog* second = rig->AddComponent<EventLog>();
    EventLog* disabled = rig->AddComponent<EventLog>();
    disabled->SetEnabled(false);
    EventLog* onChild = arm->gameObject()->AddComponent<EventLog>();
    Dancer* dancer = rig->AddComponent<Dancer>();
    Frame(0.3f);
    EXPECT_EQ(events->heard, (std::vector<std::string>{"start", "a"}));
    EXPECT_EQ(second->heard, events->heard);
    EXPECT_TRUE(disabled->heard.empty());
    EXPECT_TRUE(onChild->heard.empty());
    EXPECT_EQ(dancer->onA, 1);
    EXPECT_TRUE(animator->IsInState("Still"));
    Frame(0.5f);
    EXPECT_EQ(dancer->onA, 1);
}

struct Probe : Component {
    int hits = 0;
    void Hit() { ++hits; }
};

TEST_F(AnimationEvents, HandlerTablesMatchKeyedEventsByNameOnly) {
    Probe& probe = *rig->AddComponent<Probe>();
    AnimationEventHandlers<Probe> handlers{{"Beat", &Probe::Hit}};
    AnimationEvent keyed;
    keyed.name = "Beat";
    // Same name, but the kind marks it as the end of a clip. A state that shares its name with an
    // event must not set off that event's handler.
    AnimationEvent end = keyed;
    end.kind = AnimationEventKind::ClipEnd;
    AnimationEvent other;
    other.name = "Other";
    EXPECT_TRUE(handlers.Dispatch(probe, keyed));
    EXPECT_FALSE(handlers.Dispatch(probe, end));
    EXPECT_FALSE(handlers.Dispatch(probe, other));
    EXPECT_EQ(probe.hits, 1);
}

TEST_F(AnimationEvents, EventsNobodyListensToWarnOnce) {
    world.Destroy(events);
    // Destroy only marks the component; it has to be flushed before the frames run, or the log
    // could still be listening.
    world.FlushDestroyed();
    // Several passes with many events and no receiver; only the first event, "start", is named in
    // the warning.
    Frames(0.3f, 10);
    EXPECT_EQ(log.Count("has no AnimationEventReceiver"), 1) << LogText();
    EXPECT_TRUE(log.Contains("animation event \"start\"")) << LogText();
}

}  // namespace
}  // namespace anim_test
