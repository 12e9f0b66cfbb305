/*
 * Plays a scripted series of runs through LevelManager in a GameHarness, then checks that the
 * counters come back from the same data directory: first in the report of the real game binary,
 * then in a second harness. The first harness lives in its own block, so it is gone before the
 * binary opens the directory. The other test puts junk where the preference store belongs and
 * expects the binary to start at level 0 with the junk renamed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/GameHarness.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

using namespace game;
using testing_game::FreshDataDir;
using testing_game::GameHarness;

namespace {

// The bookkeeping the player rider does when it crosses the finish line.
void FinishRun(LevelManager& levels, bool tookKey, bool firstPlace) {
    levels.Complete();
    if (tookKey) levels.GetKey();
    if (firstPlace || levels.isGuideLevel()) levels.LevelUpgrade();
}

// What the success screen does after a won level.
void ScheduleBonusIfDue(LevelManager& levels) {
    if (levels.IsLevelUpgrade() && levels.IsBonusAfterLevel(-1)) {
        levels.isBonusLevel = true;
        levels.SetBonusLevel();
    }
}

void PlayAndRestart(GameHarness& game) {
    GameController::Instance()->RestartGame();
    game.Seconds(0.3f);
}

// Parsing runs with exceptions off, so a missing or malformed report comes back as a discarded
// value. A non-zero exit only records a failure and parsing still goes on, so callers must check
// is_discarded() before they read fields.
nlohmann::json RunBinary(const std::string& dataDir) {
    std::string report = dataDir + "/report.json";
    std::string command = std::string("\"") + PD_GAME_BINARY +
                          "\" --headless --frames 5 --data-dir \"" + dataDir + "\" --report \"" +
                          report + "\" 2>/dev/null";
    int rc = std::system(command.c_str());
    EXPECT_EQ(rc, 0) << command;
    std::ifstream in(report);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(Scenario, ProgressFinishedThroughTheRunSpineSurvivesARelaunch) {
    const std::string dir = FreshDataDir("relaunch");
    {
        GameHarness game(dir);
        game.Frames(5);
        LevelManager& levels = *LevelManager::Instance();
        ASSERT_TRUE(levels.isGuideLevel());
        FinishRun(levels, false, false);  // the tutorial always advances
        PlayAndRestart(game);
        FinishRun(levels, false, true);  // level 1 won
        PlayAndRestart(game);
        FinishRun(levels, levels.ExitKeyInLevel(0), false);  // level 2, second place, key taken
        PlayAndRestart(game);
        FinishRun(levels, levels.ExitKeyInLevel(0), true);  // level 2 won, no key in this one
        ScheduleBonusIfDue(levels);
        PlayAndRestart(game);
        FinishRun(levels, false, true);  // won level 3 -> level 4, bonus level next
        ScheduleBonusIfDue(levels);
        PlayAndRestart(game);
        // The level starts at 0 and rises four times: after the tutorial and after the three first
        // places. The second place on level 2 leaves it there, so that level is run twice.
        EXPECT_EQ(levels.currLevel, 4);
        EXPECT_EQ(levels.completeTimes, 4);
        EXPECT_EQ(levels.totalGetKeyTimes, 1);
        EXPECT_TRUE(levels.isBonusLevel);
    }

    // A new process on the same saves reads the same counters.
    nlohmann::json report = RunBinary(dir);
    ASSERT_FALSE(report.is_discarded());
    // Each default differs from the expected value, so a key missing from the report fails the
    // check.
    EXPECT_EQ(report.value("level", -1), 4);
    EXPECT_EQ(report.value("completeTimes", -1), 4);
    EXPECT_EQ(report.value("totalGetKeyTimes", -1), 1);
    EXPECT_EQ(report.value("isBonusLevel", false), true);
    EXPECT_EQ(report.value("frames", 0), 5);

    GameHarness again(dir);
    LevelManager& levels = *LevelManager::Instance();
    EXPECT_EQ(levels.currLevel, 4);
    EXPECT_EQ(levels.completeTimes, 4);
    EXPECT_EQ(levels.getKeyTimes, 2);
    EXPECT_EQ(levels.totalGetKeyTimes, 1);
    EXPECT_TRUE(levels.isBonusLevel);
    // The bonus level runs and changes no counter.
    again.Frames(3);
    // Even a first place leaves level and count at 4, because the bonus flag came back from the
    // saves.
    FinishRun(levels, false, true);
    EXPECT_EQ(levels.currLevel, 4);
    EXPECT_EQ(levels.completeTimes, 4);
}

TEST(Scenario, AStoreThatCannotBeOpenedIsMovedAsideAndTheGameStartsFresh) {
    const std::string dir = FreshDataDir("broken-store");
    {
        // The block closes the stream, so the junk is on disk before the binary starts.
        std::ofstream junk(dir + "/prefs.sqlite", std::ios::binary);
        junk << "this is not a database, it is a shopping list: milk, eggs, wax";
    }
    nlohmann::json report = RunBinary(dir);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report.value("level", -1), 0);
    bool movedAside = false;
    for (auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("prefs.sqlite.broken", 0) == 0)
            movedAside = true;
    EXPECT_TRUE(movedAside);
}

}  // namespace
