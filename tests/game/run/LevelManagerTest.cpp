#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SettingOverrides.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/prefs/Prefs.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Player.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"

using namespace game;

namespace {

struct LevelFixture : ::testing::Test {
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> prefs{&store};
    std::unique_ptr<World> world = std::make_unique<World>();

    LevelManager* Make() {
        return world->NewGameObject("LevelManager")->AddComponent<LevelManager>();
    }
    // A new process on the same saves: a fresh world reads the store again.
    LevelManager* Relaunch() {
        world = std::make_unique<World>();
        return Make();
    }
};

TEST_F(LevelFixture, FreshInstallStartsOnTheTutorialAndFinishingItAdvancesWithoutACompletion) {
    LevelManager* lm = Make();
    lm->isAlwaysLuckBox = false;
    EXPECT_EQ(lm->GetCurrLevel(), 0);
    EXPECT_TRUE(lm->isGuideLevel());
    // The finish bookkeeping of a tutorial run: Complete, then LevelUpgrade.
    lm->Complete();
    lm->LevelUpgrade();
    EXPECT_EQ(lm->GetCurrLevel(), 1);
    EXPECT_EQ(lm->GetCompleteTimes(), 0);
    EXPECT_FALSE(lm->IsLuckyBoxAfterLevel(-1));
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_CurrentLevel", -1), 1);
}

TEST_F(LevelFixture, SecondPlaceCountsACompletionButKeepsTheLevel) {
    store.SetInt("PlayerPrefs_CurrentLevel", 3);
    LevelManager* lm = Make();
    lm->Complete();  // no LevelUpgrade: not first
    EXPECT_EQ(lm->GetCurrLevel(), 3);
    EXPECT_EQ(lm->GetCompleteTimes(), 1);
    EXPECT_EQ(lm->getKeyTimes, 1);
    EXPECT_FALSE(lm->IsLevelUpgrade());
}

TEST_F(LevelFixture, LuckBoxFollowsTheCompletionSchedule) {
    LevelManager* lm = Make();
    lm->isAlwaysLuckBox = false;
    struct Case {
        int times;
        bool luckBox;
    } cases[] = {{0, false},  {1, true},  {2, false}, {5, false},  {6, true},  {7, false},
                 {10, false}, {11, true}, {16, true}, {17, false}, {-1, false}};
    for (auto c : cases) {
        if (c.times == -1) continue;
        EXPECT_EQ(lm->IsLuckyBoxAfterLevel(c.times), c.luckBox) << "times " << c.times;
    }
    lm->completeTimes = 6;
    EXPECT_TRUE(lm->IsLuckyBoxAfterLevel(-1));
    lm->isAlwaysLuckBox = true;
    for (auto c : cases) EXPECT_TRUE(lm->IsLuckyBoxAfterLevel(c.times));
}

TEST_F(LevelFixture, BonusLevelPrecedesLevelsFourSevenTen) {
    LevelManager* lm = Make();
    struct Case {
        int level;
        bool bonus;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, true},
                 {5, false}, {7, true},  {10, true}, {11, false}};
    for (auto c : cases) EXPECT_EQ(lm->IsBonusAfterLevel(c.level), c.bonus) << "level " << c.level;
    // Winning level 3 makes the current level 4: the bonus level comes next.
    store.SetInt("PlayerPrefs_CurrentLevel", 3);
    lm = Relaunch();
    lm->Complete();
    lm->LevelUpgrade();
    EXPECT_TRUE(lm->IsBonusAfterLevel(-1));
    lm->isBonusAfterLevel = true;
    EXPECT_TRUE(lm->IsBonusAfterLevel(2));
}

