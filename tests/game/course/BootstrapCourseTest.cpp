// The course managers of the shipped bootstrap scene: their designer values read
// cleanly, and the game builds a course (with or without the themed pieces in place)
// and rebuilds it on a restart.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/GameHarness.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneResourcePool.h"
#include "game/run/GameController.h"

using namespace game;
using testing_game::FreshDataDir;
using testing_game::GameHarness;

// Boots the whole game on a fresh data folder with the log captured, so a designer value the
// reader rejects shows up as a log line even though nothing crashes. The course is then checked as
// built, and once more after a restart.
TEST(BootstrapCourse, TheManagersReadTheirValuesAndBuildTheFirstCourse) {
    engine::LogCapture log;
    GameHarness game(FreshDataDir("bootstrap-course"));
    // Half a second is enough for the delayed first build at 0.1 s to have run.
    game.Seconds(0.5f);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("has no field"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("cannot use the value"), std::string::npos) << line.text;
    }
    SceneGenerateManager* course = SceneGenerateManager::Instance();
    ASSERT_NE(course, nullptr);
    ASSERT_NE(SceneResourcePool::Instance(), nullptr);
    EXPECT_TRUE(course->isBornAuto);
    EXPECT_EQ(course->bonusContentPath, "1.Scene Resources/Bonus/");
    ASSERT_EQ(course->grounds.size(), 2u);
    EXPECT_TRUE(course->grounds[0] && course->grounds[1]);

    using Theme = SceneThemeController::ThemeType;
    // Expected folder and scene name per theme; the folder ends in a slash because the sub-folder
    // names are appended to it directly.
    struct Entry {
        Theme theme;
        const char* folder;
        const char* scene;
    } expected[] = {
        {Theme::Snow, "1.Scene Resources/SnowScene/", "SnowScene"},
        {Theme::City, "1.Scene Resources/CityScene/", "CityScene"},
        {Theme::ModernCityScene, "1.Scene Resources/ModernCityScene/", "ModernCityScene"},
        {Theme::Moon, "1.Scene Resources/MoonScene/", "MoonScene"}};
    for (const Entry& e : expected) {
        const SceneGenerateManager::Path* path = course->FindPath(e.theme);
        ASSERT_NE(path, nullptr) << e.scene;
        EXPECT_EQ(path->folderPath, e.folder);
        EXPECT_EQ(path->sceneName, e.scene);
        // Part indices count from 0 but the folders from 1, so index 4 gives Road5 and index 0
        // gives Road1.
        EXPECT_EQ(path->RoadFolder(4), std::string(e.folder) + "Art/Road5/Road/");
        EXPECT_EQ(path->HighContentFolder(0), std::string(e.folder) + "Config_high/Road1/");
    }
    // The first build ran 0.1 s in: the tutorial level's twelve parts.
    EXPECT_EQ(course->roadEntityQueue.size(), 12u);
    EXPECT_FLOAT_EQ(course->GetLevelLength(), 150);

    GameController::Instance()->RestartGame();
    // No frame runs between the restart and this check, so equal times prove that the rebuild
    // happens inside RestartGame and not on a later update.
    EXPECT_DOUBLE_EQ(course->resetTime, game.app->world().clock().time);
    // Running on for 300 frames shows that the rebuilt course stays at twelve parts and is not
    // extended or built a second time.
    game.Frames(300);
    EXPECT_EQ(course->roadEntityQueue.size(), 12u);
}
