// What a robot adds to a rider: it freezes far ahead of the player and thaws as the
// player nears, steers clear of a standing player, is thrown aside by a push, tests
// contact with its neighbours by the rules of the field, rides on past the finish and
// shows no trail where it should not.
#include <cmath>
#include <vector>

#include "game/course/SceneGenerateManager.h"
#include "game/robots/RobotFixture.h"

namespace robots_test {
namespace {

using Quality = game::QualityManager::Quality;

TEST_F(RobotFixture, ARobotFarAheadStandsFrozenAndThawsWhenThePlayerNears) {
    struct Case {
        const char* name;
        float ahead;
        bool placedAhead;  // isNewSpawn: put on the course ahead at the start
        bool frozen;
    };
    const std::vector<Case> cases = {
        {"151 ahead", 151, false, true},       {"149 ahead", 149, false, false},
        {"placed 91 ahead", 91, true, true},   {"placed 89 ahead", 89, true, false},
        {"placed 120 ahead", 120, true, true}, {"120 ahead, met before", 120, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Robot* r = MakeRobot(Vec3(0, 0, c.ahead));
        r->isNewSpawn = c.placedAhead;
        r->currSpeed = 0.2f;
        r->StartMove();
        Frames(3);
        EXPECT_EQ(r->GetIsFarFromPlayer(), c.frozen);
        EXPECT_EQ(r->GetSpeed() == 0, c.frozen);
        if (c.frozen) {
            const float z = r->transform().position().z;
            Frames(30);
            EXPECT_FLOAT_EQ(r->transform().position().z, z) << "a frozen robot moved";
            // The player comes within reach: the robot starts again from a standstill.
            Teleport(player, Vec3(0, 0, c.ahead - (c.placedAhead ? 89.0f : 149.0f)));
            Frame();
            EXPECT_FALSE(r->GetIsFarFromPlayer());
            EXPECT_FALSE(r->isNewSpawn);
            EXPECT_LT(r->currSpeed, 0.05f) << "the start-up tween begins from 0";
            Seconds(1.2f);
            EXPECT_NEAR(r->currSpeed, r->MaxSpeed, 1e-4f);
            EXPECT_GT(r->transform().position().z, z);
        }
        world->Destroy(r->gameObject());
        Teleport(player, Vec3(0, 0, 0));
        Frame();
    }
}

TEST_F(RobotFixture, SteeringGoesTwoToThreeUnitsPastAStandingPlayer) {
    game::Robot* r = MakeRobot(Vec3(0, 0, 10));
    for (int i = 0; i < 200; ++i) {
        r->targetPositionX = 1.0f;
        r->DelayedTurnMethod();
        ASSERT_GE(r->targetPositionX, -3.0f);
        ASSERT_LE(r->targetPositionX, -2.0f);
    }
    // A player on the move is not avoided: the target only wanders by half a unit.
    player->currSpeed = 0.3f;
    for (int i = 0; i < 200; ++i) {
        r->targetPositionX = 1.0f;
        r->DelayedTurnMethod();
        ASSERT_GE(r->targetPositionX, 0.5f);
        ASSERT_LE(r->targetPositionX, 1.5f);
    }
    // Far out on the side the target never leaves the course.
    player->currSpeed = 0;
    Teleport(player, Vec3(3.4f, 0, 0));
    for (int i = 0; i < 100; ++i) {
        r->targetPositionX = 3.0f;
        r->DelayedTurnMethod();
        ASSERT_GE(r->targetPositionX, -3.5f);
        ASSERT_LE(r->targetPositionX, 3.5f);
    }
}

TEST_F(RobotFixture, APushThrowsTheRobotToItsSideAndEasesBack) {
    struct Case {
        float side;
        float target;
    };
    for (const Case& c : {Case{0.3f, 3.5f}, Case{-0.3f, -3.5f}}) {
        SCOPED_TRACE(c.side);
        game::Robot* r = MakeRobot(Vec3(0, 0, 10));
        r->StartMove();
        Seconds(1.1f);
        ASSERT_NEAR(r->currSpeed, r->MaxSpeed, 1e-4f);
        r->targetPositionX = 0;
        r->Push(c.side, 1.0f);
        EXPECT_FLOAT_EQ(r->targetPositionX, c.target);
        EXPECT_FLOAT_EQ(r->positionLerpX, 0.075f);
        // Thrown forward a quarter unit a frame over its speed, then back to full run.
        EXPECT_NEAR(r->currSpeed, r->MaxSpeed + 0.25f, 1e-4f);
        Seconds(0.6f);
        EXPECT_NEAR(r->positionLerpX, game::Robot::basePositionLerpX, 1e-5f);
        EXPECT_NEAR(r->currSpeed, r->MaxSpeed, 1e-4f);
        // After the push it drifts by a whole unit or three, within the course.
        EXPECT_GE(r->targetPositionX, -3.5f);
        EXPECT_LE(r->targetPositionX, 3.5f);
        world->Destroy(r->gameObject());
        Frame();
    }
}

TEST_F(RobotFixture, AStandingRobotIsNotPushed) {
    game::Robot* r = MakeRobot(Vec3(0, 0, 10));
    r->targetPositionX = 0.5f;
    r->Push(0.3f, 1.0f);
    EXPECT_FLOAT_EQ(r->targetPositionX, 0.5f);
    EXPECT_FLOAT_EQ(r->positionLerpX, game::Robot::basePositionLerpX);
}

TEST_F(RobotFixture, NeighboursTouchByTheRulesOfTheField) {
    struct Case {
        const char* name;
        Vec3 offset;  // of the neighbour from the robot
        bool neighbourIsPlayer;
        bool otherComplete;
        bool playerWon;
        bool touches;
    };
    const std::vector<Case> cases = {
        {"robot 0.6 to the side", {0.6f, 0, 0}, false, false, false, true},
        {"robot 0.8 to the side", {0.8f, 0, 0}, false, false, false, false},
        {"robot through the finish", {0.3f, 0, 0}, false, true, false, false},
        {"robot 1.3 above", {0.2f, 1.3f, 0}, false, false, false, false},
        // The player's nose reaches 0.6 ahead of it.
        {"player 1.1 behind", {0, 0, -1.1f}, true, false, false, true},
        {"player 1.1 ahead", {0, 0, 1.1f}, true, false, false, false},
        {"player who has won", {0.3f, 0, 0}, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Robot* r = MakeRobot(Vec3(0, 0, 30));
        r->playStartRunTime = 4;
        game::Person* other = player;
        if (c.neighbourIsPlayer) {
            Teleport(player, Vec3(0, 0, 30) + c.offset);
            player->isWin = c.playerWon;
        } else {
            game::Robot* o = MakeRobot(Vec3(0, 0, 30) + c.offset);
            o->isComplete = c.otherComplete;
            other = o;
        }
        r->UpdatePersonPos(other);
        // Touching sets the next push-off a second away.
        EXPECT_EQ(r->playStartRunTime == 1.0f, c.touches);
        player->isWin = false;
        ranks->ResetRank();
        world->Destroy(r->gameObject());
        if (other != player) world->Destroy(other->gameObject());
        Teleport(player, Vec3(0, 0, 0));
        Frame();
    }
}

TEST_F(RobotFixture, ARobotThePlayerRunsIntoFallsAndThePlayerMovesUpAPlace) {
    game::Robot* far = MakeRobot(Vec3(2, 0, 60));
    // Out of reach until all three stand on the ground and the list is sorted.
    game::Robot* r = MakeRobot(Vec3(3, 0, 20.3f));
    Teleport(player, Vec3(0, 0, 20));
    player->isStartState = false;
    Frames(5);
    ASSERT_TRUE(r->GetIsOnGround());
    ASSERT_TRUE(player->GetIsOnGround());
    Teleport(r, Vec3(0, 0, 20.3f));
    const int before = player->GetCurrRealRank();
    ASSERT_EQ(before, 3);
    r->UpdatePersonPos(player);
    EXPECT_TRUE(r->GetIsDead());
    EXPECT_EQ(ranks->IndexOf(r), -1) << "a fallen robot leaves the ranking at once";
    EXPECT_EQ(player->GetCurrRealRank(), before - 1);
    EXPECT_FALSE(player->GetIsDead());
    EXPECT_EQ(far->GetCurrRealRank(), 1);
}

TEST_F(RobotFixture, ARobotThroughTheFinishRidesOnWithItsRankFrozen) {
    engine::GameObject* courseObject = world->CreateObject("Course");
    auto* course = courseObject->AddComponent<game::SceneGenerateManager>();
    world->Birth(courseObject);
    const float length = course->GetLevelLength();
    ASSERT_GT(length, 0);
    Teleport(player, Vec3(0, 0, length - 60));
    game::Robot* r = MakeRobot(Vec3(0, 0, length - 1));
    r->StartMove();
    Seconds(1.5f);
    const float z = r->transform().position().z;
    ASSERT_GT(z, length);
    EXPECT_TRUE(r->isComplete);
    EXPECT_TRUE(r->GetIsMove());
    const int rank = r->GetCurrRealRank();
    // Another robot overtakes it: the finished robot's rank stays.
    game::Robot* passer = MakeRobot(Vec3(0, 0, z + 5));
    Frame();
    EXPECT_EQ(ranks->IndexOf(passer), 0);
    EXPECT_EQ(r->GetCurrRealRank(), rank);
    Seconds(1);
    EXPECT_GT(r->transform().position().z, z + 5) << "it keeps riding";
}

TEST_F(RobotFixture, TrailsShowOnlyNearThePlayerAtFullSpeedAndNeverOnAVeryPoorPhone) {
    struct Case {
        const char* name;
        float ahead;  // robot z - player z
        Quality quality;
        bool shows;
    };
    const std::vector<Case> cases = {
        {"beside the player", 0, Quality::VeryGood, true},
        {"49 ahead", 49, Quality::VeryGood, true},
        {"51 ahead", 51, Quality::VeryGood, false},
        {"6 behind", -6, Quality::VeryGood, true},
        {"8 behind", -8, Quality::VeryGood, false},
        {"beside the player on a very poor phone", 0, Quality::VeryPoor, false},
    };
    engine::GameObject* courseObject = world->CreateObject("Course");
    courseObject->AddComponent<game::SceneGenerateManager>();
    world->Birth(courseObject);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetQuality(c.quality);
        Teleport(player, Vec3(0, 0, 100));
        game::Robot* r = MakeRobot(Vec3(0, 0, 100 + c.ahead));
        r->currSpeed = r->MaxSpeed;
        Frame();
        EXPECT_EQ(r->IsShowTrail(), c.shows);
        world->Destroy(r->gameObject());
        Frame();
    }
}

TEST_F(RobotFixture, ARobotNeverTakesTheSlowBoostAndGetsTwoThirdsOfEveryOtherBoost) {
    game::Robot* r = MakeRobot(Vec3(0, 0, 10));
    r->StartMove();
    Seconds(1.1f);
    r->currBoostSpeed = 0.04f;
    r->currPerfectBoostSpeed = 0.02f;
    EXPECT_NEAR(r->GetSpeed(), r->currSpeed + 0.65f * 0.06f, 1e-6f);
    const float before = r->currSpeed;
    r->SlowBoost();
    EXPECT_FLOAT_EQ(r->currSpeed, before);
}

}  // namespace
}  // namespace robots_test
