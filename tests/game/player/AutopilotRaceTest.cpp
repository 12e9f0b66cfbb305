// The autopilot plays the first ordinary level of every theme on the shipped content,
// through touches only, and the race ends at the finish.
#include <gtest/gtest.h>

#include <string>

#include "game/GameHarness.h"
#include "game/autopilot/Autopilot.h"
#include "game/course/SceneGenerateManager.h"
#include "game/riders/Player.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/scenario/CourseScenario.h"

namespace {

using testing_game::GameHarness;

TEST(AutopilotRace, FinishesTheFirstOrdinaryLevelInEveryTheme) {
    const char* themes[] = {"Snow", "City", "ModernCityScene", "Moon"};
    for (const char* theme : themes) {
        SCOPED_TRACE(theme);
        GameHarness game(scenario_test::SavesAtLevel(std::string("autopilot-") + theme, 1),
                         {{"SceneThemeController.defaultType", std::string("\"") + theme + "\""}});
        game::Autopilot pilot(*game.app, 11, false);
        game.app->onInput = [&pilot](engine::App&) { pilot.AfterFrame(); };
        const float length = game::SceneGenerateManager::Instance()->GetLevelLength();
        EXPECT_FLOAT_EQ(length, 500);
        // Two minutes of game time is far more than a race takes.
        for (int second = 0; second < 120 && !pilot.raceEnded(); ++second) game.Seconds(1);
        ASSERT_TRUE(pilot.raceEnded());
        const game::Player* player = game::PlayerManager::Instance()->player.Get();
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->IsWin()) << "fell at z " << player->transform().position().z;
        EXPECT_GE(player->transform().position().z, length);
        EXPECT_EQ(game::LevelManager::Instance()->completeTimes, 1);
        game.app->onInput = nullptr;
    }
}

}  // namespace