TEST_F(LevelFixture, ABonusLevelChangesNoCounter) {
    store.SetInt("PlayerPrefs_CurrentLevel", 4);
    LevelManager* lm = Make();
    lm->isBonusLevel = true;
    lm->SetBonusLevel();
    lm->Complete();
    lm->LevelUpgrade();
    EXPECT_EQ(lm->GetCurrLevel(), 4);
    EXPECT_EQ(lm->GetCompleteTimes(), 0);
    EXPECT_EQ(lm->getKeyTimes, 0);
    EXPECT_FALSE(lm->isGuideLevel());
    lm = Relaunch();
    EXPECT_TRUE(lm->isBonusLevel);
}

TEST_F(LevelFixture, KeyScheduleBeforeAndAfterTheThirdKey) {
    store.SetInt("PlayerPrefs_CurrentLevel", 2);
    LevelManager* lm = Make();
    EXPECT_FALSE(lm->ExitKeyInLevel(0));  // nothing finished yet
    lm->Complete();
    EXPECT_TRUE(lm->ExitKeyInLevel(0));
    lm->GetKey();
    EXPECT_FALSE(lm->ExitKeyInLevel(0));  // the level after a key has none
    lm->Complete();
    EXPECT_TRUE(lm->ExitKeyInLevel(0));
    lm->GetKey();
    lm->Complete();
    lm->GetKey();  // the third key
    EXPECT_EQ(lm->totalGetKeyTimes, 3);
    lm->Complete();
    EXPECT_FALSE(lm->ExitKeyInLevel(0));  // one finish is not enough any more
    lm->Complete();
    EXPECT_TRUE(lm->ExitKeyInLevel(0));
    lm->GetKey();
    EXPECT_EQ(lm->totalGetKeyTimes, 4);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_TotalGetKeyTimes", 0), 3);  // the saved count stops at 3
    lm->isEndless = true;
    lm->isAlwaysKey = true;
    EXPECT_FALSE(lm->ExitKeyInLevel(0));
    lm->isEndless = false;
    EXPECT_TRUE(lm->ExitKeyInLevel(0));
}

TEST_F(LevelFixture, CollectTimesStopAtTwentyFive) {
    LevelManager* lm = Make();
    for (int i = 0; i < 40; ++i) lm->AddCollectTimes();
    EXPECT_EQ(lm->GetCollectTimes(), 25);
    EXPECT_EQ(Prefs::GetInt("PlayerPrefs_CollectTimes", 0), 25);
}

// The collection progress of a run depends on the two collection experiments, the
// rounds already collected and the theme being collected.
struct RateFixture : LevelFixture {
    using Theme = SceneThemeController::ThemeType;
    engine::SettingOverrides settings;
    engine::ScopedService<engine::SettingOverrides> installedSettings{&settings};
    void Variants(bool autoCollectScene, bool collectSkin) {
        settings.Set("ABTest.IsAutoCollectScene", autoCollectScene);
        settings.Set("ABTest.IsCollectSkin", collectSkin);
    }
    // The managers of one launch, with the theme being collected saved beforehand.
    LevelManager* Launch(Theme collecting, int collectTimes = 0) {
        store.SetInt("PlayerPrefs_CurrCollectTheme", static_cast<int>(collecting));
        store.SetInt("PlayerPrefs_CollectTimes", collectTimes);
        world = std::make_unique<World>();
        GameObject* managers = world->NewGameObject("Managers");
        managers->AddComponent<GameController>();
        managers->AddComponent<SceneThemeController>();
        managers->AddComponent<SceneGenerateManager>();
        managers->AddComponent<PlayerManager>();
        return managers->AddComponent<LevelManager>();
    }
};

TEST_F(RateFixture, WithoutCollectionVariantsTheRateShrinksWithTheRoundsCollected) {
    Variants(false, false);
    struct Case {
        int rounds;
        float rate;
    } cases[] = {{0, 15}, {9, 15}, {10, 6.667f}, {24, 6.667f}, {25, 4}};
    for (auto c : cases) {
        // The theme plays no part here: the one that would give another rate is saved.
        LevelManager* lm = Launch(Theme::Moon, c.rounds);
        EXPECT_FLOAT_EQ(lm->GetRateOfLevel(-1), c.rate) << c.rounds;
    }
}

