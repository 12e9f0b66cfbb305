// The field on the shipped content: where the robots stand when a level starts, how
// the ones ahead wait for the player, the small field of a weak phone, the levels that
// have no robots, a restart, and the run report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/GameHarness.h"
#include "game/autopilot/Autopilot.h"
#include "game/riders/Player.h"
#include "game/riders/RankManager.h"
#include "game/riders/Robot.h"
#include "game/riders/RobotManager.h"
#include "game/run/GameController.h"
#include "game/run/PlayerManager.h"
#include "game/scenario/CourseScenario.h"

namespace {

using testing_game::GameHarness;

using Sets = std::vector<std::pair<std::string, std::string>>;

// Positions come in the list's own order, which the tests rely on: robots at the start line first,
// then those ahead from near to far. Empty entries are dropped, so comparing the size with
// RobotCount also reveals a missing robot.
std::vector<float> RobotZs() {
    std::vector<float> zs;
    for (const auto& r : game::RobotManager::Instance()->GetSpawnRobotList())
        if (r) zs.push_back(r->transform().position().z);
    return zs;
}

// Gives null when there is no player, so code that runs during a race checks the result first.
game::Player* ThePlayer() {
    return game::PlayerManager::Instance()->player.Get();
}

TEST(FieldScenario, ALevelPlacesTheFieldAtTheStartLineAndSpreadAlongTheCourse) {
    struct Case {
        const char* name;
        Sets sets;
        int atStart;
        // May hold only the first few values; lastSpread and step cover the robots it leaves out.
        std::vector<float> spread;  // the robots placed ahead, first and on
        float lastSpread;
        float step;  // between robots placed ahead
    };
    // In the first row nine robots follow the three at the line, so the last stands at 62.2 + 8 *
    // 28.65 = 291.4.
    const std::vector<Case> cases = {
        {"12 robots, 3 at the start line",
         {{"LevelManager.isAlwaysLuckBoxNoAd", "false"}, {"GameController.isMoreRobot", "false"}},
         3,
         {62.2f, 90.9f, 119.5f, 148.2f, 176.8f, 205.4f, 234.1f, 262.7f, 291.4f},
         291.4f,
         28.65f},
        {"24 robots, 5 at the start line",
         {{"LevelManager.isAlwaysLuckBoxNoAd", "false"}},
         5,
         {45.3f},
         305.5f,
         14.5f},
        // The shipped switches: every level is a luck-box level, whose spread starts at 20.
        {"the shipped switches", {}, 5, {35.8f}, 305.0f, 14.96f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so each case gets its own game with its own settings and saves,
        // and the managers are looked up again after it starts.
        GameHarness game(scenario_test::SavesAtLevel("robots-field", 1), c.sets);
        game.Seconds(0.5f);
        const std::vector<float> zs = RobotZs();
        const auto* robots = game::RobotManager::Instance();
        // Fatal on a mismatch, because the loops below index into the list by the expected counts.
        ASSERT_EQ(static_cast<int>(zs.size()), robots->RobotCount);
        // The start group stands 5 apart, beginning at 5: three robots are at 5, 10 and 15.
        for (int i = 0; i < c.atStart; ++i) EXPECT_NEAR(zs[i], 5.0f * (i + 1), 1e-3f);
        for (size_t i = 0; i < c.spread.size(); ++i)
            EXPECT_NEAR(zs[c.atStart + i], c.spread[i], 0.06f) << "robot " << c.atStart + i;
        EXPECT_NEAR(zs.back(), c.lastSpread, 0.06f);
        // Begins one past the first spread robot, because the gap from the start group is not a
        // regular step; in the first case it runs from 15 to 62.2.
        for (size_t i = c.atStart + 1; i < zs.size(); ++i)
            EXPECT_NEAR(zs[i] - zs[i - 1], c.step, 0.06f) << "robot " << i;
        // Every robot stands on the course, those far ahead frozen, and all of them are
        // ranked with the player.
        for (const auto& r : robots->GetSpawnRobotList()) {
            EXPECT_LE(std::abs(r->transform().position().x), 3.0f);
            // With the player still at the start, z serves as the distance ahead. In the first
            // case the robot at 62.2 is awake and the one at 90.9 is frozen.
            EXPECT_EQ(r->GetIsFarFromPlayer(), r->transform().position().z > 90);
        }
        EXPECT_EQ(game::RankManager::Instance()->Count(), robots->RobotCount + 1);
        // All robots stand ahead of the player, so its rank is the last one: 25 in a field of 24
        // robots.
        EXPECT_EQ(ThePlayer()->GetCurrRealRank(), robots->RobotCount + 1);
    }
}

TEST(FieldScenario, TheTutorialAndTheBonusLevelHaveNoRobots) {
    struct Case {
        const char* name;
        int level;
        bool bonus;
    };
    for (const Case& c : {Case{"tutorial", 0, false}, Case{"bonus level", 3, true}}) {
        SCOPED_TRACE(c.name);
        GameHarness game(scenario_test::SavesAtLevel("robots-none", c.level, c.bonus));
        game.Seconds(1);
        EXPECT_TRUE(RobotZs().empty());
        // The player is still ranked when there is nobody to race.
        EXPECT_EQ(game::RankManager::Instance()->Count(), 1);
    }
}

// Races the autopilot to the end of the level (or two minutes of game time), calling
// `each` after every frame.
template <class F>
void Race(GameHarness& game, F each) {
    // The pilot lives only as long as this function while the app outlives it, and the callback
    // holds it by reference. That is why onInput is cleared before returning.
    game::Autopilot pilot(*game.app, 7, false);
    game.app->onInput = [&pilot](engine::App&) { pilot.AfterFrame(); };
    // The cap is 7200 frames, two minutes at 60 a second, so a race that does not end cannot hang
    // the test.
    for (int frame = 0; frame < 60 * 120 && !pilot.raceEnded(); ++frame) {
        game.Frames(1);
        each();
    }
    game.app->onInput = nullptr;
}

TEST(FieldScenario, RobotsAheadWaitFrozenUntilThePlayerComesNear) {
    GameHarness game(scenario_test::SavesAtLevel("robots-thaw", 1));
    game.Seconds(0.5f);
    const auto& list = game::RobotManager::Instance()->GetSpawnRobotList();
    ASSERT_FALSE(list.empty());
    // The last robot is treated as one the player has already met: it waits only while
    // it is more than 150 ahead.
    game::Robot* met = list.back().Get();
    // This flag picks the waiting distance: 90 for a newly spawned robot, 150 for one already met.
    met->isNewSpawn = false;
    // Holds a weak reference because a robot may be gone before the race ends; startZ is what its
    // position is compared with to notice the first movement.
    struct Watch {
        engine::WeakRef<game::Robot> robot;
        float limit;
        float startZ;
        float thawedAt = -1;  // how far ahead of the player it was when it first moved
    };
    std::vector<Watch> watched;
    for (const auto& r : list) {
        const float limit = r.Get() == met ? 150.0f : 90.0f;
        // Robots already inside their limit are awake from the start and would say nothing about
        // waking, so they are left out.
        if (r->transform().position().z > limit)
            watched.push_back({r, limit, r->transform().position().z});
    }
    ASSERT_GE(watched.size(), 10u);
    // The robot with the longer limit must be among those watched, otherwise the 150 rule would go
    // unchecked.
    ASSERT_EQ(watched.back().robot.Get(), met);
    Race(game, [&] {
        const game::Player* p = ThePlayer();
        if (!p) return;
        for (Watch& w : watched) {
            game::Robot* r = w.robot.Get();
            // Once the waking distance is recorded the robot is left alone, so its later riding
            // cannot overwrite the value.
            if (!r || w.thawedAt >= 0) continue;
            const float ahead = r->transform().position().z - p->transform().position().z;
            // An exact comparison is right here: a frozen robot's z must not change at all, so any
            // difference means it has started.
            if (r->transform().position().z != w.startZ) {
                w.thawedAt = ahead;
            } else if (ahead > w.limit) {
                // Checked only beyond the limit. A robot that has just come within it but not yet
                // moved is neither failed nor recorded; the distance check after the race catches
                // one that takes too long.
                ASSERT_TRUE(r->GetIsFarFromPlayer()) << "a robot " << ahead << " ahead awake";
            }
        }
    });
    int thawed = 0;
    for (const Watch& w : watched) {
        if (w.thawedAt < 0) continue;
        ++thawed;
        EXPECT_LE(w.thawedAt, w.limit);
        // The allowed window is 88.5 to 90 for a new robot and 148.5 to 150 for the one already
        // met.
        EXPECT_GT(w.thawedAt, w.limit - 1.5f) << "it woke late";
    }
    // A robot that never moved is skipped in the loop above, so this count is what makes it fail.
    EXPECT_EQ(thawed, static_cast<int>(watched.size())) << "the player met the whole field";
}

TEST(FieldScenario, AVeryPoorPhoneRacesSixRobotsOneAtTheStartLineWithoutTrails) {
    // The override value is written as JSON, so a string carries its own quotes while the switches
    // in the placement cases are bare.
    GameHarness game(scenario_test::SavesAtLevel("robots-poor", 1),
                     {{"QualityManager.forcedQuality", "\"VeryPoor\""}});
    game.Seconds(0.5f);
    const std::vector<float> zs = RobotZs();
    ASSERT_EQ(zs.size(), 6u);
    EXPECT_NEAR(zs[0], 5, 1e-3f);
    EXPECT_GT(zs[1], 5.5f) << "only one robot at the start line";
    const auto& list = game::RobotManager::Instance()->GetSpawnRobotList();
    // Both counters add up robots over frames, so one robot with a trail for ten frames counts ten
    // times.
    int trails = 0;
    int robotsNearPlayer = 0;
    Race(game, [&] {
        const game::Player* p = ThePlayer();
        for (const auto& r : list) {
            if (!r) continue;
            if (r->GetIsShowTrailRenderer()) ++trails;
            // Within 7 units of the player and at full speed or more. Seeing this at least once
            // shows that the race offered fast riding close by, so the absence of trails is not
            // just the absence of fast robots.
            if (p && std::abs(r->transform().position().z - p->transform().position().z) < 7 &&
                r->GetSpeed() >= r->MaxSpeed)
                ++robotsNearPlayer;
        }
    });
    EXPECT_GT(robotsNearPlayer, 0) << "no robot ever rode fast beside the player";
    EXPECT_EQ(trails, 0);
}

TEST(FieldScenario, ARestartPlacesAFreshFieldAndRanksItAgain) {
    GameHarness game(scenario_test::SavesAtLevel("robots-restart", 1));
    game.Seconds(0.5f);
    Race(game, [] {});
    // Restarts within the same running game after a raced level, so anything the old field left
    // behind in the managers would show up below.
    game::GameController::Instance()->RestartGame();
    game.Seconds(0.5f);
    const auto* robots = game::RobotManager::Instance();
    const std::vector<float> zs = RobotZs();
    ASSERT_EQ(static_cast<int>(zs.size()), robots->RobotCount);
    // A field kept from the race would be far down the course; a fresh one begins at the start
    // line again.
    EXPECT_NEAR(zs[0], 5, 1e-3f);
    EXPECT_FALSE(robots->isPlayerMove);
    // These states change during a race, so a robot reused without a full reset would fail one of
    // the three.
    for (const auto& r : robots->GetSpawnRobotList()) {
        EXPECT_FALSE(r->GetIsMove());
        EXPECT_FALSE(r->isComplete);
        EXPECT_FALSE(r->GetIsDead());
    }
    // Ranks left over from the first race would make this larger than the new field and the
    // player.
    EXPECT_EQ(game::RankManager::Instance()->Count(), robots->RobotCount + 1);
    EXPECT_EQ(ThePlayer()->GetCurrRealRank(), robots->RobotCount + 1);
}

TEST(FieldScenario, TheRunReportCountsTheFieldAndThePlayersRank) {
    const std::string dir = scenario_test::SavesAtLevel("robots-report", 1);
    const std::string report = dir + "/report.json";
    // Runs the real game as a separate process, with its output kept beside the saves so a failed
    // run can be read afterwards.
    const std::string command = std::string(PD_GAME_BINARY) +
                                " --headless --autoplay --seed 5 --data-dir " + dir + " --report " +
                                report + " > " + dir + "/out.txt 2>&1";
    // The call waits for the game to finish. A failed exit stops the test here, before it parses a
    // report that may not exist.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const nlohmann::json r = nlohmann::json::parse(std::ifstream(report));
    // 24 robots and the player, the same field size as the shipped switches give.
    EXPECT_EQ(r.at("field"), 25);
    EXPECT_FALSE(r.contains("rankNote"));
    // Reading through at throws if the key is absent, so a report without a rank fails the test
    // rather than passing as 0.
    const int rank = r.at("rank");
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 25);
}

}  // namespace
