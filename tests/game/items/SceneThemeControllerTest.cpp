/*
 * Checks how the theme controller chooses the world scene, which themes count as unlocked and what
 * the player collects next. Saved values live in `store`, which outlasts the world, so a test
 * writes keys, calls Launch to play an app start on them, and then asks the controller or reads
 * the store back. Keys and settings have to be in place before Launch, because the controller
 * takes them up as it starts. A second Launch shows what was really saved, as opposed to held in
 * memory. Table tests replace the store for each case where leftovers would disturb the next one.
 */
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/bus/Messenger.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/ConstantVar.h"
#include "game/items/ItemsFixture.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

using namespace game;

namespace {

using Theme = SceneThemeController::ThemeType;
using Collect = SceneThemeController::CollectType;

// The save key ends in the theme's enum number, so renumbering ThemeType would make existing saves
// point at other themes. The text, including the spaces around the colon, has to match the
// controller's key exactly.
std::string ThemeKey(Theme t) {
    return "PlayerPrefs_ThemeData : " + std::to_string(int(t));
}

// The pointers refer to the managers of the latest Launch and are null before the first one.
struct ThemeFixture : items_test::ItemsFixture {
    SceneThemeController* themes = nullptr;
    GameController* run = nullptr;
    LevelManager* levels = nullptr;
    SceneGenerateManager* course = nullptr;

