/*
 * Shows the quit dialog, with the title growing in first and the two buttons after it. Resume
 * plays the shrinking animation and then closes the dialog through the UI manager; exit sets the
 * notification alarm and asks the app to quit. The gesture hint is hidden on opening and shown
 * again on closing, and stopOperation lets one choice through per opening.
 */
#include "game/screens/QuitUI.h"

#include "engine/app/App.h"
#include "engine/tween/Tween.h"
#include "game/screens/CommonUI.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/UIManager.h"
#include "game/services/Platform.h"

namespace game {

using engine::Ease;

namespace {
CommonUI* Common() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->commonUI.Get() : nullptr;
}
}  // namespace

void QuitUI::Awake() {
    BindClick(resumeBtn, this, &QuitUI::ClickResumeBtn);
    BindClick(exitBtn, this, &QuitUI::ClickExitBtn);
}

void QuitUI::OnActive() {
    BaseUI::OnActive();
    gameObject()->SetActive(true);
    // The previous visit ended with the lock set by ClickResumeBtn, so it is lifted here.
    stopOperation = false;
    if (CommonUI* common = Common()) common->HideGesture();
    // All three start at zero, or they would show at full size before their tweens begin.
    SetScale(tittle.Get(), 0);
    SetScale(exitBtn.Get(), 0);
    SetScale(resumeBtn.Get(), 0);
    PlayStartTween();
}

void QuitUI::PlayStartTween() {
    BaseUI::PlayStartTween();
    startTweenList.push_back(
        ScaleTween(this, tittle, 1, TweenTime, Ease::OutBack, true).OnComplete([this] {
            startTweenList.push_back(ScaleTween(this, exitBtn, 1, TweenTime, Ease::OutBack, true));
            startTweenList.push_back(
                ScaleTween(this, resumeBtn, 1, TweenTime, Ease::OutBack, true).OnComplete([this] {
                    FinishStartTween();
                }));
        }));
}

void QuitUI::OnInactive() {
    BaseUI::OnInactive();
    KillStartTween();
    gameObject()->SetActive(false);
    if (CommonUI* common = Common()) common->ShowGesture();
}

void QuitUI::ClickResumeBtn() {
    if (stopOperation) return;
    stopOperation = true;
    ScaleTween(this, tittle, 0, TweenTime, Ease::InBack, true);
    ScaleTween(this, exitBtn, 0, TweenTime, Ease::InBack, true);
    // The three tweens last equally long, so closing on the last one's completion lets the others
    // finish too.
    ScaleTween(this, resumeBtn, 0, TweenTime, Ease::InBack, true).OnComplete([] {
        if (UIManager* ui = UIManager::Instance()) ui->CloseUI();
    });
}

void QuitUI::ClickExitBtn() {
    if (stopOperation) return;
    // Stays set, so further clicks cannot schedule the alarm or request the quit again.
    stopOperation = true;
    Platform::SetNotificationAlarm();
    if (engine::App* app = engine::Service<engine::App>::Get()) app->RequestQuit(0);
}

}  // namespace game
