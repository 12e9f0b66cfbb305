/*
 * Freezes game time while the pause dialog is open and offers a restart or a way back into the
 * run. Continuing takes two steps: ClickContinueBtn shrinks the parts and removes the mask, then a
 * touch message reaches ClickMask, which closes the dialog. OnInactive sets the time scale back to
 * 1. stopOperation keeps clicks and touches out while an animation or a restart is under way.
 */
#include "game/screens/PauseUI.h"

#include "engine/bus/Messenger.h"
#include "engine/tween/Tween.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/GameController.h"
#include "game/screens/CommonUI.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/UIManager.h"
#include "game/services/SoundsManager.h"

namespace game {

using engine::Ease;
using engine::Tween;

namespace {
CommonUI* Common() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->commonUI.Get() : nullptr;
}
void Activate(const WeakRef<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
}  // namespace

void PauseUI::Awake() {
    // Despite its name, resumeBtn leads to the restart; continueBtn is the one that goes on with
    // the run.
    BindClick(resumeBtn, this, &PauseUI::ClickHomeBtn);
    BindClick(continueBtn, this, &PauseUI::ClickContinueBtn);
}

void PauseUI::ShowParts(bool show) {
    Activate(tittle, show);
    Activate(continueBtn, show);
    Activate(resumeBtn, show);
}

void PauseUI::OnActive() {
    BaseUI::OnActive();
    gameObject()->SetActive(true);
    // Needed on each opening, because ClickContinueBtn leaves the parts switched off.
    ShowParts(true);
    Time::SetTimeScale(0);
    if (SoundsManager* sounds = SoundsManager::Instance()) {
        sounds->StopSound(SoundsType::slide_ori);
        sounds->StopSound(SoundsType::slide_speedup);
    }
    Activate(mask, true);
    Messenger::AddListener(ConstantVar::Messenger_OnPointerDown, this, &PauseUI::ClickMask);
    // The buttons are scaled through their roots, while ShowParts switches the buttons themselves;
    // the title serves for both.
    SetScale(tittle.Get(), 0);
    SetScale(continueBtnRoot.Get(), 0);
    SetScale(resumeBtnRoot.Get(), 0);
    PlayStartTween();
}

void PauseUI::OnInactive() {
    BaseUI::OnInactive();
    KillStartTween();
    gameObject()->SetActive(false);
    Time::SetTimeScale(1);
    Messenger::RemoveListener(ConstantVar::Messenger_OnPointerDown, this, &PauseUI::ClickMask);
}

// Covers destruction while the dialog is open, when OnInactive has not yet removed the listener.
void PauseUI::OnDestroy() {
    Messenger::RemoveListener(ConstantVar::Messenger_OnPointerDown, this, &PauseUI::ClickMask);
}

void PauseUI::PlayStartTween() {
    BaseUI::PlayStartTween();
    // The title first, then both buttons; input opens when they are in place.
    startTweenList.push_back(
        ScaleTween(this, tittle, 1, TweenTime, Ease::OutBack).OnComplete([this] {
            // Both button tweens last equally long, so the completion of the second stands for
            // both. Input opens after 0.2 s for the title and 0.2 s for the buttons, 0.4 s in all.
            startTweenList.push_back(ScaleTween(this, resumeBtnRoot, 1, TweenTime, Ease::OutBack));
            startTweenList.push_back(
                ScaleTween(this, continueBtnRoot, 1, TweenTime, Ease::OutBack).OnComplete([this] {
                    FinishStartTween();
                }));
        }));
}

// The lock is not lifted here, so a second click cannot start another restart during the fade.
void PauseUI::ClickHomeBtn() {
    if (stopOperation) return;
    stopOperation = true;
    auto restart = [] {
        // Time runs again under the black, so the fade can come back and the restart's
        // delayed steps happen.
        Time::SetTimeScale(1);
        if (GameController* game = GameController::Instance()) game->RestartGame();
    };
    if (CommonUI* common = Common())
        common->DoFade(restart, nullptr);
    else
        restart();
    if (SoundsManager* sounds = SoundsManager::Instance()) sounds->StopSound(SoundsType::bgm);
    // The distance run counts toward the daily missions once they exist.
}

void PauseUI::ClickContinueBtn() {
    if (stopOperation) return;
    stopOperation = true;
    ScaleTween(this, tittle, 0, TweenTime, Ease::InBack);
    ScaleTween(this, resumeBtnRoot, 0, TweenTime, Ease::InBack);
    ScaleTween(this, continueBtnRoot, 0, TweenTime, Ease::InBack).OnComplete([this] {
        // Lifting the lock is what lets ClickMask respond; touches during the shrinking are
        // ignored. Game time still stands at this point, and the mask goes so that the next touch
        // can reach the course.
        stopOperation = false;
        ShowParts(false);
        if (CommonUI* common = Common()) common->ShowGesture();
        Activate(mask, false);
    });
}

// Closes the dialog through the UI manager and leaves the time scale to OnInactive.
void PauseUI::ClickMask() {
    if (stopOperation) return;
    if (UIManager* ui = UIManager::Instance()) ui->CloseUI();
    if (CommonUI* common = Common()) common->HideGesture();
}

}  // namespace game
