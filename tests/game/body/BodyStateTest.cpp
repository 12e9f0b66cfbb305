// The body's animation state: which animator bool each rider event switches, what the
// clip ends lead to, the hand swings on their layers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BodyFixture.h"
#include "game/presentation/QualityManager.h"

namespace body_test {
namespace {

using game::PersonAnimatorState;
using State = game::PersonAnimatorState;

// A rider that counts the boosts its body's push-off clips ask for.
class CountingPerson : public game::Person {
public:
    int slowBoosts = 0;
    void SlowBoost() override { ++slowBoosts; }
};

// Gives each test a body that has just been through Init. Most tests call the body's methods
// directly and run few or no frames, so that the clips' own events do not interfere;
// BodyClipsTest.cpp covers the path through the clips.
struct BodyState : BodyFixture {
    CountingPerson* rider = nullptr;
    game::PersonEntity* body = nullptr;
    engine::Animator* animator = nullptr;

    void SetUp() override {
        BodyFixture::SetUp();
        body = SpawnBody<CountingPerson>({0, 0, 0}, &rider);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use `body` and
        // `animator` without checking them again.
        ASSERT_NE(body, nullptr);
        animator = body->mAnimator.Get();
        ASSERT_NE(animator, nullptr);
        body->Init(rider);
    }
    // Every state bool that is on, as one text ("IsRun" or "IsRun,IsIdle").
    std::string OnBools() const {
        // Names come out in table order (states, flips, landings), not in the order they were
        // switched on. Comparing the whole text with a single name therefore also proves that
        // every other bool in the three tables is off.
        std::string out;
        auto add = [&](const std::string& name) {
            if (!name.empty() && animator->GetBool(name)) out += (out.empty() ? "" : ",") + name;
        };
        for (const std::string& p : body->animatorStatePara) add(p);
        for (const std::string& p : body->flipAnimaPara) add(p);
        for (const std::string& p : body->fallGroundAnimaPara) add(p);
        return out;
    }
    // Goes through ChangeAnimatorState, which sets the state directly; ChangeToAnimatorState may
    // refuse, as it does during the start clip. The ASSERT ends only this helper, not the test
    // that called it.
    void Put(State s) {
        body->ChangeAnimatorState(s);
        ASSERT_EQ(body->GetCurrAnimatorState(), s);
    }
};

TEST_F(BodyState, InitStandsReadyWithHandAndTurnLayersOff) {
    EXPECT_EQ(body->GetCurrAnimatorState(), State::Ready);
    EXPECT_EQ(OnBools(), "IsReady");
    for (int layer = 1; layer <= 6; ++layer) EXPECT_EQ(animator->GetLayerWeight(layer), 0) << layer;
    EXPECT_FALSE(body->isPlayHandAnima);
    Seconds(0.3f);
    EXPECT_TRUE(animator->IsInState("ready"));

    // A body reused after a run forgets the state it showed.
    Put(State::Run);
    body->isCelebrate = true;
    // The second Init has to clear the Run bool and the celebration flag left from the previous
    // use, not just set IsReady.
    body->Init(rider);
    EXPECT_EQ(OnBools(), "IsReady");
    EXPECT_FALSE(body->isCelebrate);
}

TEST_F(BodyState, EachRiderEventSwitchesItsStateBool) {
    struct Case {
        State state;
        const char* bool_;
        const char* animatorState;  // "" when the state plays by its trigger or a drawn variant
    };
    const Case cases[] = {
        {State::Ready, "IsReady", "ready"},
        {State::StartRun, "IsStartRun", "startRun"},
        {State::Complete, "IsComplete", "complete"},
        {State::Idle, "IsIdle", "idle"},
        {State::Run, "IsRun", "run"},
        {State::Flip_Normal, "IsNormalFlip", "flipNormal"},
        {State::FallGround, "IsFallGround", "fallGround"},
        {State::Celebrate01, "IsCelebrate1", "celebrate1"},
        {State::Celebrate02, "IsCelebrate2", "celebrate2"},
        {State::Celebrate03, "IsCelebrate3", "celebrate3"},
        {State::Celebrate04, "IsCelebrate4", "celebrate4"},
        {State::Celebrate05, "IsCelebrate5", "celebrate5"},
        {State::StartRun0, "IsStartRun 0", "startRun0"},
        {State::StartRun1, "IsStartRun 1", "startRun1"},
        {State::BeHit01, "isHit01", "hit01"},
        {State::BeHit02, "isHit02", "hit02"},
        {State::BeHit03, "isHit03", "hit03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bool_);
        // Init and then Idle give every case the same start. Without them the StartRun case would
        // block the next one, because ChangeToAnimatorState does not leave the start clip for a
        // state such as Complete.
        body->Init(rider);
        Put(State::Idle);
        Frame();
        body->ChangeToAnimatorState(c.state);
        EXPECT_EQ(body->GetCurrAnimatorState(), c.state);
        EXPECT_EQ(OnBools(), c.bool_) << "the old state's bool is cleared, the new one set";
        // Only the finish stop raises the flag; entering a celebration state directly leaves it as
        // Init set it, false.
        EXPECT_EQ(body->isCelebrate, c.state == State::Complete);
        // 12 frames are 0.2 s, in which a cross-fade may still be running, so the expected state
        // may be either the current one or the one being faded to.
        Frames(12);
        EXPECT_TRUE(animator->IsInState(c.animatorState) ||
                    animator->GetNextAnimatorStateInfo().name == c.animatorState)
            << "plays " << animator->GetCurrentStateName();
    }
}

// Pulls the body's own state and the animator's bool apart: the body still holds Run while the
// bool is off. Both ways of changing state have to return early on the state alone, without
// touching the bool.
TEST_F(BodyState, AskingForTheCurrentStateChangesNoParameter) {
    Put(State::Run);
    animator->SetBool("IsRun", false);  // a marker: a second set would turn it back on
    body->ChangeAnimatorState(State::Run);
    EXPECT_FALSE(animator->GetBool("IsRun"));
    body->ChangeToAnimatorState(State::Run);
    EXPECT_FALSE(animator->GetBool("IsRun"));
}

// Put gets past the guard to enter StartRun; the calls after it are the ones that must respect it.
// ChangeToFlip is checked separately because it is another way out of the state. Ready is the one
// request let through, so a rider can be reset in the middle of its start.
TEST_F(BodyState, TheStartClipRunsToItsEndUnlessTheRiderIsReset) {
    Put(State::StartRun);
    for (State s : {State::Run, State::Flip_Normal, State::Complete, State::Idle}) {
        body->ChangeToAnimatorState(s);
        EXPECT_EQ(body->GetCurrAnimatorState(), State::StartRun);
    }
    body->ChangeToFlip();
    EXPECT_EQ(body->GetCurrAnimatorState(), State::StartRun);
    body->ChangeToAnimatorState(State::Ready);
    EXPECT_EQ(body->GetCurrAnimatorState(), State::Ready);
}

TEST_F(BodyState, AGraspFlipLandsWithTheLandingOfTheSameIndex) {
    ASSERT_EQ(body->GetFlipCount(), 2);
    int seen[2] = {0, 0};
    // The variant is drawn at random. A fair draw would miss one of the two in 24 rounds only
    // about once in 8 million (2 / 2^24), so both counts can be expected to be above 0.
    for (int i = 0; i < 24; ++i) {
        Put(State::Run);
        body->ChangeToFlip();
        ASSERT_EQ(body->GetCurrAnimatorState(), State::Flip_Grasp);
        // The index has to survive until the landing, which uses it to look up its own table. With
        // index 0 the flip shows IsGraspForward and the landing IsFallGroundGraspBack.
        const int index = body->currFlipIndex;
        ASSERT_TRUE(index == 0 || index == 1);
        ++seen[index];
        EXPECT_EQ(OnBools(), body->flipAnimaPara[index]);
        body->ChangeToAnimatorState(State::FallGround_Grasp);
        EXPECT_EQ(OnBools(), body->fallGroundAnimaPara[index]);
        EXPECT_TRUE(body->isPlayFallGroundAnima);
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    // The forward grasp lands with the first landing variant, as the table pairs them.
    EXPECT_EQ(body->flipAnimaPara[0], "IsGraspForward");
    EXPECT_EQ(body->fallGroundAnimaPara[0], "IsFallGroundGraspBack");
}

TEST_F(BodyState, ARiderThatStopsStandsIdleButNotWhileLandingOrGettingReady) {
    struct Case {
        const char* what;
        State state;
        bool isMove, isFlip, isCelebrate;
        float speed;
        State expected;
    };
    const Case cases[] = {
        {"standing after a run", State::Run, false, false, false, 0, State::Idle},
        {"still sliding", State::Run, false, false, false, 0.2f, State::Run},
        {"still moving", State::Run, true, false, false, 0, State::Run},
        {"in the air", State::Flip_Normal, false, true, false, 0, State::Flip_Normal},
        {"getting ready", State::Ready, false, false, false, 0, State::Ready},
        {"starting", State::StartRun, false, false, false, 0, State::StartRun},
        {"landing", State::FallGround, false, false, false, 0, State::FallGround},
        {"landing a grasp", State::FallGround_Grasp, false, false, false, 0,
         State::FallGround_Grasp},
        {"celebrating", State::Celebrate02, false, false, true, 0, State::Celebrate02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body->Init(rider);
        if (c.state != State::Ready) Put(c.state);
        // The rider is shared by all the cases, so its flags are written every time. They are set
        // after Init and Put, because Init clears isCelebrate, and before UpdateSpeed, which makes
        // the decision. From Run with every flag off, speed 0 gives Idle while 0.2 keeps Run.
        rider->isMove = c.isMove;
        rider->isFlip = c.isFlip;
        body->isCelebrate = c.isCelebrate;
        body->UpdateSpeed(c.speed);
        // The speed reaches the animator in every case, including those where the state stays as
        // it was.
        EXPECT_FLOAT_EQ(animator->GetFloat("speed"), c.speed);
        EXPECT_EQ(body->GetCurrAnimatorState(), c.expected);
    }
}

TEST_F(BodyState, ClipEndsLeadOn) {
    struct Case {
        const char* what;
        State from;
        bool isMove;
        // Holds a pointer to a member function; calling it with the body runs that method on the
        // body.
        std::function<void(game::PersonEntity&)> end;
        State expected;
    };
    using E = game::PersonEntity;
    // An end event counts only while its own kind of clip is showing. A late event must not cut
    // off what came after: the end of a push-off leaves Flip_Normal alone, and the end of a hit
    // leaves the start clip running.
    const Case cases[] = {
        {"start clip, moving", State::StartRun, true, &E::StopStartRunState, State::Run},
        {"start clip, standing", State::StartRun, false, &E::StopStartRunState, State::Idle},
        {"landing", State::FallGround, true, &E::StopFallGroundState, State::Run},
        {"landing a grasp", State::FallGround_Grasp, true, &E::StopFallGroundState, State::Run},
        {"a landing event after the landing was cut", State::Run, true, &E::StopFallGroundState,
         State::Run},
        {"celebration", State::Celebrate04, false, &E::StopCelebrateState, State::Idle},
        {"hit", State::BeHit02, true, &E::StopBeHitAnima, State::Run},
        {"hit during the start", State::StartRun, true, &E::StopBeHitAnima, State::StartRun},
        {"push-off", State::StartRun0, true, &E::StopRun0Clip, State::Run},
        {"repeated push-off of a robot", State::StartRun1, true, &E::StopRun0Clip, State::Run},
        {"push-off end while flying", State::Flip_Normal, true, &E::StopRun0Clip,
         State::Flip_Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body->Init(rider);
        Put(c.from);
        rider->isMove = c.isMove;
        c.end(*body);
        EXPECT_EQ(body->GetCurrAnimatorState(), c.expected);
    }
}

TEST_F(BodyState, TheFinishStopLeadsToADrawnCelebrationThenIdle) {
    int seen[5] = {};
    // With five equally likely celebrations, 40 rounds would miss at least one about once in 1500
    // runs (5 * 0.8^40).
    for (int i = 0; i < 40; ++i) {
        body->Init(rider);
        Put(State::Run);
        body->ChangeToAnimatorState(State::Complete);
        EXPECT_TRUE(body->isCelebrate);
        // The landing of the last jump ends after the finish: the finish pose stays.
        body->isPlayFallGroundAnima = true;
        // The flag is raised by hand so that the call looks like the end of a real landing; the
        // body must still keep Complete rather than go back to Run.
        body->StopFallGroundState();
        EXPECT_EQ(body->GetCurrAnimatorState(), State::Complete);
        body->StopEndState();
        const int c =
            static_cast<int>(body->GetCurrAnimatorState()) - static_cast<int>(State::Celebrate01);
        // Guards the index into `seen`. The offset relies on the five celebrations being
        // consecutive enumerators, so Celebrate03 gives 2.
        ASSERT_TRUE(c >= 0 && c < 5) << c;
        ++seen[c];
        body->StopCelebrateState();
        EXPECT_EQ(body->GetCurrAnimatorState(), State::Idle);
        EXPECT_FALSE(body->isCelebrate);
    }
    for (int c = 0; c < 5; ++c) EXPECT_GT(seen[c], 0) << "celebration " << c + 1;
}

TEST_F(BodyState, AHandSwingFadesItsLayerInAndOutAndASecondOneIsIgnored) {
    Put(State::Run);
    body->DoLeftHand();
    EXPECT_TRUE(animator->GetBool("LeftHand"));
    EXPECT_TRUE(body->isPlayHandAnima);
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(game::PersonEntity::kLeftHandLayer), 1);

    body->DoRightHand();  // during the first swing
    EXPECT_FALSE(animator->GetBool("RightHand"));
    EXPECT_EQ(animator->GetLayerWeight(game::PersonEntity::kRightHandLayer), 0);

    // Ending the clip works in two steps: the bool drops at once, then the layer weight fades to
    // 0. isPlayHandAnima covers both, so a new swing cannot start on a layer that is still fading.
    body->StopHandClip();
    EXPECT_FALSE(animator->GetBool("LeftHand"));
    EXPECT_TRUE(body->isPlayHandAnima) << "until the layer has faded out";
    Seconds(0.1f);
    // Read in the middle of the fade. A linear fade of 0.2 s would give 0.5 here; the wide bounds
    // leave room for frame rounding, but a layer that is cut off at once or has not started to
    // fade fails.
    const float half = animator->GetLayerWeight(game::PersonEntity::kLeftHandLayer);
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    Seconds(0.15f);
    EXPECT_EQ(animator->GetLayerWeight(game::PersonEntity::kLeftHandLayer), 0);
    EXPECT_FALSE(body->isPlayHandAnima);

    // The right hand was refused during the first swing and is accepted now, because the finished
    // fade has cleared isPlayHandAnima.
    body->DoRightHand();
    EXPECT_TRUE(animator->GetBool("RightHand"));
    EXPECT_FALSE(animator->GetBool("LeftHand"));
}

TEST_F(BodyState, TheTurnMovesTheFakeShadowSideways) {
    // Set by hand, because Init derives it from the quality level and UpdateTurn moves the shadow
    // only while it is on.
    body->isShowPoorShadow = true;
    engine::GameObject* shadow = body->shadow.Get();
    ASSERT_NE(shadow, nullptr);
    body->UpdateTurn(0.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("turn"), 0.5f);
    EXPECT_NEAR(shadow->transform().localPosition().x, -0.03f, 1e-5f);
    body->isShowPoorShadow = false;
    // An opposite and larger turn, so a shadow that still followed would clearly leave -0.03.
    body->UpdateTurn(-1);
    EXPECT_NEAR(shadow->transform().localPosition().x, -0.03f, 1e-5f);
}

TEST_F(BodyState, TheFakeShadowShowsOnlyWhereTheQualityDrawsNoRealShadows) {
    using Q = game::QualityManager::Quality;
    engine::GameObject* go = world.CreateObject("QualityManager");
    auto* quality = go->AddComponent<game::QualityManager>();
    world.Birth(go);
    engine::GameObject* shadow = body->shadow.Get();
    ASSERT_NE(shadow, nullptr);
    for (Q q : {Q::VeryGood, Q::Good, Q::Middle, Q::Poor, Q::VeryPoor}) {
        quality->currQuality = q;
        // The choice of shadow is made in Init, so it has to run again after each change of
        // quality.
        body->Init(rider);
        // Relies on the enumerators running from best to worst: Good gives false, Middle and
        // everything below it give true. The loop ends on VeryPoor, which leaves the fake shadow
        // on for the placement checks that follow.
        const bool fake = q >= Q::Middle;
        EXPECT_EQ(body->isShowPoorShadow, fake) << static_cast<int>(q);
        EXPECT_EQ(shadow->activeSelf(), fake) << static_cast<int>(q);
    }
    // Wherever the rider goes and however it pitches, the disc lies flat on the snow a
    // little ahead of it.
    rider->transform().SetPosition({1.2f, 0.8f, 30});
    rider->transform().SetRotation(engine::QuatFromEuler({25, 0, 0}));
    // The disc is placed as part of a frame, so the rider's new pose shows in it only after one
    // has run.
    Frame();
    const engine::Vec3 p = shadow->transform().position();
    // A disc simply carried along by the rider would be near the rider's height of 0.8; this one
    // stays just above the ground.
    EXPECT_NEAR(p.y, 0.035f, 1e-4f);
    // The distance ahead is measured along world z, not along the pitched body: with the body at z
    // = 30 the disc lies at 30.756. An offset that tilted with the 25 degree pitch would shrink to
    // about 0.685 (0.756 * cos 25°) and fail.
    EXPECT_NEAR(p.z, body->transform().position().z + 0.756f, 1e-4f);
    const engine::Vec3 up = shadow->transform().rotation() * engine::Vec3{0, 0, 1};
    EXPECT_NEAR(up.y, 1, 1e-3f) << "laid flat: turned a quarter about x";
}

}  // namespace
}  // namespace body_test
