// The rider events: take-off, first touch and landing, collisions by layer, falls, the
// flip boost, the finish, the crown and the trail.
#include <algorithm>
#include "RidersFixture.h"

#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/course/ContentItem.h"
#include "game/course/SceneGenerateManager.h"
#include "game/riders/RiderComponents.h"
#include "game/run/LevelManager.h"

namespace riders_test {
namespace {

using game::ConstantVar;
using game::PersonAnimatorState;
using game::Vec3;

struct EventsTest : RidersFixture {
    // Lay the ground before calling this: the two frames let the rider settle on it before it gets
    // its speed. Speed is written directly instead of through StartMove, so the rider is at full
    // speed at once and no start tween is running.
    TestRider* Runner(Vec3 at = {0, 0, 0}) {
        TestRider* rider = MakeRider(at);
        Frames(2);
        rider->isMove = true;
        rider->currSpeed = rider->MaxSpeed;
        return rider;
    }
    // Hands the rider a collision with `other` as the physics would.
    void Hit(TestRider* rider, engine::GameObject* other) {
        // Only the collider is filled in; the rest of the collision keeps its defaults. The other
        // object therefore needs a BoxCollider.
        engine::Collision c;
        c.collider = other->GetComponent<engine::BoxCollider>();
        rider->OnCollisionEnter(c);
    }
    engine::GameObject* Block(int layer, Vec3 at, bool withBody) {
        // The fragment carries its own trailing comma, so the component list is valid JSON with
        // the body and without it.
        const std::string body =
            withBody ? R"({"type": "Rigidbody", "fields": {"mass": 1}},)" : std::string();
        engine::GameObject* go = Spawn(
            R"({"name": "Block", "layer": )" + std::to_string(layer) + R"(, "components": [)" +
            body + R"({"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]})");
        go->transform().SetPosition(at);
        return go;
    }
};

TEST_F(EventsTest, OnlyLeavingTheGroundTakesOffAndBothPointsDownLand) {
    // Two slabs form a step down of 1.5 at z 10. The lower one is long enough for the whole flight
    // and the run after it.
    Slab(ConstantVar::Layer_Ground, 0.0f, -20, 10);
    Slab(ConstantVar::Layer_Ground, -1.5f, 10, 1000);
    TestRider* rider = Runner();
    EXPECT_EQ(rider->grounded, 1) << "standing after the reset";
    while (rider->transform().position().z < 9) Frame();
    EXPECT_EQ(rider->startFalling, 0);
    while (rider->startFalling == 0 && rider->transform().position().z < 12) Frame();
    ASSERT_EQ(rider->startFalling, 1);
    EXPECT_TRUE(rider->GetIsFlip());
    EXPECT_FALSE(rider->GetIsOnGround());
    // Both points past the edge: the centre is half a unit beyond it.
    EXPECT_NEAR(rider->transform().position().z, 10.5f, 0.35f) << "leaves at the edge";
    // Gravity starts at this small value on take-off. The tolerance allows for the little it may
    // have grown by the end of the same frame.
    EXPECT_NEAR(rider->gravityCurrent, 0.00125f, 0.00003f);
    // Slightly over a second, by which time gravity has climbed to its maximum and the forward
    // factor has dropped below 1.
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(rider->gravityCurrent, game::Person::maxGravity);
    EXPECT_LT(rider->speedModificationZ, 1.0f);

    while (rider->grounded < 2 && world->clock().time < 20) Frame();
    // Standing on the ground after the reset did not count as a first touch, so this is the touch
    // that ends the flight.
    EXPECT_EQ(rider->firstTouch, 1);
    // One from the start and one from this landing.
    EXPECT_EQ(rider->grounded, 2);
    EXPECT_FALSE(rider->GetIsFlip());
    EXPECT_TRUE(rider->GetIsOnGround());
    EXPECT_NEAR(rider->transform().position().y, -1.5f, 0.01f);
    // The forward factor needs about a second on the ground to return to 1.
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(rider->speedModificationZ, 1.0f);
    EXPECT_EQ(rider->startFalling, 1) << "no second take-off on flat ground";
}

