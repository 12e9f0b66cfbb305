/*
 * Drives an animator's state machine through parameters, code calls and time, and checks which
 * state it is in and what the arm shows. MakeMachine builds a one-layer controller from JSON
 * fragments for parameters, states and transitions, and the first state listed is where it starts.
 * The main clips hold the arm at a fixed x, 0 for t/A, 10 for t/B and 20 for t/C, so a position
 * also tells the state or the progress of a fade; t/Ramp moves x from 0 to 1 in a second, so there
 * x equals the normalized time. A transition is decided at the end of a step, so its target starts
 * at time 0 in that frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AnimFixture.h"

namespace anim_test {
namespace {

using AnimatorStateMachine = AnimFixture;

// Pasted between the brackets of a states list, so it must stay a bare sequence of objects without
// brackets of its own.
const char* kTwoStates = R"({"name": "Idle", "clip": "t/A"}, {"name": "Run", "clip": "t/B"})";

// One condition on one parameter. The declared default must leave the condition unmet, because the
// machine is expected to stay in Idle for a frame before set is called.
struct ConditionCase {
    const char* what;
    const char* parameter;  // the declaration
    const char* condition;
    std::function<void(Animator&)> set;
    bool moves;
};

// Greater and less are strict: 0.5 against a threshold of 0.5 fires neither. A condition without a
// mode asks for a bool to be true or a trigger to be set.
TEST_F(AnimatorStateMachine, ConditionsDecideWhetherATransitionFires) {
    const ConditionCase cases[] = {
        {"bool true, set", R"({"name": "p", "type": "bool"})",
         R"({"parameter": "p", "mode": "true"})", [](Animator& a) { a.SetBool("p", true); }, true},
        {"bool true, unset", R"({"name": "p", "type": "bool"})", R"({"parameter": "p"})",
         [](Animator&) {}, false},
        {"bool false, cleared", R"({"name": "p", "type": "bool", "default": true})",
         R"({"parameter": "p", "mode": "false"})", [](Animator& a) { a.SetBool("p", false); },
         true},
        {"bool false, still set", R"({"name": "p", "type": "bool", "default": true})",
         R"({"parameter": "p", "mode": "false"})", [](Animator&) {}, false},
        {"float greater, above", R"({"name": "p", "type": "float"})",
         R"({"parameter": "p", "mode": "greater", "value": 0.5})",
         [](Animator& a) { a.SetFloat("p", 0.6f); }, true},
        {"float greater, at the threshold", R"({"name": "p", "type": "float"})",
         R"({"parameter": "p", "mode": "greater", "value": 0.5})",
         [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
        {"float less, below", R"({"name": "p", "type": "float", "default": 1})",
         R"({"parameter": "p", "mode": "less", "value": 0.5})",
         [](Animator& a) { a.SetFloat("p", 0.4f); }, true},
        {"float less, at the threshold", R"({"name": "p", "type": "float", "default": 1})",
         R"({"parameter": "p", "mode": "less", "value": 0.5})",
         [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
        {"int equals, equal", R"({"name": "p", "type": "int"})",
         R"({"parameter": "p", "mode": "equals", "value": 2})",
         [](Animator& a) { a.SetInteger("p", 2); }, true},
        {"int equals, other", R"({"name": "p", "type": "int"})",
         R"({"parameter": "p", "mode": "equals", "value": 2})",
         [](Animator& a) { a.SetInteger("p", 3); }, false},
        {"int notEquals, other", R"({"name": "p", "type": "int", "default": 2})",
         R"({"parameter": "p", "mode": "notEquals", "value": 2})",
         [](Animator& a) { a.SetInteger("p", 1); }, true},
        {"int greater, above", R"({"name": "p", "type": "int"})",
         R"({"parameter": "p", "mode": "greater", "value": 1})",
         [](Animator& a) { a.SetInteger("p", 2); }, true},
        {"trigger, set", R"({"name": "p", "type": "trigger"})", R"({"parameter": "p"})",
         [](Animator& a) { a.SetTrigger("p"); }, true},
        {"trigger, set and reset", R"({"name": "p", "type": "trigger"})", R"({"parameter": "p"})",
         [](Animator& a) {
             // Both calls come before the next step, so the machine never gets to see the trigger.
             a.SetTrigger("p");
             a.ResetTrigger("p");
         },
         false},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case has no rig yet. Later ones remove the old rig before the library is
        // cleared, so no animator is left on the old controller.
        if (rig) world.DestroyImmediate(rig);
        library->Clear();  // each case rewrites the controller
        Animator* a = MakeMachine(
            c.parameter, kTwoStates,
            std::string(R"({"from": "Idle", "to": "Run", "conditions": [)") + c.condition + "]}");
        // One frame on defaults alone, so that a move afterwards can only come from the call to
        // set.
        Frame(0.1f);
        EXPECT_TRUE(a->IsInState("Idle"));
        c.set(*a);
        Frame(0.1f);
        EXPECT_EQ(a->IsInState("Run"), c.moves) << a->GetCurrentStateName();
        // These transitions have no duration, so the new state's pose is shown in the very frame
        // that fires.
        EXPECT_NEAR(arm->localPosition().x, c.moves ? 10.0f : 0.0f, 1e-5f);
    }
    // Checked once for all cases: correct use of every parameter type stays silent.
    EXPECT_FALSE(log.Contains("Animator")) << LogText();
}

TEST_F(AnimatorStateMachine, ATriggerIsConsumedByTheTransitionThatUsesIt) {
    // Both directions listen to the same trigger: a trigger that stayed set would bounce
    // the machine back at once.
    Animator* a = MakeMachine(R"({"name": "go", "type": "trigger"})", kTwoStates,
                              R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "go"}]},
                                 {"from": "Run", "to": "Idle", "conditions": [{"parameter": "go"}]})");
    a->SetTrigger("go");
    Frame(0.1f);
    EXPECT_TRUE(a->IsInState("Run"));
    EXPECT_FALSE(a->GetTrigger("go"));
    // With the trigger spent, more frames change nothing; going back takes a new one.
    Frames(0.1f, 5);
    EXPECT_TRUE(a->IsInState("Run"));
    a->SetTrigger("go");
    Frame(0.1f);
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorStateMachine, ATriggerWaitsUntilATransitionCanUseIt) {
    Animator* a = MakeMachine(
        R"({"name": "go", "type": "trigger"}, {"name": "ready", "type": "bool"})", kTwoStates,
        R"({"from": "Idle", "to": "Run",
                                  "conditions": [{"parameter": "ready"}, {"parameter": "go"}]})");
    // All conditions must hold together. While ready is false the trigger is looked at but not
    // spent; it is cleared when the transition fires, so it can be set well ahead of time.
    a->SetTrigger("go");
    Frames(0.1f, 3);
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_TRUE(a->GetTrigger("go"));
    a->SetBool("ready", true);
    Frame(0.1f);
    EXPECT_TRUE(a->IsInState("Run"));
    EXPECT_FALSE(a->GetTrigger("go"));
}

TEST_F(AnimatorStateMachine, ExitTimeWaitsForTheSourceToReachIt) {
    // The transition has no conditions, so time alone decides. Ramp lasts 1 s, which makes each
    // 0.25 s step a quarter of it, and the third lands exactly on 0.75: reaching the exit time is
    // enough, without passing it.
    Animator* a =
        MakeMachine("", R"({"name": "Idle", "clip": "t/Ramp"}, {"name": "Run", "clip": "t/B"})",
                    R"({"from": "Idle", "to": "Run", "exitTime": 0.75})");
    Frames(0.25f, 2);
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-5f);
    Frame(0.25f);
    EXPECT_TRUE(a->IsInState("Run"));
}

TEST_F(AnimatorStateMachine, ExitTimeBelowOneComesRoundEveryLoop) {
    // The bool comes too late for the first pass's exit point; the second pass takes it.
    Animator* a = MakeMachine(
        R"({"name": "p", "type": "bool"})",
        R"({"name": "Idle", "clip": "t/Loop"}, {"name": "Run", "clip": "t/B"})",
        R"({"from": "Idle", "to": "Run", "exitTime": 0.5, "conditions": [{"parameter": "p"}]})");
    Frames(0.25f, 3);  // 0.75: past the first exit point
    a->SetBool("p", true);
    // The bool is true and 0.75 is beyond 0.5, yet nothing fires. An exit time below 1 is a point
    // that a step must pass, not a minimum, and after 0.5 the next one is at 1.5.
    Frame(0.25f);  // 1.0
    Frame(0.25f);  // 1.25
    EXPECT_TRUE(a->IsInState("Idle"));
    Frame(0.25f);  // 1.5
    EXPECT_TRUE(a->IsInState("Run"));
}

TEST_F(AnimatorStateMachine, AnyStateTransitionsLeaveEveryStateButNotReenterTheirTarget) {
    Animator* a =
        MakeMachine(R"({"name": "hit", "type": "trigger"}, {"name": "run", "type": "bool"})",
                    R"({"name": "Idle", "clip": "t/A"}, {"name": "Run", "clip": "t/B"},
                                 {"name": "Hit", "clip": "t/Ramp"})",
                    R"({"from": "Any State", "to": "Hit", "conditions": [{"parameter": "hit"}]},
                                 {"from": "Idle", "to": "Run", "conditions": [{"parameter": "run"}]},
                                 {"from": "Hit", "to": "Idle", "exitTime": 1})");
    // From here on the test follows one machine through several changes, so each part depends on
    // the state and time left by the one before.
    a->SetTrigger("hit");
    Frame(0.1f);
    EXPECT_TRUE(a->IsInState("Hit"));
    Frame(0.5f);
    // A second hit while in Hit does not restart it.
    a->SetTrigger("hit");
    Frame(0.1f);
    EXPECT_TRUE(a->IsInState("Hit"));
    // 0.5 + 0.1. Had the second hit restarted the state, this would be back at 0.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.6f, 1e-5f);
    Frame(0.5f);  // past its end: back to Idle, and the waiting trigger fires again
    // Idle is left at once, since the trigger set during Hit was kept and no longer points at the
    // current state.
    Frame(0.1f);
    EXPECT_TRUE(a->IsInState("Hit"));
    // Hit runs exactly to its end and returns to Idle, this time with no trigger waiting.
    Frame(1.0f);
    a->SetBool("run", true);
    Frames(0.1f, 2);
    EXPECT_TRUE(a->IsInState("Run"));
    // The same transition leaves Run as well, although it was only declared for Any State.
    a->SetTrigger("hit");
    Frame(0.1f);
    EXPECT_TRUE(a->IsInState("Hit"));
}

TEST_F(AnimatorStateMachine, AnyStateMayRestartItsTargetWhenAllowed) {
    Animator* a = MakeMachine(R"({"name": "again", "type": "bool", "default": true})",
                              R"({"name": "Idle", "clip": "t/Ramp"})",
                              R"({"from": "Any State", "to": "Idle", "canTransitionToSelf": true,
                                  "conditions": [{"parameter": "again"}]})");
    // The bool is not spent like a trigger, so every step enters Idle again and the time is 0
    // after three steps instead of 0.75.
    Frames(0.25f, 3);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f, 1e-5f);
}

TEST_F(AnimatorStateMachine, ACrossFadeBlendsThePosesByItsProgress) {
    Animator* a = MakeMachine(
        R"({"name": "run", "type": "bool"})", kTwoStates,
        R"({"from": "Idle", "to": "Run", "duration": 1.0, "conditions": [{"parameter": "run"}]})");
    Frame(0.1f);
    a->SetBool("run", true);
    Frame(0.1f);  // the fade starts at the end of this step
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo().IsName("Run"));
    // At progress 0 the pose is still entirely Idle's, although Run is already the next state.
    EXPECT_NEAR(arm->localPosition().x, 0.0f, 1e-5f);
    // Half of the 1 s fade has passed: 0.5 x 0 + 0.5 x 10 = 5. The next quarter brings it to 7.5.
    Frame(0.5f);
    EXPECT_NEAR(arm->localPosition().x, 5.0f, 1e-4f);
    Frame(0.25f);
    EXPECT_NEAR(arm->localPosition().x, 7.5f, 1e-4f);
    Frame(0.25f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_TRUE(a->IsInState("Run"));
    EXPECT_NEAR(arm->localPosition().x, 10.0f, 1e-5f);
    // Without a fade there is no next state, and its info comes back with an empty name instead of
    // the last target.
    EXPECT_TRUE(a->GetNextAnimatorStateInfo().name.empty());
}

TEST_F(AnimatorStateMachine, CrossFadeByCodeAndAnInterruptionFadeFromTheShownPose) {
    Animator* a =
        MakeMachine("", R"({"name": "Idle", "clip": "t/A"}, {"name": "Run", "clip": "t/B"},
                                     {"name": "Jump", "clip": "t/C"})",
                    "");
    Frame(0.1f);
    // A fade started by code begins at the call, not at the end of a step, so the following 0.5 s
    // already counts as half of it.
    a->CrossFade("Run", 1.0f);
    Frame(0.5f);
    EXPECT_NEAR(arm->localPosition().x, 5.0f, 1e-4f);
    // Interrupts the first fade halfway. The pose shown at that moment, x 5, is frozen as the new
    // starting point so the arm does not jump: 5 + 0.5 x (20 - 5) = 12.5, where fading from Run's
    // pose would give 15.
    a->CrossFade("Jump", 1.0f);
    Frame(0.5f);  // halfway from the frozen 5 to 20
    EXPECT_NEAR(arm->localPosition().x, 12.5f, 1e-4f);
    Frame(0.5f);
    EXPECT_TRUE(a->IsInState("Jump"));
    EXPECT_NEAR(arm->localPosition().x, 20.0f, 1e-5f);
}

TEST_F(AnimatorStateMachine, PlayJumpsAndKeepsAStateThatAlreadyPlays) {
    Animator* a = MakeMachine(
        "", R"({"name": "Idle", "clip": "t/A"}, {"name": "Ramp", "clip": "t/Ramp"})", "");
    a->Play("Ramp");
    // Play switches the state at once, before any frame has run.
    EXPECT_TRUE(a->IsInState("Ramp"));
    Frame(0.25f);
    EXPECT_NEAR(arm->localPosition().x, 0.25f, 1e-5f);
    a->Play("Ramp");  // already playing: goes on
    Frame(0.25f);
    EXPECT_NEAR(arm->localPosition().x, 0.5f, 1e-5f);
    a->Play("Ramp", 0, 0.1f);  // an explicit time restarts there
    // 0.1 + 0.25 = 0.35, counted from the explicit time and not from the 0.5 reached before.
    Frame(0.25f);
    EXPECT_NEAR(arm->localPosition().x, 0.35f, 1e-5f);
    a->CrossFade("Ramp", 0.5f);  // already playing: nothing to fade
    EXPECT_FALSE(a->IsInTransition());
    // An unknown state name warns once however often it is asked for, and leaves the playing state
    // alone.
    a->Play("Nowhere");
    a->Play("Nowhere");
    EXPECT_EQ(log.Count("no state \"Nowhere\""), 1) << LogText();
    EXPECT_TRUE(a->IsInState("Ramp"));
}

TEST_F(AnimatorStateMachine, StateSpeedAndItsParameterScaleTime) {
    Animator* a = MakeMachine(
        R"({"name": "mul", "type": "float", "default": 2})",
        R"({"name": "Ramp", "clip": "t/Ramp", "speed": 0.5, "speedParameter": "mul"})", "");
    a->speed = 0.5f;
    Frame(0.5f);  // 0.5 s x animator 0.5 x state 0.5 x parameter 2
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-5f);
    // The reported speed is the state's 0.5 times the parameter's 2. The animator's own speed
    // slows playback but is not part of it.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().speed, 1.0f, 1e-6f);
    // The length is that of the clip, not stretched by any of the speeds.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().length, 1.0f, 1e-6f);
}

TEST_F(AnimatorStateMachine, TimeScaleZeroFreezesAScaledAnimatorButNotAnUnscaledOne) {
    Animator* a =
        MakeMachine(R"({"name": "run", "type": "bool"})",
                    R"({"name": "Idle", "clip": "t/Ramp"}, {"name": "Run", "clip": "t/B"})",
                    R"({"from": "Idle", "to": "Run", "exitTime": 0.5})");
    Frame(0.25f);
    unsigned version = arm->version();
    world.clock().timeScale = 0;
    // Two seconds of frames, enough to pass the exit time at 0.5 if the animator followed real
    // time.
    Frames(0.25f, 8);
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-5f);
    EXPECT_EQ(arm->version(), version);  // frozen bones are not even rewritten
    // The time scale is still 0, but this mode ignores it: 0.25 + 0.25 reaches the exit time.
    a->updateMode = AnimatorUpdateMode::UnscaledTime;
    Frame(0.25f);
    EXPECT_TRUE(a->IsInState("Run"));
}

TEST_F(AnimatorStateMachine, ReenablingStartsOverUnlessTheStateIsKept) {
    Animator* a =
        MakeMachine(R"({"name": "run", "type": "bool"})", kTwoStates,
                    R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "run"}]})");
    a->SetBool("run", true);
    Frame(0.1f);
    ASSERT_TRUE(a->IsInState("Run"));
    // No frame runs between the two calls or before the checks, so the toggling alone must reset
    // both the state and the parameters.
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_TRUE(a->IsInState("Idle"));
    EXPECT_FALSE(a->GetBool("run"));

    // The same toggling again, now with the flag set, and with frames in between during which
    // nothing may advance.
    a->keepAnimatorStateOnDisable = true;
    a->SetBool("run", true);
    Frame(0.1f);
    a->SetEnabled(false);
    Frames(0.1f, 3);  // a disabled animator does not move
    a->SetEnabled(true);
    EXPECT_TRUE(a->IsInState("Run"));
    EXPECT_TRUE(a->GetBool("run"));
}

TEST_F(AnimatorStateMachine, ParameterMistakesWarnOncePerName) {
    Animator* a = MakeMachine(R"({"name": "speed", "type": "float"})", kTwoStates, "");
    // Setting an undeclared name and using the wrong setter are two separate mistakes. Each is
    // repeated five times and may log one line.
    for (int i = 0; i < 5; ++i) {
        a->SetBool("IsRun", true);
        a->SetBool("speed", true);
        Frame(0.1f);
    }
    EXPECT_EQ(log.Count("no parameter \"IsRun\""), 1) << LogText();
    EXPECT_EQ(log.Count("parameter \"speed\" is a float, not a bool"), 1) << LogText();
    // A call of the wrong type must not convert and store its value: true does not become 1.
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0.0f);
    int id = a->GetParameterId("speed");
    // Setting by id writes the same value that is read by name.
    a->SetFloat(id, 3.0f);
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 3.0f);
}

// The fields set on the component, such as controller and speed, go over to the copy. Its playing
// state and parameter values do not, although the original is already in Run when copied.
TEST_F(AnimatorStateMachine, ACopyStartsFromTheControllerDefaults) {
    Animator* a =
        MakeMachine(R"({"name": "run", "type": "bool"})", kTwoStates,
                    R"({"from": "Idle", "to": "Run", "conditions": [{"parameter": "run"}]})");
    a->SetBool("run", true);
    a->speed = 2;
    Frame(0.1f);
    GameObject* copy = world.Instantiate(rig);
    Animator* b = copy->GetComponent<Animator>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->controller, "t/Ctl");
    EXPECT_FLOAT_EQ(b->speed, 2);
    EXPECT_TRUE(b->IsInState("Idle"));
    EXPECT_FALSE(b->GetBool("run"));
    Frame(0.1f);
    // The copy animates its own bones, not the original's.
    EXPECT_NEAR(copy->transform().Find("Arm")->localPosition().x, 0.0f, 1e-5f);
    // The fixture's arm still belongs to the original, since the copy was not made by MakeRig. The
    // original stays in Run while the copy plays Idle.
    EXPECT_NEAR(arm->localPosition().x, 10.0f, 1e-5f);
}

}  // namespace
}  // namespace anim_test
