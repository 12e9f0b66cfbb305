/*
 * Shows the result of a fall and leads out of it by one of two ways. OnActive gathers the level,
 * distance and coins, then starts the timed entrance that brings in the buttons. The revive way
 * runs from ClickReviveBtn through FinishVideoAd to the first touch in OnPointerDown, which opens
 * the game screen again; the collect way pays the coins, lets them fly to the counter and ends in
 * GoOn. The inherited stopOperation flag keeps the two clicks from overlapping, and uiState turns
 * away callbacks that come after closing.
 */
#include "game/screens/FailUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/bus/Messenger.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/course/SceneGenerateManager.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Player.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/CommonUI.h"
#include "game/screens/ResultWidgets.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/UIManager.h"
#include "game/services/AdsController.h"
#include "game/services/FlurryManager.h"
#include "game/services/Platform.h"

namespace game {

using engine::Ease;
using engine::Tween;

// A course without length counts as no progress instead of being divided by. A rider behind the
// start is held at 0, one past the end at 1.
float FailUI::ProgressOf(float z, float levelLength) {
    if (levelLength <= 0) return 0;
    return std::clamp(z / levelLength, 0.0f, 1.0f);
}

// The fraction is cut off, not rounded: 0.456 gives 45. The clamp then turns 0 into 1 and 100 into
// 99.
int FailUI::PercentOf(float p) {
    // A fall at the gate still shows some way come, one at the line not quite all of it.
    return std::clamp(static_cast<int>(p * 100), 1, 99);
}

void FailUI::Awake() {
    BindClick(reviveBtn, this, &FailUI::ClickReviveBtn);
    BindClick(collectBtn, this, &FailUI::ClickCollectBtn);
}

void FailUI::Update() {
    // A developer's shortcut: the A key acts as a watched video.
    if (uiState != UIState::inactive && Input::GetKeyUp(engine::Key::A)) FinishVideoAd();
}

void FailUI::OnActive() {
    isRecordFlurry = false;
    isRevive = false;
    BaseUI::OnActive();
    gameObject()->SetActive(true);
    Activate(maskCollider, true);

    Messenger::AddListener(ConstantVar::Messenger_FinishVideoAd_Revive, this,
                           &FailUI::FinishVideoAd);
    Messenger::AddListener(ConstantVar::Messenger_OnPointerDown, this, &FailUI::OnPointerDown);
    CommonUI* common = ResultCommon();
    if (common) {
        // CommonUI keeps these callbacks, so they hold the screen weakly and do nothing once it is
        // gone.
        const WeakRef<FailUI> self(this);
        common->AddListenerCoinAnimaPart([self](float p) {
            if (FailUI* s = self.Get()) s->FinishCoinAnimaPart(p);
        });
        common->AddListenerCoinAnima([self] {
            if (FailUI* s = self.Get()) s->FinishCoinAnima();
        });
        common->ShowCurrency();
    }

    const LevelManager* levels = LevelManager::InstanceOrNull();
    const int level = levels ? levels->GetCurrLevel() : 0;
    SetLabelText(currLevel.Get(), std::to_string(level));
    SetLabelText(nextLevel.Get(), std::to_string(level + 1));
    // Read once per opening, since FinishVideoAd sets the level's flag while this screen is still
    // up. It has to be set before PlayStartTween, which picks the buttons by it.
    reviveUsed_ = levels && levels->isRevive;

    const PlayerManager* players = PlayerManager::InstanceOrNull();
    const Player* player = players ? players->player.Get() : nullptr;
    const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull();
    progress = ProgressOf(player ? player->transform().position().z : 0,
                          course ? course->GetLevelLength() : 0);
    percent = PercentOf(progress);

    const CurrencyManager* currency = CurrencyManager::InstanceOrNull();
    // Rounded up, so 12.2 coins show as 13; ClickCollectBtn pays this same whole number.
    coinCount = currency ? static_cast<int>(std::ceil(currency->GetGameCoinCount())) : 0;
    SetLabelText(coinLabel.Get(), "+" + std::to_string(coinCount));

    InitVideoAd();
    PlayStartTween();
    SetLabelText(desc.Get(), "You can release to stop the flip.");
}

// Must mirror what OnActive registers. It serves both closing and destruction, so a listener added
// there needs its removal here.
void FailUI::RemoveListeners() {
    Messenger::RemoveListener(ConstantVar::Messenger_FinishVideoAd_Revive, this,
                              &FailUI::FinishVideoAd);
    Messenger::RemoveListener(ConstantVar::Messenger_OnPointerDown, this, &FailUI::OnPointerDown);
    if (CommonUI* common = ResultCommon()) {
        common->RemoveListenerCoinAnimaPart();
        common->RemoveListenerCoinAnima();
    }
}

// Stops the timed steps that could otherwise act on a closed screen. DestroyFallen is not
// cancelled here, since the fallen rider still has to be cleared away after the player rides on.
void FailUI::OnInactive() {
    BaseUI::OnInactive();
    KillStartTween();
    showCollectBtnTween.Kill();
    CancelInvoke(this, &FailUI::CheckVideoReady);
    CancelInvoke(this, &FailUI::SkipVideoAd);
    CancelInvoke(this, &FailUI::ShowReviveBtn);
    CancelInvoke(this, &FailUI::ShowCollectBtn);
    if (CommonUI* common = ResultCommon()) common->HideCurrency();
    RemoveListeners();
    gameObject()->SetActive(false);
}

void FailUI::OnDestroy() {
    // Open when the game ends: its listeners go with it.
    if (uiState != UIState::inactive) RemoveListeners();
}

void FailUI::InitVideoAd() {
    isAdReady = Platform::IsVideoAdsReady();
    Activate(adLoadItem, !isAdReady);
    // Clears a poll left from before, so that two never run side by side.
    CancelInvoke(this, &FailUI::CheckVideoReady);
    if (isAdReady)
        RecordFlurry();
    else
        InvokeRepeating(this, &FailUI::CheckVideoReady, 1.0f, 1.0f);
}

// Polled once a second until a video is ready, then it stops itself, lifts the cover and counts
// the offer.
void FailUI::CheckVideoReady() {
    if (!Platform::IsVideoAdsReady()) return;
    CancelInvoke(this, &FailUI::CheckVideoReady);
    Activate(adLoadItem, false);
    isAdReady = true;
    RecordFlurry();
}

// Counts the revive offer at most once per opening, however often readiness comes and goes, and
// not at all when the level's revive is spent. OnActive resets the flag.
void FailUI::RecordFlurry() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    if (isRecordFlurry || (levels && levels->isRevive)) return;
    isRecordFlurry = true;
    if (AdsController* ads = AdsController::InstanceOrNull())
        ads->RecordFlurry(RewardVideoAdType::Revive, FlurryManager::Ads::Ads_RewardAppeart);
}

