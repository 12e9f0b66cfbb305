/*
 * Checks what the experiment switches answer by default, that a setting can turn each one around,
 * and how two speed switches follow fields of the run and level managers. The fixture installs
 * empty preferences and settings held in memory, so each test starts from the defaults.
 */
#include <gtest/gtest.h>

#include "engine/core/SettingOverrides.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/services/ABTest.h"

using namespace game;

namespace {

// The name is also the part of the settings key after "ABTest.", so it must match the key that the
// query looks up.
struct Switch {
    const char* name;
    bool (*query)();
    bool builtIn;
};
const Switch kSwitches[] = {
    {"IsRotateByYAfterLowSlope", ABTest::IsRotateByYAfterLowSlope, false},
    {"IsUpgradePlayerSpeed", ABTest::IsUpgradePlayerSpeed, false},
    {"IsRobotSpeedChange", ABTest::IsRobotSpeedChange, false},
    {"IsShowDailyMission", ABTest::IsShowDailyMission, false},
    {"IsEasyStartLevel", ABTest::IsEasyStartLevel, false},
    {"IsEndlessMode", ABTest::IsEndlessMode, false},
    {"IsNewCityScene", ABTest::IsNewCityScene, true},
    {"IsNewHighSlope", ABTest::IsNewHighSlope, true},
    {"IsPlayerFail", ABTest::IsPlayerFail, true},
    {"IsAutoCollectScene", ABTest::IsAutoCollectScene, false},
    {"IsNewLevel", ABTest::IsNewLevel, true},
    {"IsCollectSkin", ABTest::IsCollectSkin, true},
};

// Each store is declared before the ScopedService that points to it. Members are destroyed in
// reverse, so the service is withdrawn first.
struct ABTestFixture : ::testing::Test {
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> prefs{&store};
    engine::SettingOverrides settings;
    engine::ScopedService<engine::SettingOverrides> installedSettings{&settings};
    World world;
};

TEST_F(ABTestFixture, EverySwitchAnswersItsDefaultAndCanBeForced) {
    for (const Switch& s : kSwitches) EXPECT_EQ(s.query(), s.builtIn) << s.name;
    for (const Switch& s : kSwitches) {
        // Forces the opposite of the default: "ABTest.IsNewLevel" is set to false because its
        // default is true. Settings of earlier rounds stay in place.
        settings.Set(std::string("ABTest.") + s.name, !s.builtIn);
        EXPECT_EQ(s.query(), !s.builtIn) << s.name;
    }
}

TEST_F(ABTestFixture, SpeedExperimentsFollowTheDesignerSwitches) {
    GameObject* go = world.NewGameObject("Managers");
    auto* run = go->AddComponent<GameController>();
    auto* levels = go->AddComponent<LevelManager>();
    struct Case {
        bool isFixedLevel, isAlwaysLuckBoxNoAd, on;
    } cases[] = {
        {false, true, false}, {false, false, true}, {true, false, false}, {true, true, false}};
    // No override is set here, so the managers' fields decide: of the four combinations only false
    // with false turns the two switches on.
    for (auto c : cases) {
        run->isFixedLevel = c.isFixedLevel;
        levels->isAlwaysLuckBoxNoAd = c.isAlwaysLuckBoxNoAd;
        EXPECT_EQ(ABTest::IsUpgradePlayerSpeed(), c.on) << c.isFixedLevel << c.isAlwaysLuckBoxNoAd;
        EXPECT_EQ(ABTest::IsRobotSpeedChange(), c.on);
    }
}

}  // namespace