    // One start of the game on the saves in `store`: the managers, with the theme entries
    // of the course generator. `adjust` sets designer values before they wake.
    void Launch(const std::function<void()>& adjust = {}) {
        // Only the world is replaced; `store` and `settings` keep their content, which is what
        // makes a second Launch a restart of the app.
        Relaunch();
        GameObject* managers = world->CreateObject("Managers");
        // Loading a level replaces the world scene, and without this mark the managers would go
        // with it.
        managers->SetDontDestroyOnLoad(true);
        run = managers->AddComponent<GameController>();
        // The green background takes precedence over the theme's own scene, so it is switched off
        // here; a test that wants it turns it on through `adjust`.
        run->isGreenBg = false;
        course = managers->AddComponent<SceneGenerateManager>();
        // Moon has to stay last: the scene table removes its entry with pop_back.
        course->scenePath = {{Theme::Snow, "SnowScene"},
                             {Theme::City, "CityScene"},
                             {Theme::ModernCityScene, "ModernCityScene"},
                             {Theme::Moon, "MoonScene"}};
        levels = managers->AddComponent<LevelManager>();
        themes = managers->AddComponent<SceneThemeController>();
        if (adjust) adjust();
        world->Birth(managers);
    }
    // What the controller answers, which includes the default theme although no save mentions it.
    // Compare SavedUnlocked, which reads the store alone.
    std::set<Theme> Unlocked() const {
        std::set<Theme> out;
        for (Theme t : {Theme::Snow, Theme::City, Theme::ModernCityScene, Theme::Moon})
            if (themes->IsThemeUnlock(t)) out.insert(t);
        return out;
    }
    std::set<Theme> SavedUnlocked() {
        std::set<Theme> out;
        // A missing key reads as 0, so a theme that was never saved counts as locked here.
        for (Theme t : {Theme::Snow, Theme::City, Theme::ModernCityScene, Theme::Moon})
            if (store.GetInt(ThemeKey(t), 0) == 1) out.insert(t);
        return out;
    }
};

// With an empty store the default, Snow, is the one theme owned and City the first target. That
// ownership is not written down, so the saved set stays empty.
TEST_F(ThemeFixture, AFreshInstallOwnsOnlyTheDefaultThemeAndCollectsTheFirstOfTheOrder) {
    Launch();
    EXPECT_EQ(themes->GetCurrType(), Theme::Snow);
    EXPECT_EQ(Unlocked(), std::set<Theme>{Theme::Snow});
    EXPECT_TRUE(themes->IsCollectTheme());
    EXPECT_EQ(themes->GetCollectThemeType(), Theme::City);
    EXPECT_EQ(themes->GetThemeCount(), 4);
    EXPECT_EQ(themes->GetUnLockThemeCount(), 1);
    EXPECT_FLOAT_EQ(themes->GetCollectProgress(), 0);
    EXPECT_TRUE(SavedUnlocked().empty()) << "nothing to repair, nothing written";
}

// The rows show the precedence: the space world wins over the green background, and both win over
// the theme. After that the theme's scenePath entry decides, except that City with the new city
// scene on goes to chengShi_2_0 instead of its entry CityScene. A theme without an entry yields an
// empty name.
TEST_F(ThemeFixture, TheWorldSceneFollowsTheSwitchesThenTheThemeEntry) {
    struct Case {
        const char* what;
        bool isSpaceWorld, isGreenBg;
        Theme theme;
        bool newCityScene;
        bool moonHasEntry;
        std::string scene;
    } cases[] = {
        {"fresh install", false, false, Theme::Snow, true, true, "SnowScene"},
        {"green background", false, true, Theme::Snow, true, true, "Green"},
        {"space world before green", true, true, Theme::Moon, true, true, "chengShi_2_2"},
        {"city, new city scene", false, false, Theme::City, true, true, "chengShi_2_0"},
        {"city, old city scene", false, false, Theme::City, false, true, "CityScene"},
        {"modern city", false, false, Theme::ModernCityScene, true, true, "ModernCityScene"},
        {"moon", false, false, Theme::Moon, true, true, "MoonScene"},
        {"a theme without an entry", false, false, Theme::Moon, true, false, ""},
    };
    for (const Case& c : cases) {
        settings.Set("ABTest.IsNewCityScene", c.newCityScene);
        // Written before Launch, because the controller takes the current theme from the saves
        // when it starts.
        store.SetInt("PlayerPrefs_CurrTheme", int(c.theme));
        // The lambda runs after the components exist and before they wake, so the switches and the
        // shortened scene list are in place from the start.
        Launch([&] {
            run->isSpaceWorld = c.isSpaceWorld;
            run->isGreenBg = c.isGreenBg;
            if (!c.moonHasEntry) course->scenePath.pop_back();
        });
        EXPECT_EQ(themes->GetCurrSceneName(), c.scene) << c.what;
    }
}

// The order is City, ModernCityScene, Moon. Whatever precedes an unlocked theme or the current
// target gets unlocked: a target of Moon with nothing saved gives City and ModernCityScene.
// Collecting boxes implies that the whole order is done, so Moon is unlocked as well.
TEST_F(ThemeFixture, StartUpRepairsTheSavedThemesIntoAPrefixOfTheOrder) {
    struct Case {
        const char* what;
        std::vector<Theme> savedUnlocked;
        int collect;  // saved collection kind
        Theme collecting;
        std::set<Theme> unlocked, saved;
    } cases[] = {
        {"moon unlocked, modern city not",
         {Theme::Moon},
         0,
         Theme::City,
         {Theme::Snow, Theme::City, Theme::ModernCityScene, Theme::Moon},
         {Theme::City, Theme::ModernCityScene, Theme::Moon}},
        {"collecting moon with nothing saved",
         {},
         0,
         Theme::Moon,
         {Theme::Snow, Theme::City, Theme::ModernCityScene},
         {Theme::City, Theme::ModernCityScene}},
        {"collecting boxes",
         {Theme::City},
         1,
         Theme::Moon,
         {Theme::Snow, Theme::City, Theme::ModernCityScene, Theme::Moon},
         {Theme::City, Theme::ModernCityScene, Theme::Moon}},
        {"in order already",
         {Theme::City},
         0,
         Theme::ModernCityScene,
         {Theme::Snow, Theme::City},
         {Theme::City}},
    };
    for (const Case& c : cases) {
        // The store outlives the world, so unlocks repaired in one case would otherwise show up in
        // the next.
        store = engine::MemoryPreferencesStore();
        for (Theme t : c.savedUnlocked) store.SetInt(ThemeKey(t), 1);
        store.SetInt("PlayerPrefs_CurrCollect", c.collect);
        store.SetInt("PlayerPrefs_CurrCollectTheme", int(c.collecting));
        Launch();
        EXPECT_EQ(Unlocked(), c.unlocked) << c.what;
        // The repair is written back to the saves. Snow appears in the first set but not in this
        // one, since the default theme needs no save.
        EXPECT_EQ(SavedUnlocked(), c.saved) << c.what;
    }
}

TEST_F(ThemeFixture, EverythingUnlockedCountsFourThemes) {
    // Three saved unlocks and the default theme make four.
    for (Theme t : {Theme::City, Theme::ModernCityScene, Theme::Moon}) store.SetInt(ThemeKey(t), 1);
    Launch();
    EXPECT_EQ(themes->GetUnLockThemeCount(), 4);
    // The designer's test switch gives the same without saves.
    store = engine::MemoryPreferencesStore();
    // The store has just been emptied, so the count of four can come only from the switch.
    Launch([&] { themes->isUnlockAllTheme = true; });
    EXPECT_EQ(themes->GetUnLockThemeCount(), 4);
    EXPECT_EQ(themes->GetThemeCount(), 4);
}

// The next target is the first theme of the order that is still locked. With City finished and
// ModernCityScene already owned the search passes on to Moon; with nothing left it turns to boxes,
// and the target theme stays at Moon.
TEST_F(ThemeFixture, FinishingACollectionMovesOnToTheNextLockedThemeElseToBoxes) {
    struct Case {
        const char* what;
        std::vector<Theme> savedUnlocked;
        Theme collecting;
        Collect next;
        Theme nextTheme;
    } cases[] = {
        {"city done, modern city already unlocked",
         {Theme::ModernCityScene},
         Theme::City,
         Collect::theme,
         Theme::Moon},
        {"city done", {}, Theme::City, Collect::theme, Theme::ModernCityScene},
        {"modern city done", {Theme::City}, Theme::ModernCityScene, Collect::theme, Theme::Moon},
        {"moon done: every theme unlocked",
         {Theme::City, Theme::ModernCityScene},
         Theme::Moon,
         Collect::box,
         Theme::Moon},
    };
    for (const Case& c : cases) {
        store = engine::MemoryPreferencesStore();
        for (Theme t : c.savedUnlocked) store.SetInt(ThemeKey(t), 1);
        store.SetInt("PlayerPrefs_CurrCollectTheme", int(c.collecting));
        // A full progress bar, so that the reset to 0 checked below is a visible change.
        store.SetFloat("PlayerPrefs_CurrCollectProgress", 1);
        Launch();
        // The collection screen unlocks the theme, then moves the collection on.
        themes->UnLockThemeType(c.collecting);
        // The finished theme has to be unlocked by now, as the choice falls among the themes still
        // locked.
        themes->ChangeCollectItem();
        EXPECT_EQ(themes->currCollectType, c.next) << c.what;
        EXPECT_EQ(themes->GetCollectThemeType(), c.nextTheme) << c.what;
        // The fallback of -1 matches no expected value, so a key that was never written cannot
        // pass for a saved 0.
        EXPECT_EQ(store.GetInt("PlayerPrefs_CurrCollect", -1), int(c.next)) << c.what;
        EXPECT_EQ(store.GetInt("PlayerPrefs_CurrCollectTheme", -1), int(c.nextTheme)) << c.what;
        EXPECT_FLOAT_EQ(store.GetFloat("PlayerPrefs_CurrCollectProgress", -1), 0) << c.what;
        // And so it stands after a restart of the app.
        Launch();
        EXPECT_EQ(themes->IsCollectTheme(), c.next == Collect::theme) << c.what;
        EXPECT_EQ(themes->GetCollectThemeType(), c.nextTheme) << c.what;
    }
}

TEST_F(ThemeFixture, CollectingBoxesStaysOnBoxesOnceEverythingIsUnlocked) {
    // 1 is the saved form of collecting boxes; start-up then treats the order as complete, and the
    // first ChangeCollectItem finds no locked theme to move to.
    store.SetInt("PlayerPrefs_CurrCollect", 1);
    Launch();
    themes->ChangeCollectItem();
    EXPECT_FALSE(themes->IsCollectTheme());
    // A designer who adds a theme to the order makes it the next target.
    themes->unlockThemeOrder.push_back(Theme::Snow);
    // Snow is the default theme and so already unlocked. It has to be marked locked here, or
    // adding it to the order would offer no new target.
    themes->themeDataDic[Theme::Snow] = false;
    themes->ChangeCollectItem();
    EXPECT_TRUE(themes->IsCollectTheme());
    EXPECT_EQ(themes->GetCollectThemeType(), Theme::Snow);
}

// Moving on to ModernCityScene lifts the count to at least 10, moving on to Moon to at least 25.
// The count is never lowered: 3 becomes 10 and 24 becomes 25, while 12 and 30 stay. Boxes have no
// such floor, so 3 stays 3.
TEST_F(ThemeFixture, ANewTargetThemeRaisesTheCollectionCountToWhereItsRateStarts) {
    struct Case {
        Theme collecting;  // finished now
        int before, after;
    } cases[] = {
        {Theme::City, 3, 10},              // on to modern city
        {Theme::City, 12, 12},             //
        {Theme::ModernCityScene, 12, 25},  // on to the moon
        {Theme::ModernCityScene, 24, 25},
        {Theme::ModernCityScene, 30, 30},
        {Theme::Moon, 3, 3},  // on to boxes
    };
    for (const Case& c : cases) {
        store = engine::MemoryPreferencesStore();
        store.SetInt("PlayerPrefs_CurrCollectTheme", int(c.collecting));
        store.SetInt("PlayerPrefs_CollectTimes", c.before);
        Launch();
        themes->UnLockThemeType(c.collecting);
        themes->ChangeCollectItem();
        // The count is checked twice, in the running LevelManager and in the saves, so that the
        // two cannot drift apart.
        EXPECT_EQ(levels->GetCollectTimes(), c.after) << int(c.collecting) << " " << c.before;
        EXPECT_EQ(store.GetInt("PlayerPrefs_CollectTimes", -1), c.after);
    }
}

// Three progress videos are on record and the automatic collection setting is on; moving to a new
// collection must save the count as 0.
TEST_F(ThemeFixture, ANewCollectionStartsItsProgressVideosAfresh) {
    settings.Set("ABTest.IsAutoCollectScene", true);
    store.SetInt("PlayerPrefs_AddCollectProgressTimes", 3);
    Launch();
    themes->ChangeCollectItem();
    EXPECT_EQ(store.GetInt("PlayerPrefs_AddCollectProgressTimes", -1), 0);
}

TEST_F(ThemeFixture, ThemeProgressAndUnlocksSurviveARestartOfTheApp) {
    Launch();
    themes->ChangeProgress(0.4f);
    themes->currType = Theme::City;
    themes->ChangeScene(Theme::City);
    themes->UnLockThemeType(Theme::City);
    // Launch points `themes` at a new controller in a new world, so what is checked below can come
    // only from the store.
    Launch();
    EXPECT_FLOAT_EQ(themes->GetCollectProgress(), 0.4f);
    EXPECT_EQ(themes->GetCurrType(), Theme::City);
    EXPECT_TRUE(themes->IsThemeUnlock(Theme::City));
}

TEST_F(ThemeFixture, LoadingALevelReplacesTheWorldSceneAndSaysSo) {
    // Only the two scenes that get loaded are written: SnowScene belongs to the default theme's
    // entry, BonusScene is the controller's bonus scene.
    for (const char* scene : {"SnowScene", "BonusScene"})
        Write(std::string("scenes/") + scene + ".json",
              std::string(R"({"name": ")") + scene + R"(", "objects": [{"name": "Ground"}]})");
    Launch();
    int loaded = 0;
    Messenger::AddListener(ConstantVar::Messenger_LoadedScene, themes, [&] { ++loaded; });
    themes->LoadNormalLevel();
    EXPECT_EQ(world->activeSceneName(), "SnowScene");
    // One message per load: the count goes to 1 here and to 2 after the bonus level.
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(world->Find("Ground"), nullptr);
    themes->LoadBonusLevel();
    EXPECT_EQ(world->activeSceneName(), "BonusScene");
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(SceneThemeController::Instance(), themes) << "the managers survive the load";
    EXPECT_NE(world->Find("Managers"), nullptr);
}

// `--set SceneThemeController.defaultType=Moon` reaches the designer field of the scene's
// controller, and so the first world of a fresh install.
TEST_F(ThemeFixture, TheDefaultThemeCanBeForcedFromTheCommandLine) {
    // The setting's name has to be registered as component type, dot, field.
    EXPECT_TRUE(
        engine::ComponentRegistry::Instance().IsKnownSetting("SceneThemeController.defaultType"));
    // Set before the scene loads, because the override takes effect while the component's fields
    // are filled in. The file below asks for Snow, so a result of Moon proves that the override
    // wins.
    settings.Set("SceneThemeController.defaultType", "Moon");  // a bare word arrives as text
    Write("scenes/Managers.json", R"({"name": "Managers", "objects": [
      {"name": "Managers", "components": [
        {"type": "SceneThemeController", "fields": {"defaultType": "Snow"}}]}]})");
    ASSERT_TRUE(world->LoadScene("Managers"));
    // Launch is not used here, so `themes` is null and the controller comes from the loaded scene.
    SceneThemeController* forced = SceneThemeController::Instance();
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->defaultType, Theme::Moon);
    // No theme is saved, so the forced default becomes the current theme, and the next check shows
    // that it counts as unlocked too.
    EXPECT_EQ(forced->GetCurrType(), Theme::Moon);
    EXPECT_TRUE(forced->IsThemeUnlock(Theme::Moon));
}

}  // namespace
