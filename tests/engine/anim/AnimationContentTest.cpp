/*
 * Runs animators on missing, broken and slightly wrong content and checks both what is logged and
 * what still moves, then loads real prefabs. Most tests write JSON clips and controllers, build a
 * rig on them with MakeRig, step frames, and read the captured log and the bone transforms. Exact
 * log counts matter throughout, because a content mistake is met again on every frame or by every
 * animator and must still be reported once.
 */
#include <gtest/gtest.h>

#include "AnimFixture.h"

namespace anim_test {
namespace {

using AnimationContent = AnimFixture;

TEST_F(AnimationContent, AMissingControllerLogsOneLineForEveryoneAndAnimatesNothing) {
    Animator* a = MakeRig("t/Nope");
    // The fixture's arm follows the newest rig, so the first one is kept before the second MakeRig
    // replaces it.
    Transform* firstArm = arm;
    Animator* b = MakeRig("t/Nope");
    firstArm->SetLocalPosition({3, 0, 0});
    // Two animators, five kinds of call and ten frames all run into the same missing controller,
    // and together they may log one line.
    for (int i = 0; i < 10; ++i) {
        a->SetBool("IsRun", true);
        b->SetTrigger("go");
        a->Play("Run");
        a->CrossFade("Run", 0.2f);
        a->SetLayerWeight(1, 1);
        Frame(0.1f);
    }
    EXPECT_EQ(log.Lines().size(), 1u) << LogText();
    EXPECT_TRUE(log.Contains("no animator controller \"t/Nope\"")) << LogText();
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(a->GetCurrentStateName().empty());
    EXPECT_EQ(a->layerCount(), 0);
    // There is no controller to declare the parameter, so the value set in every round is not
    // stored.
    EXPECT_FALSE(a->GetBool("IsRun"));
    // The bone keeps the value given by hand: an animator with nothing to play must not write a
    // rest pose either.
    EXPECT_FLOAT_EQ(firstArm->localPosition().x, 3);
}

TEST_F(AnimationContent, AnAnimatorWithoutAControllerSaysSoOnce) {
    Animator* a = MakeRig("");
    // The setter and the update both meet the missing controller in each round, so the message has
    // to be held back after the first time.
    for (int i = 0; i < 3; ++i) {
        a->SetFloat("speed", 1);
        Frame(0.1f);
    }
    EXPECT_EQ(log.Count("has no controller"), 1) << LogText();
}

TEST_F(AnimationContent, AMissingClipLogsOneLineAndTheOtherStatesStillPlay) {
    WriteTestClips();
    // Two controllers share this text, which shows that a missing clip is reported once per clip
    // and not once per controller using it.
    const char* json = R"({"layers": [{"name": "Base", "states": [
        {"name": "Idle", "clip": "t/Gone"}, {"name": "Run", "clip": "t/B"}]}]})";
    WriteController("t/One", json);
    WriteController("t/Two", json);
    Animator* a = MakeRig("t/One");
    Frames(0.1f, 3);
    EXPECT_TRUE(a->IsInState("Idle"));  // plays nothing, lasts a second
    a->Play("Run");
    Frame(0.1f);
    // The clip of Run holds the arm at x 10, so the missing clip of its neighbour does no harm to
    // this state.
    EXPECT_FLOAT_EQ(arm->localPosition().x, 10);
    MakeRig("t/Two");
    Frames(0.1f, 3);
    EXPECT_EQ(log.Count("t/Gone"), 1) << LogText();
    EXPECT_TRUE(log.Contains("no animation clip \"t/Gone\"")) << LogText();
}

