/*
 * Null-tolerant shortcuts around weakly held game objects, together with the step that leaves a
 * result screen. The helpers resolve their reference on each call, and the getters give null,
 * false or a zero vector when nothing is there.
 */
#include "game/screens/ResultWidgets.h"

#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/screens/CommonUI.h"
#include "game/screens/UIManager.h"

namespace game {

CommonUI* ResultCommon() {
    UIManager* ui = UIManager::InstanceOrNull();
    return ui ? ui->commonUI.Get() : nullptr;
}

void Activate(const WeakRef<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}

bool IsShown(const WeakRef<GameObject>& go) {
    const GameObject* g = go.Get();
    return g && g->activeSelf();
}

Vec3 LocalPos(const WeakRef<GameObject>& go) {
    const GameObject* g = go.Get();
    return g ? g->transform().localPosition() : Vec3(0, 0, 0);
}

void SetLocalPos(const WeakRef<GameObject>& go, Vec3 p) {
    if (GameObject* g = go.Get()) g->transform().SetLocalPosition(p);
}

Vec3 WorldPos(const WeakRef<GameObject>& go) {
    const GameObject* g = go.Get();
    return g ? g->transform().position() : Vec3(0, 0, 0);
}

void GoOnToCollect(bool byFail) {
    // The flag is set before OpenUI, so it already has its new value when the collection screen
    // opens.
    if (LevelManager* levels = LevelManager::InstanceOrNull()) levels->isOpenCollectByFail = byFail;
    UIManager* ui = UIManager::Instance();
    if (ui && ui->GetBaseUI(UIType::collectUI)) {
        ui->OpenUI(UIType::collectUI);
        return;
    }
    // Captures nothing and looks the controller up when it runs, so it can be handed to the
    // transition and run later.
    auto restart = [] {
        if (GameController* game = GameController::Instance()) game->RestartGame();
    };
    if (CommonUI* common = ResultCommon())
        common->DoTransAnimation(restart, nullptr, true);
    else
        restart();
}

}  // namespace game
