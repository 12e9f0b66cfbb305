#include "game/run/GameController.h"

#include "engine/bus/Messenger.h"
#include "engine/input/Input.h"
#include "game/foundation/ConstantVar.h"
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

void GameController::RestartGame() {
    isRestarting = true;
    // The race input surface closes, the course is rebuilt from its beginning and the
    // trails despawn here, by the managers that own them.
    CancelInvoke(this, &GameController::RestartGameMethod);
    CancelInvoke(this, &GameController::OpenInputReceiver);
    Invoke(this, &GameController::RestartGameMethod, RestartStepDelay);
}

void GameController::RestartGameMethod() {
    ResetPerson();
    Messenger::Broadcast(ConstantVar::Messenger_Restart);
    Invoke(this, &GameController::OpenInputReceiver, RestartStepDelay);
}

void GameController::ResetPerson() {
    // Ranking, player rider and robots reset here, by the managers that own them.
}

void GameController::OpenInputReceiver() {
    isRestarting = false;
}

void GameController::HideFakeLoading() {
    Platform::HideFakeLoading();
}

}  // namespace game
