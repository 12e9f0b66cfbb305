/*
 * Answers yes-or-no questions about game variants by looking up a forced setting first and falling
 * back to a built-in value. The public methods hold no state: each passes its key and default to
 * one helper, which reads the settings again on every call. The keys sit in one table that both
 * the lookups and the registration use.
 */
#include "game/services/ABTest.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SettingOverrides.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

namespace game {

namespace {

// The methods below pick their key by position, so a new key belongs at the end; inserting or
// reordering would tie later switches to the wrong setting.
constexpr const char* kSwitchKeys[] = {
    "ABTest.IsRotateByYAfterLowSlope", "ABTest.IsUpgradePlayerSpeed", "ABTest.IsRobotSpeedChange",
    "ABTest.IsShowDailyMission",       "ABTest.IsEasyStartLevel",     "ABTest.IsEndlessMode",
    "ABTest.IsNewCityScene",           "ABTest.IsNewHighSlope",       "ABTest.IsPlayerFail",
    "ABTest.IsAutoCollectScene",       "ABTest.IsNewLevel",           "ABTest.IsCollectSkin",
};

// The forced value of a switch, or its built-in one.
bool Switch(const char* key, bool builtIn) {
    const engine::SettingOverrides* settings = engine::SettingOverrides::Current();
    const nlohmann::json* forced = settings ? settings->Find(key) : nullptr;
    // Only a boolean or an integer can force a switch: 0 turns it off, any other integer turns it
    // on. A string or a fraction is ignored and the built-in value stands.
    if (forced && forced->is_boolean()) return forced->get<bool>();
    if (forced && forced->is_number_integer()) return forced->get<int>() != 0;
    return builtIn;
}

bool SpeedExperimentsOn() {
    const GameController* run = GameController::InstanceOrNull();
    const LevelManager* levels = LevelManager::InstanceOrNull();
    bool fixedLevel = run ? run->isFixedLevel : false;
    // The defaults for a missing object differ: without a run controller the level counts as not
    // fixed, but without a level manager the result is false.
    bool alwaysLuckBoxNoAd = levels ? levels->isAlwaysLuckBoxNoAd : true;
    return !fixedLevel && !alwaysLuckBoxNoAd;
}

}  // namespace

void ABTest::RegisterSwitches() {
    for (const char* key : kSwitchKeys)
        engine::ComponentRegistry::Instance().RegisterStaticSetting(key);
}

bool ABTest::IsRotateByYAfterLowSlope() {
    return Switch(kSwitchKeys[0], false);
}
bool ABTest::IsUpgradePlayerSpeed() {
    return Switch(kSwitchKeys[1], SpeedExperimentsOn());
}
bool ABTest::IsRobotSpeedChange() {
    return Switch(kSwitchKeys[2], SpeedExperimentsOn());
}
bool ABTest::IsShowDailyMission() {
    return Switch(kSwitchKeys[3], false);
}
bool ABTest::IsEasyStartLevel() {
    return Switch(kSwitchKeys[4], false);
}
bool ABTest::IsEndlessMode() {
    return Switch(kSwitchKeys[5], false);
}
bool ABTest::IsNewCityScene() {
    return Switch(kSwitchKeys[6], true);
}
bool ABTest::IsNewHighSlope() {
    return Switch(kSwitchKeys[7], true);
}
bool ABTest::IsPlayerFail() {
    return Switch(kSwitchKeys[8], true);
}
bool ABTest::IsAutoCollectScene() {
    return Switch(kSwitchKeys[9], false);
}
bool ABTest::IsNewLevel() {
    return Switch(kSwitchKeys[10], true);
}
bool ABTest::IsCollectSkin() {
    return Switch(kSwitchKeys[11], true);
}

}  // namespace game
