// The body's own clips drive it: the events they key reach AnimatorEventReceive and lead
// the body on, as in a run.
#include <gtest/gtest.h>

#include "BodyFixture.h"
#include "game/riders/AnimatorEventReceive.h"

namespace body_test {
namespace {

using State = game::PersonAnimatorState;

// Replaces SlowBoost with a counter and leaves the base version uncalled, so a push-off has no
// effect on the rider here except the count.
class CountingPerson : public game::Person {
public:
    int slowBoosts = 0;
    void SlowBoost() override { ++slowBoosts; }
};

struct BodyClips : BodyFixture {
    CountingPerson* rider = nullptr;
    game::PersonEntity* body = nullptr;

    // Lets the new body settle for 0.2 s, about 12 frames of 1/60 s, so each test starts with the
    // animator already playing.
    void SetUp() override {
        BodyFixture::SetUp();
        body = SpawnBody<CountingPerson>({0, 0, 0}, &rider);
        ASSERT_NE(body, nullptr);
        body->Init(rider);
        Seconds(0.2f);
    }
    // Frames until the body leaves `state`, at most `limit` seconds.
    float SecondsUntilLeaving(State state, float limit = 4) {
        // The time is counted in whole frames: 0 if the body is not in `state` to begin with,
        // otherwise a multiple of 1/60 s. The limit keeps a clip that never ends from hanging the
        // test; the result is then about `limit`, and the caller's check of the next state fails.
        float t = 0;
        while (body->GetCurrAnimatorState() == state && t < limit) {
            Frame();
            t += kFrame;
        }
        return t;
    }
};

TEST_F(BodyClips, TheStartClipEndsInTheRun) {
    // The end of the start clip reads this flag: a moving rider goes on to Run, a standing one to
    // Idle.
    rider->isMove = true;
    body->ChangeToAnimatorState(State::StartRun);
    const float t = SecondsUntilLeaving(State::StartRun);
    EXPECT_EQ(body->GetCurrAnimatorState(), State::Run);
    EXPECT_GT(t, 0.8f) << "the whole start clip plays first";
    // Also rules out a wait that gave up, since that would return about 4.
    EXPECT_LT(t, 2.0f);
}

// The test never calls the boost or the end of the clip itself; both have to come from events
// keyed in the clips while frames run. The count adds up over the two clips, so 1 and then 2 means
// one boost for each push-off.
TEST_F(BodyClips, PushOffsBoostTheRiderAndReturnToTheRun) {
    body->ChangeAnimatorState(State::Run);
    Seconds(0.3f);
    body->ChangeAnimatorState(State::StartRun0);
    SecondsUntilLeaving(State::StartRun0);
    EXPECT_EQ(body->GetCurrAnimatorState(), State::Run);
    EXPECT_EQ(rider->slowBoosts, 1);

    body->ChangeAnimatorState(State::StartRun1);
    SecondsUntilLeaving(State::StartRun1);
    EXPECT_EQ(body->GetCurrAnimatorState(), State::Run);
    EXPECT_EQ(rider->slowBoosts, 2);
}

TEST_F(BodyClips, LandingsHitsAndTheFinishPlayOutAndLeadOn) {
    struct Case {
        const char* what;
        State state;
        State next;
    };
    const Case cases[] = {
        {"landing", State::FallGround, State::Run},
        {"grasp landing", State::FallGround_Grasp, State::Run},
        {"hit from behind", State::BeHit01, State::Run},
        {"hit from the left", State::BeHit02, State::Run},
        {"hit from the right", State::BeHit03, State::Run},
    };
    // Each case starts again from a run that has played for 0.3 s, so no case depends on how the
    // one before it ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        body->ChangeAnimatorState(State::Run);
        Seconds(0.3f);
        // A grasp landing takes its variant from the index the flip has drawn, so the flip has to
        // come first.
        if (c.state == State::FallGround_Grasp) body->ChangeToFlip();
        body->ChangeAnimatorState(c.state);
        const float t = SecondsUntilLeaving(c.state);
        EXPECT_EQ(body->GetCurrAnimatorState(), c.next);
        EXPECT_GT(t, 0.3f);
        EXPECT_LT(t, 1.5f);
    }
    // The finish: the stop, a celebration, then standing.
    body->ChangeToAnimatorState(State::Complete);
    SecondsUntilLeaving(State::Complete);
    // The celebration is drawn, so the test keeps whichever one came up and then waits for that
    // same state to end.
    const State celebration = body->GetCurrAnimatorState();
    EXPECT_GE(static_cast<int>(celebration), static_cast<int>(State::Celebrate01));
    EXPECT_LE(static_cast<int>(celebration), static_cast<int>(State::Celebrate05));
    SecondsUntilLeaving(celebration);
    EXPECT_EQ(body->GetCurrAnimatorState(), State::Idle);
    EXPECT_FALSE(body->isCelebrate);
}

TEST_F(BodyClips, AHandSwingEndsByItsClip) {
    body->ChangeAnimatorState(State::Run);
    Seconds(0.2f);
    body->DoRightHand();
    // By now the layer has faded in fully while the swing is still playing. The later 0.8 s covers
    // both the end event of the clip and the fade out, with no call to StopHandClip from the test.
    Seconds(0.3f);
    EXPECT_TRUE(body->isPlayHandAnima);
    EXPECT_FLOAT_EQ(body->mAnimator.Get()->GetLayerWeight(game::PersonEntity::kRightHandLayer), 1);
    Seconds(0.8f);
    EXPECT_FALSE(body->isPlayHandAnima);
    EXPECT_EQ(body->mAnimator.Get()->GetLayerWeight(game::PersonEntity::kRightHandLayer), 0);
    body->DoLeftHand();
    EXPECT_TRUE(body->isPlayHandAnima) << "a new swing may start once the last one is over";
}

// Hands the events straight to the receiver and runs no frames, so no clip can fire an event of
// its own and each change of state comes from the event just sent.
TEST_F(BodyClips, EveryEventNameReachesItsReaction) {
    auto* receive = body->GetComponent<game::AnimatorEventReceive>();
    ASSERT_NE(receive, nullptr);
    ASSERT_EQ(receive->personEntity.Get(), body);
    struct Case {
        const char* event;
        State from;
        State to;
    };
    rider->isMove = true;
    const Case cases[] = {
        {"StopRunClipEnd", State::StartRun, State::Run},
        {"FallGroundClipEnd", State::FallGround, State::Run},
        {"StopClipEnd", State::Complete, State::Celebrate01},  // one of the five
        {"CelebrateClipEnd", State::Celebrate03, State::Idle},
        {"StopRun0ClipEnd", State::StartRun0, State::Run},
        {"BeHitClipEnd", State::BeHit01, State::Run},
        {"SomeOtherEvent", State::BeHit01, State::BeHit01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        body->ChangeAnimatorState(c.from);
        engine::AnimationEvent e;
        e.name = c.event;
        receive->OnAnimationEvent(e);
        // The end of the stop draws one of five celebrations, so Celebrate01 in the table stands
        // for the lowest state accepted, not for an exact match.
        if (c.to == State::Celebrate01)
            EXPECT_GE(static_cast<int>(body->GetCurrAnimatorState()), static_cast<int>(c.to));
        else
            EXPECT_EQ(body->GetCurrAnimatorState(), c.to);
    }
    engine::AnimationEvent boost;
    boost.name = "RunBoost";
    receive->OnAnimationEvent(boost);
    EXPECT_EQ(rider->slowBoosts, 1);
    // A state's own end (no keyed name) is not a reaction.
    engine::AnimationEvent end;
    // The same name led from StartRun to Run in the first case above. Only the kind differs here,
    // so staying in StartRun shows that the receiver looks at the kind as well as the name.
    end.name = "StopRunClipEnd";
    end.kind = engine::AnimationEventKind::ClipEnd;
    body->ChangeAnimatorState(State::StartRun);
    receive->OnAnimationEvent(end);
    EXPECT_EQ(body->GetCurrAnimatorState(), State::StartRun);
    body->DoLeftHand();
    engine::AnimationEvent hand;
    hand.name = "HandClipEnd";
    receive->OnAnimationEvent(hand);
    // The bool drops at once, while isPlayHandAnima stays set until the layer has faded, so the
    // bool is what can be checked without running frames.
    EXPECT_FALSE(body->mAnimator.Get()->GetBool("LeftHand"));
}

}  // namespace
}  // namespace body_test