// Everything starts at scale zero and comes in by the clock: the title at 0 s, the coin panel, bar
// and percent at 0.35 s, then the buttons. Bonus levels have no bar or percent.
void FailUI::PlayStartTween() {
    BaseUI::PlayStartTween();
    for (const WeakRef<GameObject>* item :
         {&tittleItem, &reviveBtn, &collectBtn, &getCoinItem, &sliderItem, &percentLabel})
        SetScale(item->Get(), 0);
    SetProgressValue(uiSlider.Get(), 0);
    SetLabelText(percentLabel.Get(), "0%");

    const LevelManager* levels = LevelManager::InstanceOrNull();
    const bool bonus = levels && levels->isBonusLevel;
    startTweenList.push_back(ScaleTween(this, tittleItem, 1, PopTime, Ease::OutBack, true));
    startTweenList.push_back(
        ScaleTween(this, getCoinItem, 1, PopTime, Ease::OutBack, true).SetDelay(PopTime));
    Activate(sliderItem, !bonus);
    Activate(percentLabel, !bonus);
    if (!bonus) {
        startTweenList.push_back(
            ScaleTween(this, percentLabel, 1, PopTime, Ease::OutBack, true).SetDelay(PopTime));
        startTweenList.push_back(
            ScaleTween(this, sliderItem, 1, PopTime, Ease::OutBack, true).SetDelay(PopTime));
        const WeakRef<FailUI> self(this);
        startTweenList.push_back(
            Tween::Float(this, 0, progress, BarTime,
                         [self](float v) {
                             FailUI* s = self.Get();
                             if (!s) return;
                             SetProgressValue(s->uiSlider.Get(), v);
                             SetLabelText(s->percentLabel.Get(),
                                          std::to_string(static_cast<int>(v * 100)) + "%");
                         })
                .SetEase(Ease::Linear)
                .SetDelay(PopTime)
                .OnComplete(
                    [this] { SetLabelText(percentLabel.Get(), std::to_string(percent) + "%"); }));
    }
    // The buttons wait for the entrance to end: two pops of 0.35 s on a bonus level, otherwise one
    // pop and the 1.5 s bar. Changing PopTime or BarTime means changing these numbers too.
    const float wait = bonus ? 0.7f : 1.85f;
    Activate(reviveBtn, !reviveUsed_);
    if (reviveUsed_) {
        Invoke(this, &FailUI::ShowCollectBtn, wait);
    } else {
        Invoke(this, &FailUI::ShowReviveBtn, wait);
        // The collect button follows two seconds after the revive button, so the revive is offered
        // alone first: at 3.85 s on a normal level.
        Invoke(this, &FailUI::ShowCollectBtn, wait + 2.0f);
    }
}

