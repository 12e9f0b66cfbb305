#include "game/services/ABTest.h"

#include "engine/core/ComponentRegistry.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

namespace game {

namespace {

// The forced value of a switch, or its built-in one.
bool Switch(const char* key, bool builtIn) {
    const nlohmann::json* forced = engine::ComponentRegistry::Instance().Override(key);
    if (forced && forced->is_boolean()) return forced->get<bool>();
    if (forced && forced->is_number_integer()) return forced->get<int>() != 0;
    return builtIn;
}

bool SpeedExperimentsOn() {
    const GameController* run = GameController::InstanceOrNull();
    const LevelManager* levels = LevelManager::InstanceOrNull();
    bool fixedLevel = run ? run->isFixedLevel : false;
    bool alwaysLuckBoxNoAd = levels ? levels->isAlwaysLuckBoxNoAd : true;
    return !fixedLevel && !alwaysLuckBoxNoAd;
}

}  // namespace

bool ABTest::IsRotateByYAfterLowSlope() { return Switch("ABTest.IsRotateByYAfterLowSlope", false); }
bool ABTest::IsUpgradePlayerSpeed() { return Switch("ABTest.IsUpgradePlayerSpeed", SpeedExperimentsOn()); }
bool ABTest::IsRobotSpeedChange() { return Switch("ABTest.IsRobotSpeedChange", SpeedExperimentsOn()); }
bool ABTest::IsShowDailyMission() { return Switch("ABTest.IsShowDailyMission", false); }
bool ABTest::IsEasyStartLevel() { return Switch("ABTest.IsEasyStartLevel", false); }
bool ABTest::IsEndlessMode() { return Switch("ABTest.IsEndlessMode", false); }
bool ABTest::IsNewCityScene() { return Switch("ABTest.IsNewCityScene", true); }
bool ABTest::IsNewHighSlope() { return Switch("ABTest.IsNewHighSlope", true); }
bool ABTest::IsPlayerFail() { return Switch("ABTest.IsPlayerFail", true); }
bool ABTest::IsAutoCollectScene() { return Switch("ABTest.IsAutoCollectScene", false); }
bool ABTest::IsNewLevel() { return Switch("ABTest.IsNewLevel", true); }
bool ABTest::IsCollectSkin() { return Switch("ABTest.IsCollectSkin", true); }

}  // namespace game