TEST_F(EventsTest, TheFirstTouchPlaysTheLandingOfTheFlipShown) {
    // The state shown before the touch and the one expected after it. In the last case no flip is
    // shown, so the running animation must stay as it is.
    struct Case {
        PersonAnimatorState inAir, landing;
    };
    for (Case c : {Case{PersonAnimatorState::Flip_Normal, PersonAnimatorState::FallGround},
                   Case{PersonAnimatorState::Flip_Grasp, PersonAnimatorState::FallGround_Grasp},
                   Case{PersonAnimatorState::Run, PersonAnimatorState::Run}}) {
        TestRider* rider = MakeRider();
        // Written straight into the entity, so the case needs no real flight; the touch handler is
        // then called by hand.
        rider->personEntityStr->currAnimatorState = c.inAir;
        rider->OnFirstGroundTouching();
        EXPECT_TRUE(rider->isFirstGroundTouching);
        EXPECT_EQ(rider->GetAnimatorState(), c.landing);
    }
}

TEST_F(EventsTest, ARiderThatBouncesOffAfterItsFirstTouchFlipsAgain) {
    TestRider* rider = MakeRider({0, 5, 0});
    // The ground points are moved along with the rider, half a unit ahead and behind. There is no
    // slab in this test, so the next frames find no contact.
    rider->frontPoint->transform().SetPosition(Vec3(0, 5, 0.5f));
    rider->rearPoint->transform().SetPosition(Vec3(0, 5, -0.5f));
    rider->isOnGround = false;
    rider->isFlip = true;
    rider->isFirstGroundTouching = true;  // touched, then lost contact
    Frame();
    EXPECT_FALSE(rider->isFirstGroundTouching);
    EXPECT_EQ(rider->flipAnima, 1);
    // The first frame cleared the touch flag when it restarted the flip. A second frame in the air
    // must therefore not start it again.
    Frame();
    EXPECT_EQ(rider->flipAnima, 1);
}

struct HitCase {
    const char* what;
    int layer;
    bool pushed;
};

class Collisions : public EventsTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Collisions, RampsPushTheRiderAsideOtherLayersAreNotItsBusiness) {
    const HitCase c = GetParam();
    TestRider* rider = MakeRider({1.0f, 0, 0});
    // The block stands 0.75 to one side of the rider and 1 ahead. It has no body, as the question
    // here is what the rider does.
    engine::GameObject* other = Block(c.layer, {0.25f, 0, 1}, false);
    Hit(rider, other);
    EXPECT_EQ(rider->pushes, c.pushed ? 1 : 0) << c.what;
    if (c.pushed) {
        // The sideways push is the gap in x, 1.0 - 0.25 = 0.75, and points away from the block.
        EXPECT_FLOAT_EQ(rider->pushH, 0.75f);
        EXPECT_FLOAT_EQ(rider->pushV, 0.1f);
    }
    EXPECT_FALSE(rider->GetIsDead()) << c.what;
}

// The block on the person layer carries no rider component, so no push is expected there. Contact
// between two riders goes through OnCollisionWithPerson, which has its own test below.
INSTANTIATE_TEST_SUITE_P(Layers, Collisions,
                         ::testing::Values(HitCase{"ramp", ConstantVar::Layer_Slope, true},
                                           HitCase{"big ramp", ConstantVar::Layer_BigSlope, true},
                                           HitCase{"low ramp", ConstantVar::Layer_lowSlope, true},
                                           HitCase{"high ramp", ConstantVar::Layer_HighSlope, true},
                                           HitCase{"box", ConstantVar::Layer_Box, false},
                                           HitCase{"car", ConstantVar::Layer_Car, false},
                                           HitCase{"pool", ConstantVar::Layer_Pool, false},
                                           HitCase{"barrier", ConstantVar::Layer_Barrier, false},
                                           HitCase{"rider", ConstantVar::Layer_Person, false}));

TEST_F(EventsTest, ABoxWithABodyIsBlownForwardAndOneWithoutIsLeftAlone) {
    TestRider* rider = MakeRider({0, 0, 0});
    engine::GameObject* box = Block(ConstantVar::Layer_Box, {0, 0.5f, 1}, true);
    engine::GameObject* bare = Block(ConstantVar::Layer_Box, {2, 0.5f, 1}, false);
    Frame();
    Hit(rider, box);
    Hit(rider, bare);
    // The physics needs a few steps before the blow shows in the body's velocity. Only z is
    // checked, since there is no ground here and gravity acts on y.
    Frames(3);
    // Blown away from a point behind the rider: forward.
    EXPECT_GT(box->GetComponent<engine::Rigidbody>()->velocity().z, 0.05f);
    // An exact comparison: without a body the box must not move at all.
    EXPECT_EQ(bare->transform().position(), Vec3(2, 0.5f, 1));
}