void FailUI::ShowReviveBtn() {
    startTweenList.push_back(
        ScaleTween(this, reviveBtn, 1, PopTime, Ease::OutBack, true).OnComplete([this] {
            FinishStartTween();
        }));
}

void FailUI::ShowCollectBtn() {
    // Kept in its own handle, because FinishVideoAd has to stop this one tween when the revive
    // comes first.
    showCollectBtnTween = ScaleTween(this, collectBtn, 1, PopTime, Ease::OutBack, true);
    // Without a revive to offer the collect button is the way on: input opens with it.
    if (reviveUsed_) showCollectBtnTween.OnComplete([this] { FinishStartTween(); });
}

// Both flags are set before the video is asked for, so a second tap does nothing. If no reward
// arrives within SkipTime, SkipVideoAd unlocks the buttons again.
void FailUI::ClickReviveBtn() {
    if (stopOperation || !isAdReady) return;
    isAdReady = false;
    stopOperation = true;
    Activate(adLoadItem, true);
    Invoke(this, &FailUI::SkipVideoAd, SkipTime);
    if (AdsController* ads = AdsController::Instance())
        ads->ShowRewardVideoAd(RewardVideoAdType::Revive);
}

// Gives the screen back after a video that brought no reward in time, then checks readiness afresh
// as at opening, only with a first poll after 2 s.
void FailUI::SkipVideoAd() {
    stopOperation = false;
    isAdReady = Platform::IsVideoAdsReady();
    Activate(adLoadItem, !isAdReady);
    CancelInvoke(this, &FailUI::CheckVideoReady);
    if (isAdReady)
        RecordFlurry();
    else
        InvokeRepeating(this, &FailUI::CheckVideoReady, 2.0f, 1.0f);
}

// Ends the offer and puts the rider back on the course. The screen stays open with its parts
// shrunk away until OnPointerDown, and the isRevive check makes a second report of the same video
// harmless.
void FailUI::FinishVideoAd() {
    if (uiState == UIState::inactive || isRevive) return;
    LevelManager* levels = LevelManager::InstanceOrNull();
    // One revive per level.
    if (levels && levels->isRevive) return;
    showCollectBtnTween.Kill();
    // Were this left pending, the collect button would pop up over the revived run.
    CancelInvoke(this, &FailUI::ShowCollectBtn);
    CancelInvoke(this, &FailUI::SkipVideoAd);
    CancelInvoke(this, &FailUI::CheckVideoReady);
    for (const WeakRef<GameObject>* item :
         {&tittleItem, &reviveBtn, &collectBtn, &getCoinItem, &sliderItem, &percentLabel})
        ScaleTween(this, *item, 0, 0.3f, Ease::InBack, true);
    if (CommonUI* common = ResultCommon()) common->ShowGesture();
    // The blocker has to go, or the touch that resumes the run would not get through to the
    // course.
    Activate(maskCollider, false);
    isRevive = true;
    PlayerManager* players = PlayerManager::Instance();
    if (players) {
        // Remembered before the revive, because afterwards the manager's player may be a different
        // rider.
        if (Player* p = players->player.Get()) fallen_ = WeakRef<GameObject>(p->gameObject());
        players->ReviveAfterFail();
    }
    Invoke(this, &FailUI::DestroyFallen, 5.0f);
    if (levels) levels->isRevive = true;
}