TEST_F(AnimationContent, BrokenControllersAreRefusedWithOneErrorNamingTheFault) {
    struct {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"layers": [ )", "not JSON"},
        {R"({"parameters": []})", "needs \"layers\""},
        {R"({"layers": [{"name": "Base", "states": []}]})", "at least one state"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
         "unknown state \"B\""},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "p"}]}]}]})",
         "undeclared parameter \"p\""},
        {R"({"parameters": [{"name": "p", "type": "float"}], "layers": [{"name": "Base", "states": [{"name": "A"}],
             "transitions": [{"from": "Any State", "to": "A", "conditions": [{"parameter": "p", "mode": "true"}]}]}]})",
         "does not suit parameter \"p\""},
        {R"({"parameters": [{"name": "p", "type": "string"}], "layers": []})",
         "not bool, float, int or trigger"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "A"}]}]})",
         "declared twice"},
    };
    int number = 0;
    for (auto& c : cases) {
        // Every case gets a path of its own, so a controller remembered from an earlier case
        // cannot answer for this one.
        std::string path = "bad/C" + std::to_string(++number);
        WriteController(path, c.json);
        // Cleared before the rig is made, so the count of one covers this case alone, including
        // anything logged while loading.
        log.Clear();
        Animator* a = MakeRig(path);
        Frame(0.1f);
        EXPECT_EQ(log.Lines().size(), 1u) << c.json << "\n" << LogText();
        EXPECT_TRUE(log.Contains("animator controller \"" + path + "\" is not valid")) << LogText();
        EXPECT_TRUE(log.Contains(c.reason)) << c.reason << "\n" << LogText();
        // A faulty controller is refused as a whole; no part of it is left running.
        EXPECT_EQ(a->runtimeController(), nullptr);
    }
}

TEST_F(AnimationContent, SlipsThatLeaveAUsableControllerAreWarnedAbout) {
    WriteTestClips();
    // "exittime" differs from "exitTime" only in case, so it is an unknown key and the transition
    // has no exit time. With no conditions either, it could never be decided and is dropped, which
    // gives the second warning.
    WriteController("t/Slips",
                    R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": "t/A"},
        {"name": "B", "clip": "t/B"}],
        "transitions": [{"from": "A", "to": "B", "exittime": 0.5}]}]})");
    Animator* a = MakeRig("t/Slips");
    // Two seconds in all, far beyond 0.5, so staying in A shows that the transition is really
    // gone.
    Frames(0.5f, 4);
    EXPECT_TRUE(log.Contains("unknown key \"exittime\"")) << LogText();
    EXPECT_TRUE(log.Contains("neither conditions nor an exit time (dropped)")) << LogText();
    EXPECT_TRUE(a->IsInState("A"));
}

TEST_F(AnimationContent, BonesMissingFromTheHierarchyAreSkippedWithOneWarning) {
    // Of these three paths the rig has only Arm; Arm/Finger and Leg lead nowhere, and must not
    // stop Arm from being animated.
    WriteClip("t/Body", R"({"length": 1, "curves": [{"path": "Arm", "position": [[0, [2, 0, 0]]]},
        {"path": "Arm/Finger", "position": [[0, [9, 0, 0]]]}, {"path": "Leg", "position": [[0, [9, 0, 0]]]}]})");
    WriteController(
        "t/Body",
        R"({"layers": [{"name": "Base", "states": [{"name": "Pose", "clip": "t/Body"}]}]})");
    Animator* a = MakeRig("t/Body");
    Frames(0.1f, 5);
    // Each Rebind looks the bones up again and misses the same two, yet the warning must not be
    // repeated.
    a->Rebind();
    a->Rebind();
    Frames(0.1f, 5);
    EXPECT_EQ(log.Count("bones not found"), 1) << LogText();
    EXPECT_TRUE(log.Contains("\"Arm/Finger\", \"Leg\"")) << LogText();
    EXPECT_FLOAT_EQ(arm->localPosition().x, 2);

    // A bone that turns up later is found by Rebind.
    Transform* leg = &world.NewGameObject("Leg", &rig->transform())->transform();
    a->Rebind();
    Frame(0.1f);
    EXPECT_FLOAT_EQ(leg->localPosition().x, 9);
}

