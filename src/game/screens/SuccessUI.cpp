/*
 * Drives the screen after a finished level, from showing the rank and reward to moving on.
 * OnActive sets the texts, amounts and listeners, and PlayStartTween brings the parts in. The
 * player then takes the coins through ClickGetBtn or watches a video, whose message leads to
 * GetMoreDiamond and through it to the same payout. The coin flight reports back through callbacks
 * held by the shared CommonUI. stopOperation blocks clicks while a payout or a video is under way,
 * and isWatchAd selects the amount.
 */
#include "game/screens/SuccessUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/bus/Messenger.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Player.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/CommonUI.h"
#include "game/screens/ResultWidgets.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/StringTool.h"
#include "game/screens/UIManager.h"
#include "game/services/AdsController.h"
#include "game/services/Platform.h"

namespace game {

using engine::Ease;

void SuccessUI::Awake() {
    BindClick(adBtn, this, &SuccessUI::ClickAdBtn);
    BindClick(getBtn, this, &SuccessUI::ClickGetBtn);
}

void SuccessUI::Update() {
    // A developer's shortcut: the A key acts as a watched video.
    if (uiState != UIState::inactive && Input::GetKeyUp(engine::Key::A)) GetMoreDiamond();
}

void SuccessUI::OnActive() {
    isRecordFlurry = false;
    closed_ = false;
    paid_ = 0;
    BaseUI::OnActive();
    if (CommonUI* common = ResultCommon()) common->ShowCurrency();
    gameObject()->SetActive(true);

    const LevelManager* levels = LevelManager::InstanceOrNull();
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const Player* player = players ? players->player.Get() : nullptr;
    // A level upgrade counts as first place whatever the rider's own rank says, and so does a
    // missing player. The max below also lifts a rank of 0 to 1.
    rank = (levels && levels->IsLevelUpgrade()) ? 1 : (player ? player->currRealRank : 1);
    rank = std::max(rank, 1);
    const std::string rankText = StringTool::GetRank(rank);
    SetLabelText(rankLabel.Get(), rankText);
    SetLabelText(rankLabel1.Get(), rankText);

    isWin = rank < 2;
    Activate(firstItem, isWin);
    Activate(notFirstItem, !isWin);
    if (isWin) {
        currObj = firstItem;
        const bool tutorialJustPassed = levels && levels->GetCurrLevel() == 1;
        SetLabelText(firstTip.Get(), tutorialJustPassed ? "Complete the tutorial level !"
                                                        : "You have unlocked a new level !");
        // A bonus level is played through its own screens; while the game has none, none
        // is scheduled (the rider would wait at the start of a level nobody can begin).
        UIManager* ui = UIManager::InstanceOrNull();
        const bool bonusPlayable = ui && ui->GetBaseUI(UIType::BonusMainUI);
        if (LevelManager* lm = LevelManager::InstanceOrNull();
            lm && bonusPlayable && lm->IsBonusAfterLevel(-1)) {
            lm->isBonusLevel = true;
            lm->SetBonusLevel();
        }
    } else {
        currObj = notFirstItem;
        SetLabelText(notFirstTip.Get(), Random::Range(-1.0f, 1.0f) >= 0
                                            ? "The more flips, the faster speed."
                                            : "Be the 1st to unlock the next level.");
    }

    const CurrencyManager* currency = CurrencyManager::InstanceOrNull();
    // The amount is rounded up first and tripled afterwards: 12.2 coins give 13, and 39 with the
    // video.
    coinCount = currency ? static_cast<int>(std::ceil(currency->GetGameCoinCount())) : 0;
    adCoinCount = 3 * coinCount;
    SetLabelText(diamondCountLabel.Get(), "+" + std::to_string(coinCount));
    SetLabelText(adCoinLabel.Get(), "+" + std::to_string(adCoinCount));

    SetScale(getDiamondItem.Get(), 1);
    Activate(adBtn, true);
    InitVideAd();

    if (CommonUI* common = ResultCommon()) {
        // The callbacks are handed to another object, so they hold a weak reference and do nothing
        // once this screen is gone.
        const WeakRef<SuccessUI> self(this);
        common->AddListenerCoinAnimaPart([self](float p) {
            if (SuccessUI* s = self.Get()) s->FinishCoinAnimaPart(p);
        });
        common->AddListenerCoinAnima([self] {
            if (SuccessUI* s = self.Get()) s->FinishCoinAnima();
        });
    }
    Messenger::AddListener(ConstantVar::Messenger_Success_GetMoreDiamond, this,
                           &SuccessUI::GetMoreDiamond);

    stopOperation = false;
    isWatchAd = false;
    PlayStartTween();
    Activate(coinEffect, false);
}

void SuccessUI::RemoveListeners() {
    Messenger::RemoveListener(ConstantVar::Messenger_Success_GetMoreDiamond, this,
                              &SuccessUI::GetMoreDiamond);
    if (CommonUI* common = ResultCommon()) {
        common->RemoveListenerCoinAnimaPart();
        common->RemoveListenerCoinAnima();
    }
}

void SuccessUI::OnInactive() {
    BaseUI::OnInactive();
    KillStartTween();
    // A call still pending could otherwise poll for a video, scale a button or lift the click lock
    // after the screen has closed.
    CancelInvoke(this, &SuccessUI::CheckVideoReady);
    CancelInvoke(this, &SuccessUI::SkipAd);
    CancelInvoke(this, &SuccessUI::ShowGetBtn);
    CancelInvoke(this, &SuccessUI::Close);
    if (CommonUI* common = ResultCommon()) common->HideCurrency();
    RemoveListeners();
    gameObject()->SetActive(false);
}

void SuccessUI::OnDestroy() {
    // Open when the game ends: its listeners go with it.
    if (uiState != UIState::inactive) RemoveListeners();
}

void SuccessUI::InitVideAd() {
    isReady = Platform::IsVideoAdsReady();
    Activate(adLoadBtn, !isReady);
    // SkipAd comes through here again while an earlier poll may still be running; cancelling first
    // keeps it to one. With no video ready, the check runs after one second and then every second.
    CancelInvoke(this, &SuccessUI::CheckVideoReady);
    if (isReady)
        RecordFlurry();
    else
        InvokeRepeating(this, &SuccessUI::CheckVideoReady, 1.0f, 1.0f);
}

void SuccessUI::CheckVideoReady() {
    if (!Platform::IsVideoAdsReady()) return;
    CancelInvoke(this, &SuccessUI::CheckVideoReady);
    Activate(adLoadBtn, false);
    isReady = true;
    RecordFlurry();
}

// Reports the offer at most once per opening: OnActive clears the flag. It is set before the
// controller is looked up, so a missing controller uses up the attempt too.
void SuccessUI::RecordFlurry() {
    if (isRecordFlurry) return;
    isRecordFlurry = true;
    if (AdsController* ads = AdsController::InstanceOrNull())
        ads->RecordFlurry(RewardVideoAdType::Success_GetMoreDiamond,
                          FlurryManager::Ads::Ads_RewardAppeart);
}

// Chains the entrance: the panel for first place or a lower rank pops in, then the coin item, then
// the ad button, with the get button following on its own timer. A missing object does not break
// the chain, because ScaleTween still returns something that ends.
void SuccessUI::PlayStartTween() {
    BaseUI::PlayStartTween();
    Activate(getBtn, true);
    SetScale(currObj.Get(), 0);
    SetScale(getDiamondItem.Get(), 0);
    // The buttons wait out of sight until the panels are in.
    const Vec3 adHome = LocalPos(adBtn), getHome = LocalPos(getBtn);
    SetLocalPos(adBtn, adHome + Vec3(0, 9999, 0));
    SetLocalPos(getBtn, getHome + Vec3(0, 9999, 0));
    SetScale(adBtn.Get(), 1);
    SetScale(getBtn.Get(), 1);
    // The lambdas copy adHome and getHome, because those locals are gone by the time the tweens
    // end.
    startTweenList.push_back(
        ScaleTween(this, currObj, 1, PopTime, Ease::OutBack, true).OnComplete([=, this] {
            startTweenList.push_back(
                ScaleTween(this, getDiamondItem, 1, PopTime, Ease::OutBack, true)
                    .OnComplete([=, this] {
                        SetLocalPos(adBtn, adHome);
                        SetLocalPos(getBtn, getHome);
                        SetScale(adBtn.Get(), 0);
                        SetScale(getBtn.Get(), 0);
                        startTweenList.push_back(
                            ScaleTween(this, adBtn, 1, PopTime, Ease::OutBack, true)
                                .OnComplete([this] { FinishStartTween(); }));
                        Invoke(this, &SuccessUI::ShowGetBtn, ShowGetBtnDelay);
                    }));
        }));
}

void SuccessUI::ShowGetBtn() {
    startTweenList.push_back(ScaleTween(this, getBtn, 1, PopTime, Ease::OutBack, true));
}

void SuccessUI::ClickAdBtn() {
    if (stopOperation || !isReady) return;
    // This also blocks ClickGetBtn, until GetMoreDiamond or SkipAd, whichever comes first, lifts
    // the lock.
    stopOperation = true;
    if (AdsController* ads = AdsController::Instance())
        ads->ShowRewardVideoAd(RewardVideoAdType::Success_GetMoreDiamond);
    Invoke(this, &SuccessUI::SkipAd, SkipTime);
}

void SuccessUI::SkipAd() {
    stopOperation = false;
    InitVideAd();
}

// The order matters. The lock from ClickAdBtn has to be lifted or ClickGetBtn would return at
// once, isWatchAd has to be set or it would pay the smaller amount, and the ad button is hidden
// beforehand so that it gets no shrink tween. isWatchAd stays set until the next opening, so a
// repeated message pays nothing.
void SuccessUI::GetMoreDiamond() {
    if (uiState == UIState::inactive || isWatchAd) return;
    CancelInvoke(this, &SuccessUI::ShowGetBtn);
    CancelInvoke(this, &SuccessUI::SkipAd);
    stopOperation = false;
    Activate(adBtn, false);
    SetLabelText(diamondCountLabel.Get(), "+" + std::to_string(adCoinCount));
    isWatchAd = true;
    Activate(getBtn, false);
    ClickGetBtn();
    Activate(coinEffect, false);
    Activate(coinEffect, true);
    Invoke(this, &SuccessUI::Close, CloseAfterVideo);
}

void SuccessUI::ClickGetBtn() {
    if (stopOperation) return;
    stopOperation = true;
    SetScale(getDiamondItem.Get(), 1);
    paid_ = isWatchAd ? adCoinCount : coinCount;
    // The coins are added before the flight starts, so FinishCoinAnimaPart works back from a total
    // that already includes them.
    if (CurrencyManager* currency = CurrencyManager::Instance())
        currency->EarnCoin(paid_, false, false);
    if (GameObject* ad = adBtn.Get(); ad && ad->activeSelf())
        ScaleTween(this, adBtn, 0, 0.3f, Ease::InBack, true);
    ScaleTween(this, getBtn, 0, 0.3f, Ease::InBack, true);
    // With nothing to pay there is no flight to wait for. On the video path GetMoreDiamond
    // schedules Close itself.
    if (coinCount <= 0) {
        if (!isWatchAd) Invoke(this, &SuccessUI::Close, PopTime);
        return;
    }
    CommonUI* common = ResultCommon();
    if (!common || !common->coinAnima) {
        // Nothing to fly the coins with: the counter shows the total at once.
        FinishCoinAnima();
        return;
    }
    common->ShowCoinAnima(WorldPos(diamond));
}

void SuccessUI::FinishCoinAnimaPart(float progress) {
    const CurrencyManager* currency = CurrencyManager::InstanceOrNull();
    CommonUI* common = ResultCommon();
    if (!currency || !common) return;
    // With 30 coins paid and a total of 130, progress 0 shows 100, 0.5 shows 115 and 1 shows 130.
    common->UpdateCoin(std::floor(currency->GetCoinCount() - (1 - progress) * paid_));
}

void SuccessUI::FinishCoinAnima() {
    stopOperation = false;
    if (const CurrencyManager* currency = CurrencyManager::InstanceOrNull())
        if (CommonUI* common = ResultCommon()) common->UpdateCoin(currency->GetCoinCount());
    // After a video the timer set in GetMoreDiamond closes the screen instead.
    if (!isWatchAd) Close();
}

// A timer and the end of the coin flight can both lead here; closed_ lets just the first one
// through in each opening.
void SuccessUI::Close() {
    if (closed_ || uiState == UIState::inactive) return;
    closed_ = true;
    CancelInvoke(this, &SuccessUI::Close);
    LevelManager* levels = LevelManager::InstanceOrNull();
    // A won tutorial skips the collection screen and restarts the game directly; other results go
    // on through GoOnToCollect, marked as not coming from a failure.
    const bool tutorialWon = levels && levels->GetCurrLevel() == 1 && rank == 1;
    if (!tutorialWon) {
        GoOnToCollect(false);
        return;
    }
    auto restart = [] {
        if (GameController* game = GameController::Instance()) game->RestartGame();
    };
    if (CommonUI* common = ResultCommon())
        common->DoTransAnimation(restart, nullptr, true);
    else
        restart();
}

}  // namespace game