void FailUI::DestroyFallen() {
    GameObject* go = fallen_.Get();
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    // Only the rider that fell, never the one riding on.
    if (go && !(players && players->player && players->player->gameObject() == go))
        world().Destroy(go);
    fallen_ = {};
}

// Touches count only once a revive has been granted; before that they are ignored. The first one
// drops the gesture hint and opens the play screen that fits the level.
void FailUI::OnPointerDown() {
    if (!isRevive || uiState == UIState::inactive) return;
    if (CommonUI* common = ResultCommon()) common->HideGesture();
    UIManager* ui = UIManager::Instance();
    const LevelManager* levels = LevelManager::InstanceOrNull();
    if (levels && levels->isBonusLevel) {
        if (ui) ui->OpenUI(UIType::BonusGameUI);
        const CurrencyManager* currency = CurrencyManager::InstanceOrNull();
        Messenger::Broadcast(
            ConstantVar::Messenger_ShowGetCoinTip,
            currency ? static_cast<int>(std::ceil(currency->GetGameCoinCount())) : 0);
    } else if (ui) {
        ui->OpenUI(UIType::gameUI);
    }
}

void FailUI::ClickCollectBtn() {
    if (stopOperation) return;
    stopOperation = true;
    ScaleTween(this, reviveBtn, 0, 0.3f, Ease::InBack, true);
    auto shrink = ScaleTween(this, collectBtn, 0, 0.3f, Ease::InBack, true);
    if (const LevelManager* levels = LevelManager::InstanceOrNull())
        FlurryManager::RecordFlurry(FlurryManager::FallDown::Total, levels->GetCurrLevel(),
                                    levels->totalFallDownCount);
    // With nothing to fly, the shrinking button itself times the way on.
    if (coinCount <= 0) {
        shrink.OnComplete([this] { GoOn(); });
        return;
    }
    // The coins are paid before they fly; FinishCoinAnimaPart counts back from the new balance and
    // relies on this order.
    if (CurrencyManager* currency = CurrencyManager::Instance())
        currency->EarnCoin(coinCount, false, false);
    CommonUI* common = ResultCommon();
    // Without the flight no callback would come, so the end is called directly and the player is
    // not left stuck.
    if (!common || !common->coinAnima)
        FinishCoinAnima();
    else
        common->ShowCoinAnima(WorldPos(coinItem));
}

void FailUI::FinishCoinAnimaPart(float p) {
    const CurrencyManager* currency = CurrencyManager::InstanceOrNull();
    CommonUI* common = ResultCommon();
    if (!currency || !common) return;
    // Shows the balance less the coins still in the air. With 130 after earning 30, half the icons
    // landed give 130 - 15 = 115, and p = 1 gives the full 130.
    common->UpdateCoin(std::floor(currency->GetCoinCount() - (1 - p) * coinCount));
}

void FailUI::FinishCoinAnima() {
    if (const CurrencyManager* currency = CurrencyManager::InstanceOrNull())
        if (CommonUI* common = ResultCommon()) common->UpdateCoin(currency->GetCoinCount());
    GoOn();
}

void FailUI::GoOn() {
    // Late tween or flight callbacks may arrive after closing and must not move on a second time.
    if (uiState == UIState::inactive) return;
    GoOnToCollect(true);
}

}  // namespace game
