/*
 * Runs the screen where the player opens a box for a random helmet or some diamonds, after a
 * rewarded video or for free. Opening the screen resets the per-visit flags, registers the
 * listeners and plays the entry tweens. FinishAd then leads to ClickOpenBtn, which schedules
 * ShowReward, and ClickGetBtn hands the prize over before OpenSuccessUI moves on. The steps are
 * chained by delayed invokes and tween callbacks, so stopOperation blocks taps while one is
 * running, while opened_ and rewardShown_ keep the box from opening twice or being collected
 * early. Closing cancels the pending invokes and puts the box back.
 */
#include "game/screens/LuckBoxUI.h"

#include <cmath>
#include <string>

#include "engine/bus/Messenger.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UISprite.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/SkinManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/DataManager.h"
#include "game/riders/Player.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/CommonUI.h"
#include "game/screens/ResultWidgets.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/UIManager.h"
#include "game/services/AdsController.h"
#include "game/services/Platform.h"

namespace game {

using engine::Ease;
using engine::Tween;

namespace {
// The luck box's row of the shop table.
constexpr int kLuckBoxShopRow = 2;
// How far the lid swings back when the box opens.
constexpr float kLidOpenDegrees = 38;
// How far the lid rises in its local units; it also slides 0.4 times this towards negative x, so
// it ends 28 across and 70 up from its rest position.
constexpr float kLidLift = 70;
}  // namespace

void LuckBoxUI::Awake() {
    BindClick(adBtn, this, &LuckBoxUI::ClickAdBtn);
    BindClick(openBtn, this, &LuckBoxUI::ClickOpenBtn);
    BindClick(noThanksBtn, this, &LuckBoxUI::ClickNoThanksBtn);
    BindClick(getBtn, this, &LuckBoxUI::ClickGetBtn);
}

void LuckBoxUI::Update() {
    // A developer's shortcut: the A key acts as a watched video.
    if (uiState != UIState::inactive && Input::GetKeyUp(engine::Key::A)) FinishAd();
}

// Without a LevelManager the answer is false, and the box then opens by way of the video.
bool LuckBoxUI::AlwaysNoAd() const {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    return levels && levels->isAlwaysLuckBoxNoAd;
}

void LuckBoxUI::OnActive() {
    isRecordFlurry = false;
    rewardShown_ = false;
    opened_ = false;
    BaseUI::OnActive();
    gameObject()->SetActive(true);
    if (CommonUI* common = ResultCommon()) common->ShowCurrency();
    stopOperation = false;

    isVideoADReady = Platform::IsVideoAdsReady();
    Activate(adLoadItem, !isVideoADReady);
    // Cancelling first leaves at most one repeating CheckAd, which runs only while no video is
    // ready.
    CancelInvoke(this, &LuckBoxUI::CheckAd);
    if (isVideoADReady)
        RecordFlurry();
    else
        InvokeRepeating(this, &LuckBoxUI::CheckAd, 1.0f, 1.0f);

    Activate(openBtn, false);
    Activate(getBtn, false);
    Activate(getCoinTip, false);
    Activate(helmetSprite, false);
    Messenger::AddListener(ConstantVar::Messenger_LuckBox_OpenLuckyBox, this, &LuckBoxUI::FinishAd);
    if (CommonUI* common = ResultCommon()) {
        // CommonUI holds these callbacks, so they capture a weak reference: if this screen is gone
        // when one fires, it does nothing.
        const WeakRef<LuckBoxUI> self(this);
        common->AddListenerDiamondAnimaPart([self](float p) {
            if (LuckBoxUI* s = self.Get()) s->FinishDiamondAnimaPart(p);
        });
        common->AddListenerDiamondAnima([self] {
            if (LuckBoxUI* s = self.Get()) s->FinishDiamondAnima();
        });
    }

    // The lid is the box's first child. Its rest pose is read once, before a tween has moved it,
    // and later openings reuse it; OnInactive restores exactly this pose.
    if (!boxCap) {
        GameObject* box = boxAnimator.Get();
        if (box && box->transform().childCount() > 0) {
            GameObject* lid = box->transform().GetChild(0)->gameObject();
            boxCap = WeakRef<GameObject>(lid);
            boxCapPos = lid->transform().localPosition();
            boxCapRot = lid->transform().localRotation();
        }
    }
    Activate(rewardEffect, false);
    PlayStartTween();
}

void LuckBoxUI::RemoveListeners() {
    Messenger::RemoveListener(ConstantVar::Messenger_LuckBox_OpenLuckyBox, this,
                              &LuckBoxUI::FinishAd);
    if (CommonUI* common = ResultCommon()) {
        common->RemoveListenerDiamondAnimaPart();
        common->RemoveListenerDiamondAnima();
    }
}

// Undoes what OnActive and the opening steps left running. A delayed call that stayed pending
// could otherwise show a prize or change screens after this one has closed.
void LuckBoxUI::OnInactive() {
    BaseUI::OnInactive();
    KillStartTween();
    CancelInvoke(this, &LuckBoxUI::CheckAd);
    CancelInvoke(this, &LuckBoxUI::SkipAd);
    CancelInvoke(this, &LuckBoxUI::ShowNoThanksBtn);
    CancelInvoke(this, &LuckBoxUI::ShowReward);
    CancelInvoke(this, &LuckBoxUI::ShowRewardEffect);
    CancelInvoke(this, &LuckBoxUI::OpenSuccessUI);
    gameObject()->SetActive(false);
    if (CommonUI* common = ResultCommon()) common->HideCurrency();
    RemoveListeners();
    if (GameObject* lid = boxCap.Get()) {
        // The tweens have to stop before the pose is written, or a lid still swinging would
        // overwrite it on its next step.
        Tween::KillTarget(&lid->transform());
        lid->transform().SetLocalPosition(boxCapPos);
        lid->transform().SetLocalRotation(boxCapRot);
    }
    if (GameObject* box = boxAnimator.Get()) {
        box->transform().SetLocalPosition(Vec3(0, 0, 0));
        box->transform().SetLocalRotation(Quat(1, 0, 0, 0));
    }
}

void LuckBoxUI::OnDestroy() {
    // Open when the game ends: its listeners go with it.
    if (uiState != UIState::inactive) RemoveListeners();
}

// Records each resting position before moving the element away, because the tween and the
// completion callback below use the recorded values as their targets.
void LuckBoxUI::PlayStartTween() {
    BaseUI::PlayStartTween();
    tittlePos_ = LocalPos(tittle);
    SetLocalPos(tittle, tittlePos_ + Vec3(0, 400, 0));
    adBtnPos_ = LocalPos(adBtn);
    noThanksBtnPos_ = LocalPos(noThanksBtn);
    // Both buttons are active but parked far above the screen until the box has grown in; the
    // callback then brings them back at scale 0 and lets them pop up.
    SetLocalPos(adBtn, adBtnPos_ + Vec3(0, 99999, 0));
    SetLocalPos(noThanksBtn, noThanksBtnPos_ + Vec3(0, 99999, 0));
    SetScale(adBtn.Get(), 1);
    SetScale(noThanksBtn.Get(), 1);
    SetScale(openBtn.Get(), 1);
    GameObject* box = boxAnimator.Get();
    GameObject* holder =
        box && box->transform().parent() ? box->transform().parent()->gameObject() : nullptr;
    const WeakRef<GameObject> holderRef(holder);
    // Read before the holder is shrunk to 0, since this is the size it grows back to. Only x is
    // used, as one scale for the whole holder.
    const float holderScale = holder ? holder->transform().localScale().x : 1.0f;
    SetScale(holder, 0);
    Activate(adBtn, true);
    Activate(noThanksBtn, true);
    if (GameObject* t = tittle.Get())
        startTweenList.push_back(Tween::LocalMove(&t->transform(), tittlePos_, 0.9f)
                                     .SetOwner(this)
                                     .SetEase(Ease::OutBounce));
    startTweenList.push_back(
        ScaleTween(this, holderRef, holderScale, 0.65f, Ease::OutBack, true).OnComplete([this] {
            // The free box skips the video offer: FinishAd hides both parked buttons and brings in
            // the open button, and the early return leaves the no-thanks button unscheduled.
            if (AlwaysNoAd()) {
                FinishAd();
                FinishStartTween();
                return;
            }
            SetLocalPos(adBtn, adBtnPos_);
            SetLocalPos(noThanksBtn, noThanksBtnPos_);
            SetScale(adBtn.Get(), 0);
            SetScale(noThanksBtn.Get(), 0);
            startTweenList.push_back(
                ScaleTween(this, adBtn, 1, 0.3f, Ease::OutBack, true).OnComplete([this] {
                    FinishStartTween();
                }));
            // The refusal comes later than the video offer: 0.65 s for the box plus 2 s of
            // waiting, so it starts to grow about 2.65 s after the entry begins.
            Invoke(this, &LuckBoxUI::ShowNoThanksBtn, 2.0f);
        }));
}

void LuckBoxUI::FinishStartTween() {
    BaseUI::FinishStartTween();
}

void LuckBoxUI::ShowNoThanksBtn() {
    ScaleTween(this, noThanksBtn, 1, 0.3f, Ease::OutBack, true);
}

// Polled once a second while no video is ready; the first success ends the polling and lifts the
// loading mark.
void LuckBoxUI::CheckAd() {
    if (!Platform::IsVideoAdsReady()) return;
    CancelInvoke(this, &LuckBoxUI::CheckAd);
    isVideoADReady = true;
    Activate(adLoadItem, false);
    RecordFlurry();
}

// Reports the offer at most once per opening, however often OnActive, CheckAd and SkipAd find a
// video ready; OnActive clears the flag.
void LuckBoxUI::RecordFlurry() {
    if (isRecordFlurry) return;
    isRecordFlurry = true;
    if (AdsController* ads = AdsController::InstanceOrNull())
        ads->RecordFlurry(RewardVideoAdType::LuckBox_OpenLuckyBox,
                          FlurryManager::Ads::Ads_RewardAppeart);
}

void LuckBoxUI::ClickAdBtn() {
    if (stopOperation || !isVideoADReady) return;
    stopOperation = true;
    if (AdsController* ads = AdsController::Instance())
        ads->ShowRewardVideoAd(RewardVideoAdType::LuckBox_OpenLuckyBox);
    // If no reward has arrived after 1.5 s, SkipAd unlocks the buttons and checks again for a
    // video. A reward that comes later still counts, as FinishAd doesn't test stopOperation.
    Invoke(this, &LuckBoxUI::SkipAd, 1.5f);
}

void LuckBoxUI::SkipAd() {
    stopOperation = false;
    isVideoADReady = Platform::IsVideoAdsReady();
    Activate(adLoadItem, !isVideoADReady);
    CancelInvoke(this, &LuckBoxUI::CheckAd);
    if (isVideoADReady)
        RecordFlurry();
    else
        InvokeRepeating(this, &LuckBoxUI::CheckAd, 1.0f, 1.0f);
}

// Reached from the reward message, the A key and the free-box path. After a video the box opens at
// once; a free box waits for a tap on the open button.
void LuckBoxUI::FinishAd() {
    // Once the box is open a second video (or key press) has nothing left to do.
    if (uiState == UIState::inactive || opened_) return;
    // ClickAdBtn left this set, and ClickOpenBtn below would return without opening the box if it
    // stayed so.
    stopOperation = false;
    CancelInvoke(this, &LuckBoxUI::SkipAd);
    Activate(adBtn, false);
    Activate(noThanksBtn, false);
    Activate(openBtn, true);
    SetScale(openBtn.Get(), 1);
    CancelInvoke(this, &LuckBoxUI::ShowNoThanksBtn);
    if (!AlwaysNoAd()) {
        Activate(openBtn, false);
        ClickOpenBtn();
        return;
    }
    SetScale(openBtn.Get(), 0);
    ScaleTween(this, openBtn, 1, 0.3f, Ease::OutBack, true);
}

// Plays the opening on one timeline: the effect at 0.15 s, the lid settled at 0.35 s, the prize
// and the get button starting to grow at 1 s, and taps accepted again at 1.3 s.
void LuckBoxUI::ClickOpenBtn() {
    if (stopOperation || opened_) return;
    opened_ = true;
    if (GameObject* lid = boxCap.Get()) {
        Transform& t = lid->transform();
        Tween::LocalMove(&t, boxCapPos + Vec3(-kLidLift * 0.4f, kLidLift, 0), 0.35f)
            .SetOwner(this)
            .SetEase(Ease::OutBack);
        Tween::LocalRotate(&t, Vec3(0, 0, kLidOpenDegrees), 0.35f)
            .SetOwner(this)
            .SetEase(Ease::OutBack);
    }
    Invoke(this, &LuckBoxUI::ShowReward, 1.0f);
    Activate(openBtn, false);
    Activate(getBtn, true);
    SetScale(getBtn.Get(), 0);
    ScaleTween(this, getBtn, 1, 0.3f, Ease::OutBack, true).SetDelay(1.0f).OnComplete([this] {
        stopOperation = false;
    });
    stopOperation = true;
    Invoke(this, &LuckBoxUI::ShowRewardEffect, 0.15f);
}

void LuckBoxUI::ShowReward() {
    ShowRandomReward();
}

// Picks the prize and prepares its icon or label at scale 0; nothing is granted until ClickGetBtn.
void LuckBoxUI::ShowRandomReward() {
    SkinManager* skins = SkinManager::InstanceOrNull();
    const int id = skins ? skins->GetRandomUnlockID(SkinType::Head) : -1;
    Shop* row = DataManager::GetShop(kLuckBoxShopRow);
    // The chance is in thousandths: with a probability of 250, draws below 250 give a helmet. A
    // negative id or a missing row fails before the draw and falls back to diamonds, with a count
    // of 0 if the row is missing.
    const bool helmet = id >= 0 && row && Random::Range(0, 1000) < row->probability;
    if (!helmet) {
        rewardCount = row ? row->GetRewardValue() : 0;
        SetLabelText(getCoinUILabel.Get(), "+" + std::to_string(rewardCount));
        Activate(getCoinTip, true);
        SetScale(getCoinTip.Get(), 0);
        isHelmet = false;
    } else {
        rewardHelmetId = id;
        if (GameObject* icon = helmetSprite.Get()) {
            if (auto* sprite = icon->GetComponent<engine::UISprite>()) {
                const Helmet* h = DataManager::GetHelmet(id);
                // skins can't be null here, because without a SkinManager the id is -1 and the
                // other branch runs.
                std::string atlas =
                    h && h->endlessIndex > 0 ? skins->newEndlessAtlas : skins->headAtlas;
                sprite->atlas = atlas.empty() ? "Outfits" : atlas;
                if (h) sprite->SetSprite(h->spriteName);
            }
        }
        Activate(helmetSprite, true);
        SetScale(helmetSprite.Get(), 0);
        isHelmet = true;
    }
    rewardShown_ = true;
    // The prize grows in whether the box was opened by a video or for free: a box that
    // opens onto nothing visible would leave the player collecting blind.
    ScaleTween(this, isHelmet ? helmetSprite : getCoinTip, 1, 0.35f, Ease::OutBack, true);
}

void LuckBoxUI::ShowRewardEffect() {
    Activate(rewardEffect, true);
}

// Grants the prize. stopOperation stays set from here so that a second tap can't grant it again
// while the button shrinks.
void LuckBoxUI::ClickGetBtn() {
    if (stopOperation || !rewardShown_) return;
    stopOperation = true;
    ScaleTween(this, getBtn, 0, 0.3f, Ease::InBack, true);
    if (isHelmet) {
        // The unlock comes before the broadcast and the player's change, so both happen with the
        // helmet already handed over.
        if (SkinManager* skins = SkinManager::Instance())
            skins->UnLockItem(SkinType::Head, rewardHelmetId);
        Messenger::Broadcast(ConstantVar::Messenger_SelectSkinItem, SkinType::Head, rewardHelmetId);
        if (PlayerManager* players = PlayerManager::InstanceOrNull())
            if (Player* p = players->player.Get()) p->ChangeAfterSuccess();
        Invoke(this, &LuckBoxUI::OpenSuccessUI, 0.3f);
        return;
    }
    // The diamonds are credited before they fly, so the counter callbacks work backwards from the
    // new balance.
    if (CurrencyManager* currency = CurrencyManager::Instance())
        currency->EarnDiamond(rewardCount, false);
    ScaleTween(this, getCoinTip, 0, 0.35f, Ease::InBack, true).SetDelay(0.2f);
    CommonUI* common = ResultCommon();
    // With no animation its end callback would never come, leaving the buttons locked and the
    // success screen unopened.
    if (!common || !common->diamondAnima) {
        // Nothing to fly the diamonds with: they land at once.
        FinishDiamondAnima();
        return;
    }
    common->ShowDiamondAnima(WorldPos(getCoinTip));
}

// Shows the balance minus the share still in flight. With a balance of 120, a reward of 20 and
// progress 0.25, that is 120 - 15 = 105; at progress 1 it reaches 120. Fractions are rounded down.
void LuckBoxUI::FinishDiamondAnimaPart(float progress) {
    const CurrencyManager* currency = CurrencyManager::InstanceOrNull();
    CommonUI* common = ResultCommon();
    if (!currency || !common) return;
    common->UpdateDiamond(std::floor(currency->GetDiamondCount() - (1 - progress) * rewardCount));
}

// Sets the counter to the exact balance, whatever the last partial update showed, then leaves the
// screen.
void LuckBoxUI::FinishDiamondAnima() {
    stopOperation = false;
    if (const CurrencyManager* currency = CurrencyManager::InstanceOrNull())
        if (CommonUI* common = ResultCommon()) common->UpdateDiamond(currency->GetDiamondCount());
    OpenSuccessUI();
}

// Leaves without a prize once the button has shrunk.
void LuckBoxUI::ClickNoThanksBtn() {
    if (stopOperation) return;
    stopOperation = true;
    ScaleTween(this, adBtn, 0, 0.3f, Ease::InBack, true);
    ScaleTween(this, noThanksBtn, 0, 0.3f, Ease::InBack, true).OnComplete([this] {
        OpenSuccessUI();
    });
}

void LuckBoxUI::OpenSuccessUI() {
    // A tween or animation callback may still arrive after the screen has closed, and must not
    // open the success screen then.
    if (uiState == UIState::inactive) return;
    if (UIManager* ui = UIManager::Instance()) ui->OpenUI(UIType::successUI);
}

}  // namespace game