TEST_F(RateFixture, WithEitherCollectionVariantTheRateFollowsTheThemeBeingCollected) {
    struct Case {
        bool autoCollectScene, collectSkin;
        Theme theme;
        float rate;
    } cases[] = {
        // The built-in switches: the outfit collection is on.
        {false, true, Theme::City, 15}, {false, true, Theme::ModernCityScene, 6.667f},
        {false, true, Theme::Moon, 4},  {false, true, Theme::Snow, 4},
        {true, false, Theme::City, 15}, {true, false, Theme::ModernCityScene, 6.667f},
        {true, true, Theme::Moon, 4},
    };
    for (auto c : cases) {
        Variants(c.autoCollectScene, c.collectSkin);
        // Many rounds collected: the round rule would give 4 for every theme.
        LevelManager* lm = Launch(c.theme, 25);
        EXPECT_FLOAT_EQ(lm->GetRateOfLevel(7), c.rate)
            << c.autoCollectScene << c.collectSkin << int(c.theme);
    }
}

TEST_F(RateFixture, ANewInstallCollectsTheFirstThemeOfTheUnlockOrder) {
    world = std::make_unique<World>();
    GameObject* managers = world->NewGameObject("Managers");
    auto* themes = managers->AddComponent<SceneThemeController>();
    LevelManager* lm = managers->AddComponent<LevelManager>();
    EXPECT_EQ(themes->GetCollectThemeType(), Theme::City);
    EXPECT_FLOAT_EQ(lm->GetRateOfLevel(-1), 15);
}

// A failed run adds half the rate, scaled by the share of the course the player rode,
// rounded up to a whole number.
TEST_F(RateFixture, AFailedRunAddsHalfTheRateForTheShareOfTheCourseRidden) {
    struct Case {
        Theme theme;
        int level;  // 0 is the tutorial, whose course is 150 long
        float playerZ;
        float rate;
    } cases[] = {
        {Theme::City, 3, 200, 3},             // 15 x 0.5 x 40 % = 3 exactly: no rounding up
        {Theme::City, 3, 50, 1},              // 0.75 rounds up to 1
        {Theme::City, 3, 0, 0},               // fell at the start
        {Theme::City, 3, 500, 8},             // at the finish: 7.5 rounds up
        {Theme::Moon, 3, 250, 1},             // 4 x 0.5 x 50 % = 1
        {Theme::ModernCityScene, 3, 350, 3},  // 6.667 x 0.5 x 70 % = 2.33
        {Theme::City, 0, 60, 3},              // tutorial: 7.5 x 40 % of 150
    };
    for (auto c : cases) {
        store.SetInt("PlayerPrefs_CurrentLevel", c.level);
        LevelManager* lm = Launch(c.theme);
        GameObject* rider = world->NewGameObject("Player");
        rider->transform().SetPosition({1.5f, 0.2f, c.playerZ});
        PlayerManager::Instance()->player = rider->AddComponent<Player>();
        EXPECT_FLOAT_EQ(lm->GetRateOfLevel_Fail(), c.rate) << c.playerZ << " " << int(c.theme);
    }
}

TEST_F(LevelFixture, EveryCounterSurvivesARelaunch) {
    store.SetInt("PlayerPrefs_CurrentLevel", 5);
    LevelManager* lm = Make();
    lm->Complete();
    lm->GetKey();
    lm->LevelUpgrade();
    lm->AddCollectTimes();
    lm = Relaunch();
    EXPECT_EQ(lm->currLevel, 6);
    EXPECT_EQ(lm->completeTimes, 1);
    EXPECT_EQ(lm->getKeyTimes, 0);
    EXPECT_EQ(lm->totalGetKeyTimes, 1);
    EXPECT_EQ(lm->collectTimes, 1);
    EXPECT_FALSE(lm->isLevelUpgrade);  // not saved: a relaunch forgets it
}

}  // namespace
