/*
 * Leads the player through three panels in one scaled window: like, submit and thanks. Submitting
 * calls the platform's rating and, after ThanksDelay, ShowThanks swaps in the last panel.
 * stopOperation bars the buttons during that wait and during closing.
 */
#include "game/screens/RateUI.h"

#include "engine/tween/Tween.h"
#include "game/run/GameController.h"
#include "game/run/PlayerManager.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/UIManager.h"
#include "game/services/Platform.h"

namespace game {

using engine::Ease;

// An index beyond the list or an empty entry is ignored, so a layout with fewer panels does no
// harm.
void RateUI::ShowPanel(size_t index, bool show) {
    if (index < window.size())
        if (GameObject* panel = window[index].Get()) panel->SetActive(show);
}

void RateUI::Awake() {
    BindClick(likeBtn, this, &RateUI::ClickLikeBtn);
    BindClick(submitBtn, this, &RateUI::ClickSubmitBtn);
    BindClick(closeBtn, this, &RateUI::ClickCloseBtn);
}

void RateUI::OnActive() {
    BaseUI::OnActive();
    gameObject()->SetActive(true);
    // A ShowThanks left pending would replace the first panel with the thanks, so it is cancelled
    // on opening and on closing.
    CancelInvoke(this, &RateUI::ShowThanks);
    SetScale(windows.Get(), 0);
    ShowPanel(0, true);
    ShowPanel(1, false);
    ShowPanel(2, false);
    PlayStartTween();
}

void RateUI::PlayStartTween() {
    BaseUI::PlayStartTween();
    startTweenList.push_back(
        ScaleTween(this, windows, 1, TweenTime, Ease::OutBack, true).OnComplete([this] {
            FinishStartTween();
        }));
}

void RateUI::OnInactive() {
    BaseUI::OnInactive();
    KillStartTween();
    CancelInvoke(this, &RateUI::ShowThanks);
    gameObject()->SetActive(false);
}

void RateUI::ClickLikeBtn() {
    if (stopOperation) return;
    ShowPanel(0, false);
    ShowPanel(1, true);
}

void RateUI::ClickSubmitBtn() {
    if (stopOperation) return;
    // The bridge counts the rating as done even where there is no store to open.
    Platform::Rating();
    // Locks the close button as well, until ShowThanks lifts the lock; a second submit cannot
    // start another rating meanwhile.
    stopOperation = true;
    CancelInvoke(this, &RateUI::ShowThanks);
    Invoke(this, &RateUI::ShowThanks, ThanksDelay);
}

void RateUI::ShowThanks() {
    stopOperation = false;
    ShowPanel(1, false);
    ShowPanel(2, true);
}

void RateUI::ClickCloseBtn() {
    if (stopOperation) return;
    stopOperation = true;
    ScaleTween(this, windows, 0, TweenTime, Ease::InBack, true).OnComplete([] {
        if (UIManager* ui = UIManager::Instance()) ui->CloseUI();
    });
    const GameController* game = GameController::InstanceOrNull();
    // When the dialog was shown on a death, the run has to be told that rating is over. This
    // happens right at the click, before the window has finished shrinking.
    if (game && game->isDeadShowRate)
        if (PlayerManager* players = PlayerManager::Instance()) players->AfterRate();
}

}  // namespace game
