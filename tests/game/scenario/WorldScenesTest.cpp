// The world scenes in the running game: the start-up load of the level's world, the
// managers and the course surviving every load, changing theme, and the theme the game
// starts in from its switches and saved state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CourseScenario.h"
#include "engine/core/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/prefs/PreferencesStore.h"
#include "game/course/SceneThemeController.h"
#include "game/presentation/MainCamera.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

using namespace scenario_test;
using game::ConstantVar;
using game::GameController;
using game::LevelManager;
using game::SceneThemeController;
using Theme = SceneThemeController::ThemeType;

namespace {

// Each piece on the course is the theme's.
void ExpectCourseOfTheme(SceneGenerateManager& course, const std::string& theme) {
    // A failed ASSERT leaves only this helper; the calling test carries on after it.
    const std::vector<Part> parts = Parts(course);
    ASSERT_EQ(parts.size(), 12u) << theme;
    // The underscore ends the theme name, so a theme whose name merely begins with this one does
    // not match. rfind with position 0 looks only at the start of the key, which makes it a
    // starts-with test.
    const std::string prefix = theme + "_";
    for (const Part& p : parts) {
        ASSERT_NE(p.road, nullptr) << theme;
        EXPECT_EQ(p.road->GetKey().rfind(prefix, 0), 0u) << p.road->GetKey();
        ASSERT_NE(p.decoration, nullptr) << theme;
        EXPECT_EQ(p.decoration->GetKey().rfind(prefix, 0), 0u) << p.decoration->GetKey();
        // Content is optional on a piece, while road and decoration must be there.
        if (p.content) {
            EXPECT_EQ(p.content->GetKey().rfind(prefix, 0), 0u) << p.content->GetKey();
        }
    }
}

// The names of the bootstrap scene's root objects, as shipped.
std::vector<std::string> BootstrapRoots() {
    // A missing or malformed scene file gives an empty list instead of an exception. The caller
    // has to check the size, or its loops over the names would compare nothing and pass.
    std::ifstream in(std::string(PD_TEST_CONTENT_DIR) + "/scenes/Bootstrap.json");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> names;
    if (scene.is_discarded()) return names;
    for (const auto& root : scene["objects"]) names.push_back(root.value("name", ""));
    return names;
}

// One start-up: the save it begins from, the switches it is given and the scene it must end in. A
// bonus case is saved at level 4 with the bonus flag set, the others at level 0 without it.
struct StartCase {
    const char* name;
    bool bonus;
    std::vector<std::pair<std::string, std::string>> sets;
    const char* scene;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase. Failure messages then show the case name instead of the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupWorld : public testing::TestWithParam<StartCase> {};

TEST_P(StartupWorld, TheLevelsWorldLoadsAfterTheStartThenTheLoadingEnds) {
    const StartCase& c = GetParam();
    // The case name is part of the save name, which keeps one case from starting on the saves of
    // another.
    GameHarness game(SavesAtLevel(std::string("startup-") + c.name, c.bonus ? 4 : 0, c.bonus),
                     c.sets);
    // The counters are made after the harness but before its first frame. The start message goes
    // out in that frame, so a counter made later would miss it.
    MessageCount started(ConstantVar::Messenger_StartGame);
    MessageCount hidden(ConstantVar::Messenger_HideLoading);
    MessageCount loaded(ConstantVar::Messenger_LoadedScene);
    // Only the bootstrap is in, under the host's loading cover.
    EXPECT_EQ(game.app->world().activeSceneName(), "Bootstrap");
    EXPECT_TRUE(game.app->host().loadingCoverVisible());
    EXPECT_EQ(CountWorldSingles(*game.app).cameras, 0u);

    // One frame is enough for the start message but not for the world. This pins the order:
    // everyone hears the start first, and only then does the scene load.
    game.Frames(1);
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(loaded.count, 0) << "the world loads after everyone has heard the start";
    game.Seconds(kStartSeconds);
    EXPECT_EQ(game.app->world().activeSceneName(), c.scene);
    EXPECT_FALSE(game.app->host().loadingCoverVisible());
    EXPECT_EQ(hidden.count, 1);
    EXPECT_EQ(loaded.count, 1);
    ExpectOneOfEach(*game.app, c.name);
    // The extra second gives a second load time to show itself; the count must still be 1.
    game.Seconds(1);
    EXPECT_EQ(loaded.count, 1) << "the start-up load runs once";
    EXPECT_EQ(SceneGenerateManager::Instance()->roadEntityQueue.size(), 12u);
}

// The space case turns on the green switch as well and still expects the space scene, so the space
// switch wins when both are set. The case names become part of the test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenario, StartupWorld,
    testing::Values(
        StartCase{"snow", false, {}, "SnowScene"}, StartCase{"bonus", true, {}, "BonusScene"},
        StartCase{"green", false, {{"GameController.isGreenBg", "true"}}, "Green"},
        StartCase{"space",
                  false,
                  {{"GameController.isSpaceWorld", "true"}, {"GameController.isGreenBg", "true"}},
                  "chengShi_2_2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shipped game, run as players start it, reports the world it shows.
TEST(Scenario, TheGameBinaryStartsInTheThemesWorldWithItsCourse) {
    struct Case {
        const char* name;
        // Appended straight after the closing quote of the report path, so a value that is not
        // empty must begin with a space.
        const char* extra;
        const char* scene;
        const char* theme;
    } cases[] = {
        {"binary-snow", "", "SnowScene", "Snow"},
        {"binary-moon", " --set SceneThemeController.defaultType=Moon", "MoonScene", "Moon"}};
    for (const Case& c : cases) {
        const std::string dir = FreshDataDir(c.name);
        const std::string report = dir + "/report.json";
        const std::string command = std::string("\"") + PD_GAME_BINARY +
                                    "\" --headless --autoplay --frames 120 --data-dir \"" + dir +
                                    "\" --report \"" + report + "\"" + c.extra + " 2>/dev/null";
        // A failed run ends the whole test, so the cases after it are not tried. The report is
        // read only after a zero exit code.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(report);
        const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(r.is_discarded()) << c.name;
        EXPECT_EQ(r.value("frames", 0), 120) << c.name;
        EXPECT_EQ(r.value("scene", ""), c.scene) << c.name;
        EXPECT_EQ(r.value("theme", ""), c.theme) << c.name;
        EXPECT_EQ(r.value("courseParts", 0), 12) << c.name;
    }
}

// Reloads the same world three times through GameController and checks two kinds of object. Those
// that must survive, the bootstrap roots and the course pieces, are compared by address; those
// that belong to the world must be there once after each load.
TEST(Scenario, WorldLoadsKeepTheManagersAndTheCourseAndLeaveOneCameraSunAndMountains) {
    GameHarness game(SavesAtLevel("world-reload", 3));
    game.Seconds(kStartSeconds);
    engine::World& world = game.app->world();
    const std::vector<std::string> roots = BootstrapRoots();
    ASSERT_GE(roots.size(), 5u);
    // Pointers are kept rather than names, so a manager that was destroyed and made again under
    // the same name would show up as a different object.
    std::vector<engine::GameObject*> before;
    for (const std::string& name : roots) before.push_back(world.Find(name));
    SceneGenerateManager& course = *SceneGenerateManager::Instance();
    const std::vector<Part> parts = Parts(course);
    ASSERT_EQ(parts.size(), 12u);

    // The log and the counter are made after the start-up load, so they hold only the three loads
    // below and their sizes can be compared with the loop number.
    FinishLog finish;
    MessageCount loaded(ConstantVar::Messenger_LoadedScene);
    for (int load = 1; load <= 3; ++load) {
        GameController::Instance()->ChangeScene();
        const std::string when = "load " + std::to_string(load);
        EXPECT_EQ(loaded.count, load);
        ASSERT_EQ(finish.seen.size(), static_cast<size_t>(load));
        // Each load announces the finish again, at the course's own length along z.
        EXPECT_EQ(finish.seen.back(), engine::Vec3(0, 0, course.levelLength));
        EXPECT_EQ(world.activeSceneName(), "SnowScene");
        game.Seconds(0.15f);  // the race camera adopts the new world's camera
        ExpectOneOfEach(*game.app, when);
        for (size_t i = 0; i < roots.size(); ++i)
            EXPECT_EQ(world.Find(roots[i]), before[i]) << roots[i] << ", " << when;
        // The course is under its manager, so it stays as it was.
        const std::vector<Part> now = Parts(course);
        // The sizes must agree before the loop indexes both lists with the same i.
        ASSERT_EQ(now.size(), parts.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].road, parts[i].road);
            EXPECT_EQ(now[i].content, parts[i].content);
        }
        game.Frames(2);
    }
    // The course still clears behind the new world's camera.
    // The course streams ahead of the race camera's rig.
    engine::GameObject* camera = game::MainCamera::Instance()->gameObject();
    ASSERT_NE(camera, nullptr);
    // Counts the content on the course, puts the camera 300 units along it and waits a little over
    // a second. The queue must then be shorter, which shows that the course follows the camera of
    // the reloaded world and drops what has been passed.
    const size_t carried = course.roadContentQueue.size();
    camera->transform().SetPosition(engine::Vec3(0, 0, 300));
    game.Seconds(1.1f);
    EXPECT_LT(course.roadContentQueue.size(), carried);
}

// Walks through the themes in one running game. Moon comes up twice with Snow between, so a theme
// is also entered again after its pieces have been dropped once.
TEST(Scenario, ChangingThemeRebuildsTheCourseAndLoadsItsWorldWithoutRepeats) {
    GameHarness game(SavesAtLevel("theme-change", 3));
    game.Seconds(kStartSeconds);
    engine::World& world = game.app->world();
    SceneThemeController& themes = *SceneThemeController::Instance();
    SceneGenerateManager& course = *SceneGenerateManager::Instance();
    SceneResourcePool& pool = *SceneResourcePool::Instance();
    GameController& run = *GameController::Instance();
    ASSERT_EQ(themes.currType, Theme::Snow);
    ExpectCourseOfTheme(course, "Snow");

    struct Step {
        Theme theme;
        const char* keyPrefix;
        const char* scene;
    } steps[] = {{Theme::City, "City", "chengShi_2_0"},  // the new city scene is on
                 {Theme::ModernCityScene, "ModernCityScene", "ModernCityScene"},
                 {Theme::Moon, "Moon", "MoonScene"},
                 {Theme::Snow, "Snow", "SnowScene"},
                 {Theme::Moon, "Moon", "MoonScene"}};
    for (const Step& s : steps) {
        // The log capture, the finish log and the counter are made anew for each step, so what
        // they hold comes from this change of theme alone.
        engine::LogCapture log;
        FinishLog finish;
        MessageCount loaded(ConstantVar::Messenger_LoadedScene);
        // What the theme screens do.
        themes.currType = s.theme;
        themes.ChangeScene(s.theme);
        course.ChangeScene();
        // This is the call the reload test makes on its own, and it loads the world. The two
        // before it switch the theme and rebuild the course; a loaded count of 1 shows that they
        // add no load of their own.
        run.ChangeScene();

        EXPECT_FALSE(log.Contains("There is repeat resource")) << s.keyPrefix;
        for (const auto& line : log.Lines())
            EXPECT_NE(line.level, engine::LogLevel::Error) << s.keyPrefix << ": " << line.text;
        EXPECT_EQ(world.activeSceneName(), s.scene);
        EXPECT_EQ(loaded.count, 1);
        // Only the last finish position counts here. The reload test also checks the number of
        // announcements, but this one allows more than one per change.
        ASSERT_FALSE(finish.seen.empty());
        EXPECT_EQ(finish.seen.back(), engine::Vec3(0, 0, 500));
        // The theme is stored as the integer value of the enum, the same form the SavedThemes
        // cases write into the saves, where 2 is ModernCityScene and 3 is Moon.
        EXPECT_EQ(game.app->prefs().GetInt(ConstantVar::PlayerPrefs_CurrTheme, -1),
                  static_cast<int>(s.theme));
        ExpectCourseOfTheme(course, s.keyPrefix);
        // Only the new theme's pieces are pooled.
        for (const auto& [key, entry] : pool.poolDic)
            EXPECT_EQ(key.rfind(std::string(s.keyPrefix) + "_", 0), 0u) << key;
        game.Seconds(0.15f);  // the race camera adopts the new world's camera
        ExpectOneOfEach(*game.app, s.keyPrefix);
        // No object may be recorded twice between the course and the pool, or one piece could be
        // handed out while it is still in use.
        EXPECT_TRUE(TakeCensus(course, pool).Doubles().empty()) << s.keyPrefix;
        game.Frames(3);
    }
}

TEST(Scenario, TheDefaultThemeSwitchStartsAFreshGameOnTheMoon) {
    // The directory is fresh, so no saved theme competes with the switch. The default must become
    // the current theme and also count as unlocked, although nothing was collected.
    GameHarness game(FreshDataDir("default-moon"), {{"SceneThemeController.defaultType", "Moon"}});
    game.Seconds(kStartSeconds);
    SceneThemeController& themes = *SceneThemeController::Instance();
    EXPECT_EQ(themes.defaultType, Theme::Moon);
    EXPECT_EQ(themes.currType, Theme::Moon);
    EXPECT_TRUE(themes.IsThemeUnlock(Theme::Moon));
    EXPECT_EQ(game.app->world().activeSceneName(), "MoonScene");
    ExpectCourseOfTheme(*SceneGenerateManager::Instance(), "Moon");
    ExpectOneOfEach(*game.app, "moon");
}

// Saved theme state at start-up: the unlocked themes always come out a prefix of the
// unlock order (City, ModernCityScene, Moon), agreeing with what is being collected.
struct SavedThemeCase {
    const char* name;
    std::vector<std::pair<std::string, int>> saved;
    bool city, modern, moon;
    Theme collecting;
    Theme current;
    const char* scene;
};

void PrintTo(const SavedThemeCase& c, std::ostream* os) {
    *os << c.name;
}

class SavedThemes : public testing::TestWithParam<SavedThemeCase> {};

TEST_P(SavedThemes, StartUpRepairsTheUnlockedThemesAndStartsInTheSavedOne) {
    const SavedThemeCase& c = GetParam();
    const std::string dir = SavesAtLevel(std::string("themes-") + c.name, 2);
    // The saves must be written before the harness is built, since the repair under test happens
    // while the game starts.
    SaveBeforeBoot(dir, c.saved);
    GameHarness game(dir);
    game.Seconds(kStartSeconds);
    SceneThemeController& themes = *SceneThemeController::Instance();
    EXPECT_TRUE(themes.IsThemeUnlock(Theme::Snow));
    EXPECT_EQ(themes.IsThemeUnlock(Theme::City), c.city);
    EXPECT_EQ(themes.IsThemeUnlock(Theme::ModernCityScene), c.modern);
    EXPECT_EQ(themes.IsThemeUnlock(Theme::Moon), c.moon);
    EXPECT_EQ(themes.GetCollectThemeType(), c.collecting);
    // The repaired state is saved at once.
    engine::PreferencesStore& prefs = game.app->prefs();
    // A stored value above 0 means unlocked. The default of 0 makes a missing key read as locked,
    // so a theme that was never saved passes only when it is expected to be locked.
    for (auto [theme, unlocked] :
         {std::pair{Theme::City, c.city}, std::pair{Theme::ModernCityScene, c.modern},
          std::pair{Theme::Moon, c.moon}})
        EXPECT_EQ(prefs.GetInt(SceneThemeController::ThemeDataKey(theme), 0) > 0, unlocked)
            << SceneThemeController::ThemeDataKey(theme);
    EXPECT_EQ(themes.currType, c.current);
    EXPECT_EQ(game.app->world().activeSceneName(), c.scene);
}

// The preference key that holds the Moon's unlock state.
const std::string kMoon = SceneThemeController::ThemeDataKey(Theme::Moon);

// In moonWithoutModern only the Moon's key is set, so City and ModernCityScene, which come before
// it, must be unlocked too. In collectingMoon the theme being collected is 3, the Moon, so the two
// before it are unlocked and the Moon is not. In collectingBoxes a CurrCollect of 1 leaves all
// three unlocked. With all three unlocked the collected theme reads as City, and where no current
// theme is saved the game starts in Snow.
INSTANTIATE_TEST_SUITE_P(
    Scenario, SavedThemes,
    testing::Values(
        SavedThemeCase{"fresh", {}, false, false, false, Theme::City, Theme::Snow, "SnowScene"},
        SavedThemeCase{"moonWithoutModern",
                       {{kMoon, 1}, {ConstantVar::PlayerPrefs_CurrTheme, 3}},
                       true,
                       true,
                       true,
                       Theme::City,
                       Theme::Moon,
                       "MoonScene"},
        SavedThemeCase{"collectingMoon",
                       {{ConstantVar::PlayerPrefs_CurrCollectTheme, 3},
                        {ConstantVar::PlayerPrefs_CurrTheme, 2}},
                       true,
                       true,
                       false,
                       Theme::Moon,
                       Theme::ModernCityScene,
                       "ModernCityScene"},
        SavedThemeCase{"collectingBoxes",
                       {{ConstantVar::PlayerPrefs_CurrCollect, 1}},
                       true,
                       true,
                       true,
                       Theme::City,
                       Theme::Snow,
                       "SnowScene"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