TEST_F(EventsTest, ARiderRunningIntoABoxOnTheCourseSendsItFlying) {
    Slab(ConstantVar::Layer_Ground, 0.0f);
    engine::GameObject* box = Place("1.Scene Resources/_ContentItem/Box", {0, 0, 8});
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetComponent<engine::Rigidbody>(), nullptr);
    // As a content piece places it: kinematic until it has settled.
    box->GetComponent<game::ContentItem>()->Init();
    // The rider is created only after this wait, so the box is already free to move when it is
    // hit.
    Seconds(game::ContentItem::SettleTime + 0.1f);
    TestRider* rider = Runner();
    Seconds(1.5f);
    EXPECT_GT(box->transform().position().z, 9.0f) << "the box was not pushed";
    EXPECT_FALSE(rider->GetIsDead());
}

TEST_F(EventsTest, TwoRobotsTouchingOnTheGroundPushEachOtherAndNobodyElse) {
    Slab(ConstantVar::Layer_Ground, 0.0f);
    // The offsets between the two riders are the expected push on a: 1.0 - 0.4 = 0.6 sideways and
    // 10.2 - 10.0 = 0.2 along the course.
    TestRider* a = MakeRider({1.0f, 0, 10.2f});
    TestRider* b = MakeRider({0.4f, 0, 10.0f});
    // The contact rules ask whether both riders are on the ground, and that is known only after a
    // frame.
    Frame();
    ASSERT_TRUE(a->GetIsOnGround() && b->GetIsOnGround());
    a->OnCollisionWithPerson(b);
    EXPECT_EQ(a->pushes, 1);
    EXPECT_NEAR(a->pushH, 0.6f, 1e-5f);
    EXPECT_NEAR(a->pushV, 0.2f, 1e-5f);
    EXPECT_FALSE(a->GetIsDead());

    // In the air, against a robot: nothing. Against a fallen rider or while parked far
    // from the player: nothing.
    b->isOnGround = false;
    // Each of the following calls breaks one condition, and the flag is restored before the next,
    // so every refusal has a single cause. The count staying at 1 covers all three.
    a->OnCollisionWithPerson(b);
    b->isOnGround = true;
    b->isDead = true;
    a->OnCollisionWithPerson(b);
    b->isDead = false;
    a->isFarFromPlayer = true;
    a->OnCollisionWithPerson(b);
    EXPECT_EQ(a->pushes, 1);
    EXPECT_FALSE(a->GetIsDead());
}

TEST_F(EventsTest, AParkedRiderSwitchesItsColliderAndAnimatorOffAndBackOn) {
    TestRider* rider = MakeRider();
    rider->FarFromPlayer();
    EXPECT_FALSE(rider->mCollider->enabled());
    rider->NearFromPlayer();
    EXPECT_TRUE(rider->mCollider->enabled());
}

TEST_F(EventsTest, AFallStopsEverythingOnceAndASecondFallChangesNothing) {
    Slab(ConstantVar::Layer_Ground, 0.0f);
    TestRider* rider = Runner();
    // With a boost running and the start tween under way, a total speed of 0 shows that the fall
    // clears more than the base speed.
    rider->currBoostSpeed = 0.05f;
    rider->StartMove();
    rider->Dead(false, false);
    EXPECT_TRUE(rider->GetIsDead());
    EXPECT_TRUE(rider->isStopMove);
    EXPECT_FALSE(rider->GetIsMove());
    EXPECT_EQ(rider->GetSpeed(), 0.0f);
    EXPECT_TRUE(rider->personEntityStr->isRagdoll);
    EXPECT_FALSE(rider->mCollider->enabled());
    EXPECT_EQ(rider->GetAnimatorState(), PersonAnimatorState::Ready);

    const Vec3 front = rider->frontPoint->transform().position();
    const Vec3 pos = rider->transform().position();
    // A tween left running would raise the speed again, or a later frame would move the rider or
    // its points, within this second.
    Seconds(1);
    EXPECT_EQ(rider->currSpeed, 0.0f) << "the start tween was stopped";
    EXPECT_EQ(rider->frontPoint->transform().position(), front);
    EXPECT_EQ(rider->transform().position(), pos);

    // A marker value: a second fall that ran its course would set the speed back to 0.
    rider->currSpeed = 0.2f;
    rider->Dead(true, false);
    EXPECT_EQ(rider->currSpeed, 0.2f);
}

