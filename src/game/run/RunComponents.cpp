/*
 * Registers four run components with the engine's registry by name, along with the fields that can
 * be reached by name. Each string is separate from the member pointer beside it, so renaming a C++
 * member does not change the name the registry knows.
 */
#include "game/run/RunComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/foundation/EnumJson.h"
#include "game/run/GameController.h"
#include "game/run/InputReceiver.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"

namespace game {

void RegisterRunComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // The field names repeat the members' spelling exactly, odd ones included; a corrected string
    // would be a different name to the registry.
    registry.Register<GameController>("GameController")
        .Field("isSpaceWorld", &GameController::isSpaceWorld)
        .Field("spaceWorldSceneName", &GameController::spaceWorldSceneName)
        .Field("isGreenBg", &GameController::isGreenBg)
        .Field("greenSceneName", &GameController::greenSceneName)
        .Field("testSceneName", &GameController::testSceneName)
        .Field("isShowGameUI", &GameController::isShowGameUI)
        .Field("isResetCoinTipPosition", &GameController::isResetCoinTipPosition)
        .Field("isNewView", &GameController::isNewView)
        .Field("newViewType", &GameController::newViewType)
        .Field("isMoreRobot", &GameController::isMoreRobot)
        .Field("isConfigData", &GameController::isConfigData)
        .Field("isRobotFlip", &GameController::isRobotFlip)
        .Field("isVideoAdReady", &GameController::isVideoAdReady)
        .Field("isMissionAutoFinish", &GameController::isMissionAutoFinish)
        .Field("isRobotDefrentPlayer", &GameController::isRobotDefrentPlayer)
        .Field("isTopSlider", &GameController::isTopSlider)
        .Field("isFixedLevel", &GameController::isFixedLevel)
        .Field("isEndlessGameUIConfig", &GameController::isEndlessGameUIConfig)
        .Field("isEndFixLevel", &GameController::isEndFixLevel)
        .Field("isDeadShowRate", &GameController::isDeadShowRate);
    // Only the designer switches are listed. The saved counters are left out, since Awake fills
    // them from Prefs and would overwrite a value set earlier.
    registry.Register<LevelManager>("LevelManager")
        .Field("isBonusAfterLevel", &LevelManager::isBonusAfterLevel)
        .Field("isAlwaysLuckBox", &LevelManager::isAlwaysLuckBox)
        .Field("isAlwaysKey", &LevelManager::isAlwaysKey)
        .Field("isAlwaysEndless", &LevelManager::isAlwaysEndless)
        .Field("isAlwaysLuckBoxNoAd", &LevelManager::isAlwaysLuckBoxNoAd);
    // The slowBoost values are not listed and start from their defaults in the class. A member
    // pointer also goes past SetPlayerRegularSpeed, so a speed written through it does not call
    // ChangeMaxSpeed on a rider.
    registry.Register<PlayerManager>("PlayerManager")
        .Field("playerRegularSpeed", &PlayerManager::playerRegularSpeed)
        .Field("flipBoostSpeed", &PlayerManager::flipBoostSpeed)
        .Field("boostSpeed", &PlayerManager::boostSpeed)
        .Field("maxBoostSpeed", &PlayerManager::maxBoostSpeed)
        .Field("rotateByYDeadAngle", &PlayerManager::rotateByYDeadAngle);
    // Has no fields to set: OpenDelay is a compile-time constant and the other members are live
    // touch state.
    registry.Register<InputReceiver>("InputReceiver");
}

}  // namespace game
