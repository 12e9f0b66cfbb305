#include "game/screens/GameUI.h"

#include "engine/input/Input.h"
#include "game/course/SceneGenerateManager.h"
#include "game/presentation/MainCamera.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/UIManager.h"

namespace game {

void GameUI::OnActive() {
    BaseUI::OnActive();
    gameObject()->SetActive(true);
}

void GameUI::OnInactive() {
    BaseUI::OnInactive();
    gameObject()->SetActive(false);
}

float GameUI::LevelProgress() {
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const Player* player = players ? players->player.Get() : nullptr;
    if (!player) return 0;
    if (player->IsWin()) return 1;
    const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull();
    const float length = course ? course->GetLevelLength() : 0;
    return length > 0 ? player->transform().position().z / length : 0;
}

bool GameUI::CanPause() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    if (levels && levels->isGuideLevel()) return false;
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const Player* player = players ? players->player.Get() : nullptr;
    if (!player || player->IsWin() || player->GetIsDead()) return false;
    if (players->isRevive) return false;
    const MainCamera* cam = MainCamera::InstanceOrNull();
    if (cam && cam->IsDoStartTween()) return false;
    return LevelProgress() < NoPauseProgress;
}

void GameUI::Update() {
    if (uiState != UIState::active) return;
    if (Input::GetKeyUp(engine::Key::Escape) && CanPause())
        if (UIManager* ui = UIManager::Instance()) ui->OpenUI(UIType::pauseUI);
}

}  // namespace game