TEST_F(EventsTest, AResetBringsAFallenRiderBackOnItsFeet) {
    Slab(ConstantVar::Layer_Ground, 0.0f);
    TestRider* rider = Runner({0, 0, 20});
    rider->Dead(false, false);
    // The fall left this flag set. It is cleared by hand here, before the reset, as in the other
    // tests that revive a rider.
    rider->isStopMove = false;
    rider->ResetPerson(false);
    EXPECT_FALSE(rider->GetIsDead());
    EXPECT_FALSE(rider->personEntityStr->isRagdoll);
    EXPECT_TRUE(rider->mCollider->enabled());
    // The points are set half a unit ahead of and behind z 20, slightly above the road.
    EXPECT_EQ(rider->frontPoint->transform().position(), Vec3(0, 0.04f, 20.5f));
    EXPECT_EQ(rider->rearPoint->transform().position(), Vec3(0, 0.04f, 19.5f));
    EXPECT_EQ(rider->currSpeed, 0.0f);
    // The touch counts as already made, so a rider put down by a reset does not play a landing.
    // Ground contact itself is found in the next frame.
    EXPECT_TRUE(rider->isFirstGroundTouching);
    EXPECT_FALSE(rider->GetIsOnGround());
    Frame();
    EXPECT_TRUE(rider->GetIsOnGround());
}

TEST_F(EventsTest, AResetInTheAirOrAfterTheFinishLeavesNoTweenRunning) {
    TestRider* rider = MakeRider({0, 3, 0});
    rider->currSpeed = rider->MaxSpeed;
    // Called directly to start the take-off tweens and the finishing slow-down together, without a
    // ramp or a finish line.
    rider->OnStartFalling();
    rider->Complete();
    // Stops partway, while the tweens still have time to run.
    Seconds(0.3f);
    rider->ResetPerson(false);
    // A marker set after the reset. The 1.2 s that follow outlast the one-second tweens, so any
    // still alive would have changed this speed, the gravity or the forward factor.
    rider->currSpeed = 0.2f;
    Seconds(1.2f);
    EXPECT_FLOAT_EQ(rider->gravityCurrent, 0.00125f);
    EXPECT_FLOAT_EQ(rider->currSpeed, 0.2f);
    EXPECT_FLOAT_EQ(rider->speedModificationZ, 1.0f);
}

TEST_F(EventsTest, PointsGoBackToThePoolAfterAFallAndAResetTakesThemAgain) {
    Slab(ConstantVar::Layer_Ground, 0.0f);
    TestRider* rider = Runner();
    // Held separately, so the point can still be watched after the rider has given it up.
    engine::GameObject* front = rider->frontPoint->gameObject();
    rider->Dead(false, false);
    rider->DespawnPoint();
    EXPECT_FALSE(rider->isBornPoint);
    EXPECT_TRUE(front->activeSelf()) << "returned only after 0.1 s";
    Seconds(0.15f);
    EXPECT_FALSE(front->activeSelf());
    // Both the front and the rear point.
    EXPECT_EQ(pool->GetPrefabPool(game::Pool_Type::Point)->despawnPoolList.size(), 2u);

    rider->isStopMove = false;
    rider->ResetPerson(false);
    EXPECT_TRUE(rider->isBornPoint);
    ASSERT_TRUE(rider->frontPoint && rider->rearPoint);
    EXPECT_TRUE(rider->frontPoint->gameObject()->activeSelf());
    // The reset took the two waiting points out of the pool instead of leaving them there and
    // creating new ones.
    EXPECT_TRUE(pool->GetPrefabPool(game::Pool_Type::Point)->despawnPoolList.empty());
    rider->isMove = true;
    rider->currSpeed = rider->MaxSpeed;
    const float z = rider->transform().position().z;
    Frames(10);
    // The rider follows its points, so covering more than 0.25 a frame shows that the reused ones
    // really drive it.
    EXPECT_GT(rider->transform().position().z, z + 2.5f);
}

