// Trails behind fast riders stay where they were left and fade until the player is more
// than 10 units past them, then go back to the pool; a restart takes every one back;
// puffs fade in and out and leave with a delay; plumes follow the body until a fall.
#include <gtest/gtest.h>

#include "EffectsFixture.h"

namespace effects_test {
namespace {

using game::ConstantVar;
using game::Pool_Type;
using Quality = game::QualityManager::Quality;

struct Trails : EffectsFixture {};

TEST_F(Trails, EachTrailRootGetsAFreshTrailFromThePool) {
    StandInPlayer(0);
    game::PersonEntity* body = Body(30);
    trails->ShowTrail(body);
    const auto& attached = trails->TrailsOf(body);
    ASSERT_EQ(attached.size(), 2u);
    for (size_t i = 0; i < attached.size(); ++i) {
        engine::GameObject* trail = attached[i].Get();
        ASSERT_NE(trail, nullptr);
        EXPECT_TRUE(trail->activeInHierarchy());
        EXPECT_EQ(trail->transform().parent(), body->trailRoot[i].Get());
        // A zero local position puts the trail exactly on its root, whatever offset the root has
        // on the body.
        EXPECT_EQ(trail->transform().localPosition(), Vec3(0, 0, 0));
        EXPECT_EQ(PointsOf(trail), 0) << "a trail starts with no points";
    }
    // Moving with the body it draws a ribbon.
    for (int i = 0; i < 20; ++i) {
        // Twenty frames at 0.3 units each carry the body from z 30 to 35.7, enough movement for
        // the ribbon to gain more than ten points.
        body->transform().SetPosition(Vec3(0, 0, 30 + 0.3f * static_cast<float>(i)));
        Frame();
    }
    EXPECT_GT(PointsOf(attached[0].Get()), 10);
    ASSERT_NE(pool->GetPrefabPool(Pool_Type::Trail), nullptr);
    EXPECT_EQ(trails->currPersonEntity.size(), 1u);
}

// A left trail goes through three stages: attached to the body, waiting in despawnTrail at a fixed
// place in the world, then inactive in the pool. Only the player's position moves it from the
// second stage to the third.
TEST_F(Trails, ALeftTrailStaysInTheWorldUntilThePlayerIsMoreThanTenPast) {
    game::Player* player = StandInPlayer(0);
    game::PersonEntity* body = Body(50);
    trails->ShowTrail(body);
    engine::GameObject* left = trails->TrailsOf(body)[0].Get();
    const Vec3 where = left->transform().position();
    for (int i = 0; i < 10; ++i) {
        body->transform().SetPosition(Vec3(0, 0, 50 + 0.3f * static_cast<float>(i)));
        Frame();
    }
    const Vec3 leftAt = left->transform().position();
    ASSERT_GT(leftAt.z, where.z);
    // Hiding lets go of both trails at once: the body's list empties, each trail moves under the
    // manager with its world position kept, and both wait in despawnTrail.
    trails->HideTrail(body);
    EXPECT_TRUE(trails->TrailsOf(body).empty());
    EXPECT_EQ(left->transform().parent(), Home());
    EXPECT_EQ(left->transform().position(), leftAt) << "it stays where it was left";
    EXPECT_TRUE(left->activeInHierarchy()) << "and keeps fading there";
    EXPECT_EQ(trails->despawnTrail.size(), 2u);

    // The body rides on; the left trail does not follow it.
    body->transform().SetPosition(Vec3(0, 0, 70));
    Frame();
    EXPECT_EQ(left->transform().position(), leftAt);

    struct Case {
        float playerZ;
        bool waiting;
    };
    // The distances past the trail are 0, 9.9 and 10.5, either side of the limit of 10. They must
    // rise, because a trail that has gone back to the pool does not return to waiting.
    const Case cases[] = {{leftAt.z, true}, {leftAt.z + 9.9f, true}, {leftAt.z + 10.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerZ);
        player->transform().SetPosition(Vec3(0, 0, c.playerZ));
        Frame();
        EXPECT_EQ(left->activeSelf(), c.waiting);
        EXPECT_EQ(trails->despawnTrail.size(), c.waiting ? 2u : 0u);
    }
    EXPECT_EQ(left->transform().parent(), Home()) << "back in the pool under the manager";
    // The parent is the same while waiting and when pooled, so the active flag and this count are
    // what show that the trails were really returned.
    EXPECT_EQ(Waiting(Pool_Type::Trail), 2u);

    // The next trail is one of the returned ones, with no points of its last use.
    trails->ShowTrail(body);
    engine::GameObject* again = trails->TrailsOf(body)[0].Get();
    engine::GameObject* second = trails->TrailsOf(body)[1].Get();
    // Both trails were returned together and the order they come out in is not fixed by this test,
    // so either place will do.
    EXPECT_TRUE(again == left || second == left);
    EXPECT_EQ(Waiting(Pool_Type::Trail), 0u);
    // A reused trail must have lost its old points, or it would draw a ribbon from where it was
    // last left to the new body.
    EXPECT_EQ(PointsOf(again), 0);
}

TEST_F(Trails, ARestartTakesBackEveryTrailAndPuffAtOnce) {
    StandInPlayer(0);
    // Six trails come out of these calls: two the robot left behind, two newly attached to it and
    // two on the rider. The left ones are far ahead of the player at 0, so distance alone would
    // not bring them back.
    game::PersonEntity* robot = Body(80);
    game::PersonEntity* rider = Body(20);
    trails->ShowTrail(robot);
    trails->HideTrail(robot);  // left behind, far ahead of the player
    trails->ShowTrail(robot);  // and a fresh one attached
    trails->ShowTrail(rider);
    trails->ShowNormalSmoke(rider);
    ASSERT_EQ(trails->currNormalSmoke.size(), 1u);
    engine::GameObject* puff = trails->currNormalSmoke[0].Get();

    trails->DespawnAllTrail();
    EXPECT_TRUE(trails->despawnTrail.empty());
    EXPECT_TRUE(trails->TrailsOf(robot).empty());
    EXPECT_TRUE(trails->TrailsOf(rider).empty());
    EXPECT_EQ(Waiting(Pool_Type::Trail), 6u) << "two left, four attached";
    EXPECT_TRUE(trails->currNormalSmoke.empty());
    EXPECT_FALSE(puff->activeSelf()) << "a restart returns the puff at once";
    EXPECT_EQ(Waiting(Pool_Type::NormalSmoke), 1u);
    // An empty delay list shows that the puff skipped the wait of an ordinary hide; otherwise it
    // could still turn up late, after the restart.
    EXPECT_TRUE(pool->GetDelayDespawnList().empty());
    EXPECT_EQ(trails->currPersonEntity.size(), 2u) << "the bodies stay registered";
}

// The class decides the template: only the weakest phones get the cheap trail.
class TrailQuality : public EffectsFixture, public ::testing::WithParamInterface<Quality> {};

TEST_P(TrailQuality, PicksTheGoodOrThePoorTrailAndMakesThemBeforeTheRace) {
    // The quality has to be set before the first frame, because the manager makes its trails when
    // it starts and the template is chosen by then.
    SetQuality(GetParam());
    StandInPlayer(0);
    Frame();  // the manager starts: the race's trails and puffs are made now
    const game::Pool::PrefabPool* kind = pool->GetPrefabPool(Pool_Type::Trail);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(Waiting(Pool_Type::Trail), static_cast<size_t>(game::TrailManager::kPreloadTrails));
    EXPECT_EQ(Waiting(Pool_Type::NormalSmoke),
              static_cast<size_t>(game::TrailManager::kPreloadNormalSmoke));
    trails->ShowTrail(Body(10));
    // One body has two trail roots, so exactly two of the ready-made trails are gone. A full count
    // would mean new ones had been created during the race.
    EXPECT_EQ(Waiting(Pool_Type::Trail),
              static_cast<size_t>(game::TrailManager::kPreloadTrails - 2))
        << "taken from those made, not made anew";
    const bool good = GetParam() != Quality::VeryPoor;
    EXPECT_EQ(kind->path, good ? ConstantVar::Path_Trail : ConstantVar::Path_Trail_Poor);
    auto* ribbon = kind->instance.Get()->GetComponentInChildren<engine::TrailRenderer>(true);
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->alignment, engine::TrailAlignment::Up) << "grooves lie on the snow";
}

// Poor is the telling case: it still gets the good trail, which puts the border between Poor and
// VeryPoor.
INSTANTIATE_TEST_SUITE_P(Classes, TrailQuality,
                         ::testing::Values(Quality::VeryGood, Quality::Poor, Quality::VeryPoor));

TEST_F(Trails, WithTheMasterSwitchOffNothingShowsAndARestartTouchesNothing) {
    StandInPlayer(0);
    game::PersonEntity* body = Body(10);
    // Shown while the switch is still on, so there is something that hiding and restarting could
    // wrongly take away.
    trails->ShowTrail(body);
    ASSERT_EQ(trails->TrailsOf(body).size(), 2u);
    engine::GameObject* shown = trails->TrailsOf(body)[0].Get();

    trails->isShowTrail = false;
    game::PersonEntity* other = Body(20);
    trails->ShowTrail(other);
    trails->ShowNormalSmoke(other);
    trails->ShowSpeedSmoke(other);
    EXPECT_TRUE(trails->TrailsOf(other).empty());
    EXPECT_TRUE(trails->currNormalSmoke.empty());
    // No frame runs in this test, so nothing has been made ahead of the race. A missing pool for
    // this kind therefore means that not one puff was asked for.
    EXPECT_EQ(pool->GetPrefabPool(Pool_Type::NormalSmoke), nullptr);
    // The plumes exist from start-up, so with the switch off they are not missing but stay hidden.
    EXPECT_FALSE(trails->speedSmokeL.Get()->activeSelf());
    EXPECT_FALSE(trails->speedSmokeR.Get()->activeSelf());
    trails->HideTrail(body);
    trails->DespawnAllTrail();
    EXPECT_EQ(trails->TrailsOf(body).size(), 2u) << "nothing here reacts";
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(shown->transform().parent(), body->trailRoot[0].Get());
}

struct Puffs : EffectsFixture {};

TEST_F(Puffs, OnePuffPerSmokeRootAtTheTemplatesOwnScaleLooping) {
    game::PersonEntity* body = Body(0);
    trails->ShowNormalSmoke(body);
    ASSERT_EQ(trails->currNormalSmoke.size(), 1u);
    engine::GameObject* puff = trails->currNormalSmoke[0].Get();
    EXPECT_EQ(puff->transform().parent(), body->smokeRoot[0].Get());
    EXPECT_GT(trails->normalSmokeScale, 0);
    // Exact equality is intended: the manager's remembered scale and the puff's must be the same
    // number, not merely close.
    EXPECT_EQ(puff->transform().localScale().x, trails->normalSmokeScale);
    // Puffs and their particle systems are kept in two lists, and the looping state is read from
    // the second. The check that it is not empty keeps the loop below from passing without testing
    // anything.
    ASSERT_FALSE(trails->currNormalSmokePS.empty());
    for (const auto& ps : trails->currNormalSmokePS) {
        ASSERT_NE(ps.Get(), nullptr);
        EXPECT_TRUE(ps.Get()->looping);
        EXPECT_TRUE(ps.Get()->IsPlaying());
    }
}

TEST_F(Puffs, SnowFliesOnlyWhileTheBodyMovesAndFadesOutAndInAgain) {
    game::PersonEntity* body = Body(0);
    trails->ShowNormalSmoke(body);
    engine::GameObject* puff = trails->currNormalSmoke[0].Get();
    // Moves the body by a fixed step before each frame, so a step of 0 is standing still and 0.3
    // is steady skiing. The snow depends on this movement, not on any speed value set by the test.
    auto slide = [&](int frames, float step) {
        for (int i = 0; i < frames; ++i) {
            Vec3 p = body->transform().position();
            p.z += step;
            body->transform().SetPosition(p);
            Frame();
        }
    };
    slide(60, 0);
    EXPECT_EQ(ParticlesOf(puff), 0) << "a standing rider throws up nothing";
    slide(30, 0.3f);
    const int sliding = ParticlesOf(puff);
    EXPECT_GT(sliding, 10);

    // Fading out clears the looping flag instead of removing the particles, so snow already in the
    // air lives on while no new cycle begins.
    trails->NormalSmokeFadeOut();
    EXPECT_TRUE(trails->isNormalSmokeFadeOut);
    for (const auto& ps : trails->currNormalSmokePS) EXPECT_FALSE(ps.Get()->looping);
    slide(1, 0.3f);
    EXPECT_GT(ParticlesOf(puff), 0) << "the snow in the air finishes its life";
    // The body keeps its earlier pace here, so the empty count comes from the fade-out and not
    // from standing still.
    slide(120, 0.3f);
    EXPECT_EQ(ParticlesOf(puff), 0) << "and no new cycle starts";

    trails->NormalSmokeFadeIn();
    EXPECT_FALSE(trails->isNormalSmokeFadeOut);
    slide(30, 0.3f);
    EXPECT_GT(ParticlesOf(puff), 10);
    for (const auto& ps : trails->currNormalSmokePS) EXPECT_TRUE(ps.Get()->looping);
}

TEST_F(Puffs, AHiddenPuffGoesBackToThePoolThreeSecondsLater) {
    game::PersonEntity* body = Body(0);
    trails->ShowNormalSmoke(body);
    engine::GameObject* puff = trails->currNormalSmoke[0].Get();
    // The manager forgets the puff at once, though the object itself stays active until its delay
    // is over. Unlike a left trail, it gets no parent at all while it waits.
    trails->HideNormalSmoke();
    EXPECT_TRUE(trails->currNormalSmoke.empty());
    EXPECT_TRUE(trails->currNormalSmokePS.empty());
    EXPECT_EQ(puff->transform().parent(), nullptr) << "detached, it no longer follows the body";
    Seconds(2.9f);
    EXPECT_TRUE(puff->activeSelf());
    // With the 2.9 s before it this makes 3.1 s, so the return is pinned to within 0.1 s of three
    // seconds on either side.
    Seconds(0.2f);
    EXPECT_FALSE(puff->activeSelf());
    EXPECT_EQ(Waiting(Pool_Type::NormalSmoke), 1u);
    trails->ShowNormalSmoke(body);
    EXPECT_EQ(trails->currNormalSmoke[0].Get(), puff) << "reused";
}

struct Plumes : EffectsFixture {};

TEST_F(Plumes, FollowTheBodysSidesWhileShownAndStayBehindAtAFall) {
    game::PersonEntity* body = Body(0);
    engine::GameObject* left = trails->speedSmokeL.Get();
    engine::GameObject* right = trails->speedSmokeR.Get();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // One pair of plumes is made at start-up and used again at each boost; showing them moves them
    // to the body's two roots and switches them on.
    EXPECT_FALSE(left->activeSelf()) << "made hidden at start-up";
    EXPECT_EQ(left->transform().parent(), Home());

    trails->ShowSpeedSmoke(body);
    EXPECT_TRUE(left->activeInHierarchy());
    EXPECT_TRUE(right->activeInHierarchy());
    EXPECT_EQ(left->transform().parent(), body->speedSmokeRoot[0].Get());
    EXPECT_EQ(right->transform().parent(), body->speedSmokeRoot[1].Get());
    trails->HideSpeedSmoke();
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());

    // Shown again so the plumes hang on the body when the fall comes; otherwise the parents
    // checked below would not show that PlayerDead moved them.
    trails->ShowSpeedSmoke(body);
    trails->PlayerDead();
    EXPECT_EQ(left->transform().parent(), Home());
    EXPECT_EQ(right->transform().parent(), Home());
}

}  // namespace
}  // namespace effects_test