TEST_F(AnimationContent, TheShowcaseArmWavesFromItsJsonContent) {
    // Switches from the files written by the tests to the content directory set by the build.
    UseContentRoot(PD_TEST_CONTENT_DIR);
    GameObject* prefab = resources->LoadPrefab("showcase/anim/WavingArm");
    ASSERT_TRUE(prefab);
    // This local arm is a game object and hides the fixture's arm, which is a Transform.
    GameObject* arm = world.Instantiate(prefab);
    auto* animator = arm->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    auto* heard = arm->AddComponent<EventLog>();
    Transform* shoulder = arm->transform().Find("Shoulder");
    Transform* hand = arm->transform().Find("Shoulder/Elbow/Hand");
    ASSERT_TRUE(shoulder && hand);

    Frame(0.05f);
    EXPECT_TRUE(animator->IsInState("Rest"));
    EXPECT_NEAR(ZDegrees(shoulder->localRotation()), -75, 1e-3f);

    animator->SetBool("IsWaving", true);
    // 0.35 s, enough for the step that starts the transition and the whole fade after it.
    Frames(0.05f, 7);  // the 0.25 s fade
    EXPECT_TRUE(animator->IsInState("Wave"));
    // Drops what was heard during the fade, so the count below covers only the next 40 x 0.05 = 2
    // s.
    heard->heard.clear();
    Frames(0.05f, 40);
    EXPECT_EQ(heard->Count("WaveTop"), 2);
    EXPECT_GT(ZDegrees(shoulder->localRotation()), 60);

    // Both changes land before the same frame. Greet must win over the plain return to Rest.
    animator->SetBool("IsWaving", false);
    animator->SetTrigger("greet");
    Frame(0.05f);
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo().IsName("Greet"));
    // 1.5 s is enough for Greet to play through, report its end once and fade back to Rest.
    Frames(0.05f, 30);
    EXPECT_TRUE(animator->IsInState("Rest"));
    EXPECT_EQ(heard->Count("end:Greet"), 1);
    EXPECT_FALSE(animator->GetTrigger("greet"));

    // The layer is found by name, so its position in the controller may change.
    animator->SetLayerWeight(animator->GetLayerIndex("Hand"), 1);
    Frames(0.05f, 12);
    EXPECT_NEAR(hand->localScale().x, 1.2f, 1e-4f);
    EXPECT_NEAR(ZDegrees(hand->localRotation()), 40, 1e-3f);
    // Covers everything since loading: the shipped content must not cause a single warning.
    EXPECT_TRUE(log.Lines().empty()) << LogText();
}

}  // namespace
}  // namespace anim_test

namespace anim_test {
namespace {

TEST_F(AnimationContent, PrefabsSetTheAnimationComponentsFields) {
    Write("props/Chest.json", R"({"name": "Chest", "components": [
        {"type": "Animator", "fields": {"controller": "props/Chest", "speed": 1.5,
            "updateMode": "unscaledTime", "keepAnimatorStateOnDisable": true, "leftHandBone": "Grip"}},
        {"type": "LegacyAnimation", "fields": {"clips": ["props/Lid", "props/Shake"], "clip": "Shake",
            "playAutomatically": false, "wrapMode": "loop", "updateMode": "normal"}}]})");
    // The fields are read from the loaded prefab itself, without making an instance in the world.
    GameObject* chest = resources->LoadPrefab("props/Chest");
    ASSERT_TRUE(chest);
    auto* animator = chest->GetComponent<Animator>();
    auto* legacy = chest->GetComponent<LegacyAnimation>();
    ASSERT_TRUE(animator && legacy);
    EXPECT_EQ(animator->controller, "props/Chest");
    EXPECT_FLOAT_EQ(animator->speed, 1.5f);
    EXPECT_EQ(animator->updateMode, AnimatorUpdateMode::UnscaledTime);
    EXPECT_TRUE(animator->keepAnimatorStateOnDisable);
    EXPECT_EQ(animator->leftHandBone, "Grip");
    EXPECT_EQ(legacy->clips, (std::vector<std::string>{"props/Lid", "props/Shake"}));
    EXPECT_EQ(legacy->clip, "Shake");
    EXPECT_FALSE(legacy->playAutomatically);
    EXPECT_EQ(legacy->wrapMode, WrapMode::Loop);

    Write("props/Odd.json", R"({"name": "Odd", "components": [
        {"type": "LegacyAnimation", "fields": {"wrapMode": "bounce"}}]})");
    // Leaves only messages about the odd prefab in the log.
    log.Clear();
    GameObject* odd = resources->LoadPrefab("props/Odd");
    ASSERT_TRUE(odd);
    // An unknown enum name does not fail the prefab: the component is still created, the field
    // keeps its default, and the log names the field.
    EXPECT_EQ(odd->GetComponent<LegacyAnimation>()->wrapMode, WrapMode::Default);
    EXPECT_TRUE(log.Contains("wrapMode")) << LogText();
}

}  // namespace
}  // namespace anim_test