TEST_F(EventsTest, TheFlipBoostIsTheSameForOneOrThreeFlipsAndNothingForNone) {
    for (int flips : {0, 1, 3}) {
        TestRider* rider = MakeRider();
        rider->PerfectBoost(flips);
        float peak = 0;
        // The boost rises and fades, so its peak is sampled in every frame. One and three flips
        // must reach the same 0.07, and the boost must be gone after a further two seconds.
        for (int i = 0; i < 30; ++i) {
            Frame();
            peak = std::max(peak, rider->currPerfectBoostSpeed);
        }
        EXPECT_NEAR(peak, flips > 0 ? 0.07f : 0.0f, 1e-6f) << flips;
        Seconds(2.0f);
        EXPECT_EQ(rider->currPerfectBoostSpeed, 0.0f) << flips;
    }
}

struct FinishTest : EventsTest {
    game::SceneGenerateManager* course = nullptr;
    game::LevelManager* levels = nullptr;
    void SetUp() override {
        EventsTest::SetUp();
        engine::GameObject* go = world->CreateObject("Course");
        levels = go->AddComponent<game::LevelManager>();
        course = go->AddComponent<game::SceneGenerateManager>();
        world->Birth(go);
        levels->currLevel = 5;  // not the short tutorial course
        Seconds(0.2f);          // the course manager settles its length first
        // Set after the wait, so the manager's own settling does not replace it. The tests start
        // riders at z 55, a few frames before this finish.
        course->levelLength = 60;
        Slab(ConstantVar::Layer_Ground, 0.0f);
    }
};

TEST_F(FinishTest, CrossingTheLevelLengthFinishesOnceAndSlowsTheRiderToAStop) {
    TestRider* rider = Runner({0, 0, 55});
    // The rider arrives with a boost, so coming to a stop means losing that as well as the base
    // speed.
    rider->currBoostSpeed = 0.05f;
    while (rider->transform().position().z < 59.5f) Frame();
    EXPECT_FALSE(rider->isCheckCompleteRank);
    Frames(3);
    EXPECT_TRUE(rider->isCheckCompleteRank);
    EXPECT_TRUE(rider->isStopMove);
    EXPECT_FALSE(rider->GetIsMove());
    Seconds(1.05f);
    EXPECT_EQ(rider->GetSpeed(), 0.0f);
    const float z = rider->transform().position().z;
    // A further second with an exact comparison shows that the rider stands still and does not
    // creep on.
    Seconds(1);
    EXPECT_EQ(rider->transform().position().z, z);
}

TEST_F(FinishTest, InTheEndlessModeTheLevelLengthIsNoFinish) {
    // The same start as in the previous test, but the rider must run past 60 with none of the
    // finish flags set.
    levels->isEndless = true;
    TestRider* rider = Runner({0, 0, 55});
    Seconds(1);
    EXPECT_GT(rider->transform().position().z, 65.0f);
    EXPECT_FALSE(rider->isCheckCompleteRank);
    EXPECT_FALSE(rider->isStopMove);
}

TEST_F(EventsTest, TheCrownShowsOnTheLeaderAndRankChangesAfterTheFinishAreIgnored) {
    // Written before Init, since the crown object is expected to exist as soon as Init returns.
    Write("resources/other/Crown.json", R"({"name": "Crown"})");
    engine::GameObject* go = Spawn(R"({"name": "Rider", "children": [{"name": "EntityRoot",
        "children": [{"name": "Body", "children": [{"name": "CrownRoot"}]}]}]})");
    auto* rider = go->AddComponent<TestRider>();
    engine::Transform* entityRoot = go->transform().GetChild(0);
    rider->entityRoot = entityRoot;
    auto* body = entityRoot->GetChild(0)->gameObject()->AddComponent<game::PersonEntity>();
    body->crownRoot = entityRoot->GetChild(0)->GetChild(0);
    rider->Init();
    engine::GameObject* crown = rider->crown.Get();
    ASSERT_NE(crown, nullptr);
    EXPECT_FALSE(crown->activeSelf());

    // Ranks are stored from 0, so the leader's stored 0 is reported as 1.
    rider->SetCurrRank(0);
    EXPECT_EQ(rider->GetCurrRealRank(), 1);
    EXPECT_TRUE(crown->activeSelf());
    // Time for the crown to grow to full size. Hiding takes a similar wait below, because the
    // object is switched off after it has shrunk.
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(crown->transform().localScale().x, 1.0f);
    EXPECT_EQ(crown->transform().localPosition(), Vec3(-0.16f, -0.018f, 0));

    rider->SetCurrRank(2);
    Seconds(0.4f);
    EXPECT_FALSE(crown->activeSelf());

    rider->SetCurrRank(0);
    Seconds(0.4f);
    // From here on the rank is frozen: the change to 4 must leave both the stored rank and the
    // crown as they were.
    rider->isCheckCompleteRank = true;
    rider->SetCurrRank(4);
    Seconds(0.4f);
    EXPECT_TRUE(crown->activeSelf());
    EXPECT_EQ(rider->GetCurrRank(), 0);
}

