#include "game/run/GameController.h"

#include "engine/bus/Messenger.h"
#include "engine/input/Input.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/TrailManager.h"
#include "game/riders/Player.h"
#include "game/riders/RankManager.h"
#include "game/riders/RobotManager.h"
#include "game/run/InputReceiver.h"
#include "game/run/PlayerManager.h"
#include "game/services/Platform.h"

namespace game {

void GameController::Awake() {
    MSingleton::Awake();
    // The daily missions and the endless data initialise here once their managers exist.
}

void GameController::Start() {
    Messenger::Broadcast(ConstantVar::Messenger_StartGame);
    // One finger drives the rider; a second touch must not steal the press.
    Input::SetMultiTouchEnabled(false);
}

void GameController::ChangeScene() {
    HideMainCamera();
    const SceneThemeController* themes = SceneThemeController::Instance();
    const std::string sceneName = themes ? themes->GetCurrSceneName() : std::string();
    if (sceneName.empty())
        Debug::LogError("GameController : no world scene for the current theme");
    else
        world().LoadScene(sceneName);
    Messenger::Broadcast(ConstantVar::Messenger_LoadedScene);
    // The course was rebuilt for the new theme just before; its finish is where it ends.
    if (const SceneGenerateManager* course = SceneGenerateManager::Instance())
        Messenger::Broadcast(ConstantVar::Messenger_ChangeFinishPos,
                             Vec3(0, 0, course->levelLength));
}

void GameController::HideMainCamera() {
    if (MainCamera* cam = MainCamera::Instance()) cam->HideMainCamra();
}

void GameController::RestartGame() {
    isRestarting = true;
    if (InputReceiver* input = InputReceiver::InstanceOrNull()) input->SetOpen(false);
    // The race input surface closes and the trails despawn here, by the managers that
    // own them. The course is rebuilt from its beginning first.
    if (SceneGenerateManager* course = SceneGenerateManager::Instance()) course->ResetToBegin();
    if (TrailManager* trails = TrailManager::Instance()) trails->DespawnAllTrail();
    CancelInvoke(this, &GameController::RestartGameMethod);
    CancelInvoke(this, &GameController::OpenInputReceiver);
    Invoke(this, &GameController::RestartGameMethod, RestartStepDelay);
    // The course under the rider is being torn down: nothing it meets until the reset
    // may count as a fall.
    if (Player* player = CurrentPlayer()) player->isResetPlayer = true;
}

void GameController::RestartGameMethod() {
    ResetPerson();
    Messenger::Broadcast(ConstantVar::Messenger_Restart);
    Invoke(this, &GameController::OpenInputReceiver, RestartStepDelay);
}

void GameController::ResetPerson() {
    if (RankManager* ranks = RankManager::InstanceOrNull()) ranks->ResetRank();
    if (Player* player = CurrentPlayer()) {
        player->ReStart();
        player->isResetPlayer = false;
    }
    if (RobotManager* robots = RobotManager::InstanceOrNull()) {
        robots->DespawnAll();
        robots->ReStartGame();
    }
}

Player* GameController::CurrentPlayer() {
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    return players ? players->player.Get() : nullptr;
}

void GameController::OpenInputReceiver() {
    isRestarting = false;
    if (InputReceiver* input = InputReceiver::InstanceOrNull()) input->SetOpen(true);
}

void GameController::HideFakeLoading() {
    Platform::HideFakeLoading();
}

}  // namespace game
