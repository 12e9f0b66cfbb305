/*
 * Tracks a screen's state and input lock: a freeze or a starting animation sets the lock, and
 * unfreezing or finishing releases it.
 */
#include "game/screens/BaseUI.h"

namespace game {

void BaseUI::OnActive() {
    uiState = UIState::active;
}

void BaseUI::OnInactive() {
    uiState = UIState::inactive;
}

void BaseUI::OnFreeze() {
    stopOperation = true;
    uiState = UIState::freeze;
}

void BaseUI::OnUnFreeze() {
    stopOperation = false;
    uiState = UIState::active;
}

void BaseUI::PlayStartTween() {
    stopOperation = true;
    startTweenList.clear();
}

void BaseUI::FinishStartTween() {
    stopOperation = false;
}

void BaseUI::InvokeOnClose() {
    std::vector<OnClose> hooks;
    // Swapped out first, so a hook that adds to onClose cannot upset the loop.
    hooks.swap(onClose);
    for (OnClose& hook : hooks)
        if (hook) hook();
}

void BaseUI::KillStartTween() {
    startTweenSeq.Kill();
    for (const engine::TweenHandle& t : startTweenList) t.Kill();
    startTweenList.clear();
}

}  // namespace game