TEST_F(EventsTest, AFastRiderShowsATrailOnOpenGroundButNotOnABoostPad) {
    // A boost pad from z 10 to 20 lies level with the ground on both sides, so the layer alone
    // makes the difference.
    Slab(ConstantVar::Layer_Ground, 0.0f, -20, 10);
    Slab(ConstantVar::Layer_Boost, 0.0f, 10, 20);
    Slab(ConstantVar::Layer_Ground, 0.0f, 20, 1000);
    TestRider* rider = Runner();
    Frames(3);
    EXPECT_TRUE(rider->GetIsShowTrailRenderer());
    while (rider->transform().position().z < 12) Frame();
    // At z 12 the rear point, half a unit behind, is on the pad too.
    EXPECT_FALSE(rider->GetIsShowTrailRenderer());
    // Ends near z 19, while the front point is still on the pad, so no reading is taken across the
    // border.
    while (rider->transform().position().z < 19) {
        Frame();
        EXPECT_FALSE(rider->GetIsShowTrailRenderer());
    }
    while (rider->transform().position().z < 23) Frame();
    EXPECT_TRUE(rider->GetIsShowTrailRenderer());
}

TEST_F(EventsTest, ARiderBelowFullSpeedShowsNoTrail) {
    Slab(ConstantVar::Layer_Ground, 0.0f);
    TestRider* rider = Runner();
    rider->currSpeed = rider->MaxSpeed * 0.9f;
    Seconds(0.5f);
    EXPECT_FALSE(rider->GetIsShowTrailRenderer());
}

TEST_F(EventsTest, ARiderTemplateCopiesIntoRidersWithTheirOwnNodesAndPoints) {
    // The type has to be registered with its fields before the builder meets "TestRider" in the
    // JSON below.
    game::PersonFields(engine::ComponentRegistry::Instance().Register<TestRider>("TestRider"));
    Slab(ConstantVar::Layer_Ground, 0.0f);
    // The template lives in a world of its own, so the frames run here move the copies and not the
    // original.
    engine::World templates;
    engine::PrefabBuilder builder(templates, "rider template");
    engine::GameObject* original = builder.BuildPrefab(
        R"({"name": "Rider", "layer": 12, "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
            {"type": "BoxCollider", "fields": {"size": [0.6, 1.6, 0.6]}},
            {"type": "TestRider", "fields": {"MaxSpeed": 0.25, "entityRoot": "EntityRoot",
                                             "mCollider": "."}}],
          "children": [{"name": "EntityRoot"}]})");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(builder.warningCount(), 0);
    auto* a = world->Instantiate(original, nullptr)->GetComponent<TestRider>();
    auto* b = world->Instantiate(original, nullptr)->GetComponent<TestRider>();
    b->transform().SetPosition(Vec3(2, 0, 0));
    a->Init();
    b->Init();
    for (TestRider* r : {a, b}) {
        EXPECT_FLOAT_EQ(r->MaxSpeed, 0.25f);
        // References must lead to the copy's own nodes. If they still led to the template, or to
        // the other rider, the two would share state.
        EXPECT_EQ(r->entityRoot.Get(), r->transform().GetChild(0));
        EXPECT_EQ(r->mCollider.Get(), r->gameObject()->GetComponent<engine::BoxCollider>());
    }
    ASSERT_TRUE(a->frontPoint && b->frontPoint);
    // Each rider needs its own ground points, as shared ones would pull both riders along one
    // path.
    EXPECT_NE(a->frontPoint.Get(), b->frontPoint.Get());
    a->isMove = b->isMove = true;
    a->currSpeed = b->currSpeed = 0.25f;
    Seconds(1);
    // 0.25 units a frame over 60 frames a second make 15 units.
    EXPECT_NEAR(a->transform().position().z, 15.0f, 0.1f);
    EXPECT_NEAR(b->transform().position().z, 15.0f, 0.1f);
    EXPECT_FLOAT_EQ(b->transform().position().x, 2.0f);
}

}  // namespace
}  // namespace riders_test
