#include "game/run/StartupSceneLoader.h"

#include <string>

#include "engine/bus/Messenger.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/services/Platform.h"

namespace game {

void StartupSceneLoader::Awake() {
    // The run controller says the game starts in its first frame, after every Awake.
    Messenger::AddListener(ConstantVar::Messenger_StartGame, this,
                           &StartupSceneLoader::OnStartGame);
}

void StartupSceneLoader::OnStartGame() {
    // Loaded outside the start broadcast, so that everyone hearing it has taken the
    // start first and the world scene replaces nothing while components are starting.
    CancelInvoke(this, &StartupSceneLoader::LoadLevelScene);
    Invoke(this, &StartupSceneLoader::LoadLevelScene, LoadDelay);
}

void StartupSceneLoader::LoadLevelScene() {
    const SceneThemeController* themes = SceneThemeController::Instance();
    const LevelManager* levels = LevelManager::Instance();
    const bool bonus = levels && levels->isBonusLevel;
    std::string sceneName;
    if (themes) sceneName = bonus ? themes->bonusSceneName : themes->GetCurrSceneName();
    if (sceneName.empty())
        Debug::LogError("StartupSceneLoader : no world scene to load at start-up");
    else
        world().LoadScene(sceneName);
    Platform::HideFakeLoading();
    Messenger::Broadcast(ConstantVar::Messenger_HideLoading);
    Messenger::Broadcast(ConstantVar::Messenger_LoadedScene);
    // On a bonus level the player rider takes its bonus form.
    if (bonus)
        if (const PlayerManager* players = PlayerManager::InstanceOrNull())
            if (Player* player = players->player.Get()) player->ChangeToBonus();
}

}  // namespace game
