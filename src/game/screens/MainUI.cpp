/*
 * Runs the menu between runs: opening it refreshes labels, buttons and the shop badge and flies
 * the widgets in, and closing flies them out. A tap on an upgrade goes to ClickUpgradeBtn, which
 * opens a closed button or takes the payment; Upgrade then advances the step and refreshes the
 * items. A video payment returns later as a Messenger event that ends in the same Upgrade.
 * stopOperation is the shared input lock, set while a video or a change of screen is under way.
 * OnActive has to record the rest positions before either flight uses them.
 */
#include "game/screens/MainUI.h"

#include <string>

#include "engine/bus/Messenger.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UISprite.h"
#include "game/course/SceneThemeController.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/SkinManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/LevelManager.h"
#include "game/screens/CommonUI.h"
#include "game/screens/FitMainUI.h"
#include "game/screens/ResultWidgets.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/UIManager.h"
#include "game/screens/UpgradeItem.h"
#include "game/services/ABTest.h"
#include "game/services/AdsController.h"
#include "game/services/SoundsManager.h"

namespace game {

using engine::Ease;
using engine::Tween;
using State = UpgradeItem::UpgradeItemState;
using Display = UpgradeItem::UpgradeItemDisplayState;

namespace {
// The fraction is cut off, not rounded: 12.9 shows as "12%".
std::string Percent(float value) {
    return std::to_string(static_cast<int>(value)) + "%";
}
// A missing item counts as not payable, so UpdateUpgradeItems can test its list without a null
// check of its own.
bool Payable(const UpgradeItem* item) {
    return item && item->currState != State::Disable && item->currState != State::DisableAD;
}
}  // namespace

// This order ties a button to its entry in restPos_ and kOffsets, so a change here needs the same
// change there and in kAnimated. The returned pointers lead to members and are never null, but the
// WeakRef behind one may be empty.
std::array<WeakRef<GameObject>*, MainUI::kAnimated> MainUI::Animated() {
    return {&soundBtn, &shopBtn, &levelItem, &testItem, &dailyMissionBtn, &mapBtn, &endlessBtn};
}

// The bar runs in cycles of three levels: level 4 takes entry 1 (0.186) and level 5 entry 2
// (0.446). Level 6 would fall on entry 0 and show an empty bar, so positive multiples of three
// take entry 3 (0.693).
float MainUI::LevelFill(int level) const {
    if (level > 0 && level % 3 == 0) return levelProgressFillAmount[3];
    // In C++ % keeps the sign, so 3 is added before the second modulo to keep the index within 0
    // to 2: level -1 gives -1, then 2. Level 0 gives entry 0.
    return levelProgressFillAmount[static_cast<size_t>(((level % 3) + 3) % 3)];
}

void MainUI::Awake() {
    // An upgrade button takes taps on its tab and on its slid-out panel.
    auto bindItem = [this](const WeakRef<UpgradeItem>& item, void (MainUI::*method)()) {
        if (UpgradeItem* i = item.Get()) {
            BindClick(i->btnSprite, this, method);
            BindClick(i->displayItem, this, method);
        }
    };
    bindItem(upgradeCoin, &MainUI::ClickUpgradeCoin);
    bindItem(upgradeFlipBoost, &MainUI::ClickUpgradeFlipBoost);
    bindItem(upgradeSpeed, &MainUI::ClickUpgradeSpeed);
    // The guide's speed button shares this handler, which acts on upgradeSpeed and not on the
    // guide item itself.
    bindItem(guideUpgradeSpeed, &MainUI::ClickUpgradeSpeed);
    BindClick(soundBtn, this, &MainUI::ClickSoundBtn);
    BindClick(shopBtn, this, &MainUI::ClickShopBtn);
    BindClick(mapBtn, this, &MainUI::ClickMapBtn);
    BindClick(endlessBtn, this, &MainUI::ClickEndlessBtn);
}

void MainUI::Update() {
    // The back key obeys the input lock too, so the quit dialog does not open while the menu waits
    // for a video or fades to the shop.
    if (uiState != UIState::active || stopOperation || isGuideUpgradeSpeed) return;
    // The device back key asks whether to leave the game.
    if (Input::GetKeyUp(engine::Key::Escape))
        if (UIManager* ui = UIManager::Instance()) ui->OpenUI(UIType::quitUI);
}

void MainUI::OnActive() {
    BaseUI::OnActive();
    if (FitMainUI* fit = fitMainUI.Get()) fit->SetPosition();
    gameObject()->SetActive(true);

    // The counter sums boards, heads and suits: 3 of 10, 2 of 8 and 1 of 6 show as "6/24".
    if (SkinManager* skins = SkinManager::InstanceOrNull()) {
        int unlocked = 0, all = 0;
        for (SkinType t : {SkinType::Board, SkinType::Head, SkinType::Suit}) {
            unlocked += skins->GetUnlockCount(t);
            all += skins->GetSkinCount(t);
        }
        SetLabelText(shopUnlockProgress.Get(),
                     std::to_string(unlocked) + "/" + std::to_string(all));
    }

    for (const WeakRef<UpgradeItem>* item :
         {&upgradeCoin, &upgradeFlipBoost, &upgradeSpeed, &guideUpgradeSpeed})
        if (UpgradeItem* i = item->Get()) i->btnTweenAC = upgradeBtnAC;
    auto animated = Animated();
    // The first opening takes the buttons' present places as their rest positions. Later openings
    // put them back there, because the closing flight leaves them displaced; recording again at
    // that point would store the displaced places and move the buttons further out with each
    // visit.
    if (!isInitItem) {
        for (int i = 0; i < kAnimated; ++i) restPos_[i] = LocalPos(*animated[i]);
        isInitItem = true;
    } else {
        for (int i = 0; i < kAnimated; ++i) SetLocalPos(*animated[i], restPos_[i]);
    }
    // Lifts the lock left by the click that led to the shop, the map or the endless screen.
    stopOperation = false;
    if (CommonUI* common = ResultCommon()) {
        common->ShowCurrency();
        common->ShowGesture();
    }

    UpdateUpgradeItems();
    // These listeners live from opening to closing. Each needs its counterpart in RemoveListeners,
    // with the same message and method.
    Messenger::AddListener(ConstantVar::Messenger_FinishVideoAd_CoinUpgrade, this,
                           &MainUI::FinishCoinUpgradeAd);
    Messenger::AddListener(ConstantVar::Messenger_FinishVideoAd_FlipBoostUpgrade, this,
                           &MainUI::FinishFlipBoostUpgradeAd);
    Messenger::AddListener(ConstantVar::Messenger_FinishVideoAd_SpeedUpgrade, this,
                           &MainUI::FinishSpeedUpgradeAd);
    RefreshSound();

    // Without a level manager the label reads "LEVEL 0" and the bar is empty.
    const LevelManager* levels = LevelManager::InstanceOrNull();
    const int level = levels ? levels->GetCurrLevel() : 0;
    SetLabelText(levelLabel.Get(), "LEVEL " + std::to_string(level));
    if (GameObject* bar = levelProgress.Get())
        if (auto* sprite = bar->GetComponent<engine::UISprite>())
            sprite->fillAmount = LevelFill(level);

    // The upgrade tutorials come with the tutorial manager; without one both stay hidden.
    Activate(upgradeGuideItem, false);
    Activate(guideMask, false);
    if (UpgradeItem* guide = guideUpgradeSpeed.Get()) guide->gameObject()->SetActive(false);
    isGuideUpgradeSpeed = false;

    RefreshShopTip();
    Activate(upgradeEffect, false);
    if (UpgradeItem* speed = upgradeSpeed.Get())
        speed->gameObject()->SetActive(ABTest::IsUpgradePlayerSpeed());
    PlayStartTween();

    // Daily missions and the endless mode are behind their switches (off by default).
    Activate(dailyMissionBtn, ABTest::IsShowDailyMission());
    Activate(endlessBtn, ABTest::IsEndlessMode());
    if (ABTest::IsEndlessMode()) {
        // Endless mode opens at level 10, or at any level when isAlwaysEndless is set. At level 9
        // without that flag endlessBtnDisable is the one shown.
        const bool open = level >= 10 || (levels && levels->isAlwaysEndless);
        Activate(endlessBtnDisable, !open);
        Activate(endlessBtnEnable, open);
    }
    if (const SceneThemeController* themes = SceneThemeController::InstanceOrNull())
        SetLabelText(mapBtnLabel.Get(), std::to_string(themes->GetUnLockThemeCount()) + "/4");
    // ClickMapBtn and ClickEndlessBtn switch the closing flight off for one closing, so it is
    // switched on again here.
    isPlayCloseTween = true;
}

void MainUI::RemoveListeners() {
    Messenger::RemoveListener(ConstantVar::Messenger_FinishVideoAd_CoinUpgrade, this,
                              &MainUI::FinishCoinUpgradeAd);
    Messenger::RemoveListener(ConstantVar::Messenger_FinishVideoAd_FlipBoostUpgrade, this,
                              &MainUI::FinishFlipBoostUpgradeAd);
    Messenger::RemoveListener(ConstantVar::Messenger_FinishVideoAd_SpeedUpgrade, this,
                              &MainUI::FinishSpeedUpgradeAd);
}

// The start tweens are stopped before PlayCloseTween begins, or two moves would pull the same
// button in opposite directions. The pending SkipUpgradeAd can be dropped because the next
// OnActive lifts the lock anyway.
void MainUI::OnInactive() {
    BaseUI::OnInactive();
    KillStartTween();
    CancelInvoke(this, &MainUI::SkipUpgradeAd);
    if (CommonUI* common = ResultCommon()) {
        common->HideCurrency();
        common->HideGesture();
    }
    RemoveListeners();
    PlayCloseTween();
    Activate(upgradeEffect, false);
}

void MainUI::OnDestroy() {
    // Open when the game ends: its listeners go with it.
    if (uiState != UIState::inactive) RemoveListeners();
}

void MainUI::OnFreeze() {
    BaseUI::OnFreeze();
}

void MainUI::OnUnFreeze() {
    BaseUI::OnUnFreeze();
    if (CommonUI* common = ResultCommon()) common->ShowGesture();
}

// Places the buttons at rest plus offset and moves them home: a map button resting at x 40 starts
// at -110. A missing button is skipped without shifting the indices of the others. The handles go
// into startTweenList so that OnInactive can stop them when the menu closes early.
void MainUI::PlayStartTween() {
    BaseUI::PlayStartTween();
    auto animated = Animated();
    for (int i = 0; i < kAnimated; ++i) {
        GameObject* g = animated[i]->Get();
        if (!g) continue;
        g->transform().SetLocalPosition(restPos_[i] + kOffsets[i]);
        auto t = Tween::LocalMove(&g->transform(), restPos_[i], TweenTime)
                     .SetOwner(this)
                     .SetEase(Ease::OutBack);
        startTweenList.push_back(t);
    }
    for (const WeakRef<UpgradeItem>* item : {&upgradeCoin, &upgradeFlipBoost, &upgradeSpeed})
        if (UpgradeItem* i = item->Get()) i->DoShow(TweenTime);
    SetWidgetAlpha(testItem_value.Get(), 1);
    // The last move to end (they all take as long) opens the menu's input.
    startTweenList.push_back(Tween::Delay(this, TweenTime, [this] { FinishStartTween(); }));
}

void MainUI::FinishStartTween() {
    BaseUI::FinishStartTween();
    // Every button is in place: the display states are final (an open one slides no more).
    for (const WeakRef<UpgradeItem>* item : {&upgradeCoin, &upgradeFlipBoost, &upgradeSpeed})
        if (UpgradeItem* i = item->Get()) i->ShowBtn(i->upgradeItemDisplayState);
}

// Reverses the opening flight, or hides the menu at once when isPlayCloseTween is off. These
// tweens are not added to startTweenList, so they are no part of what KillStartTween handles.
void MainUI::PlayCloseTween() {
    if (!isPlayCloseTween) {
        gameObject()->SetActive(false);
        return;
    }
    auto animated = Animated();
    for (int i = 0; i < kAnimated; ++i) {
        GameObject* g = animated[i]->Get();
        if (!g) continue;
        Tween::LocalMove(&g->transform(), restPos_[i] + kOffsets[i], TweenTime)
            .SetOwner(this)
            .SetEase(Ease::InBack);
    }
    for (const WeakRef<UpgradeItem>* item : {&upgradeCoin, &upgradeFlipBoost, &upgradeSpeed})
        if (UpgradeItem* i = item->Get()) i->DoHide(TweenTime);
    SetWidgetAlpha(testItem_value.Get(), 0);
    // The object has to stay on during the flight, so it is switched off TweenTime (0.5 s) later.
    // The weak reference lets the callback do nothing if the menu is gone by then.
    const WeakRef<MainUI> self(this);
    Tween::Delay(this, TweenTime, [self] {
        MainUI* menu = self.Get();
        // Opened again meanwhile: it stays.
        if (menu && menu->uiState == UIState::inactive) menu->gameObject()->SetActive(false);
    });
}

// The result is null for an empty reference as well as for a type outside the three cases, so
// callers have to check it.
UpgradeItem* MainUI::ItemOf(UpgradeItemType type) const {
    switch (type) {
        case UpgradeItemType::Coin:
            return upgradeCoin.Get();
        case UpgradeItemType::FlipBoost:
            return upgradeFlipBoost.Get();
        case UpgradeItemType::PlayerSpeed:
            return upgradeSpeed.Get();
    }
    return nullptr;
}

// Hands each item its current price, percentage and step first, then settles which one is open.
// The order matters because the choice below reads currState, which should reflect the new
// figures. Without an upgrade manager the buttons keep their former contents.
void MainUI::UpdateUpgradeItems() {
    UpgradeManager* upgrades = UpgradeManager::InstanceOrNull();
    if (!upgrades) return;
    if (UpgradeItem* i = upgradeCoin.Get())
        i->UpdateItemState(upgrades->GetCurrCoinPrice(), Percent(upgrades->GetCoinPercent()),
                           static_cast<float>(upgrades->GetCoinStep()));
    if (UpgradeItem* i = upgradeFlipBoost.Get())
        i->UpdateItemState(upgrades->GetCurrFlipBoostPrice(), Percent(upgrades->GetFlipPercent()),
                           static_cast<float>(upgrades->GetFlipBoostStep()));
    if (UpgradeItem* i = upgradeSpeed.Get())
        i->UpdateItemState(upgrades->GetCurrSpeedPrice(), Percent(upgrades->GetSpeedPercent()),
                           static_cast<float>(upgrades->GetSpeedStep()));
    UpgradeItem* items[] = {upgradeCoin.Get(), upgradeFlipBoost.Get(), upgradeSpeed.Get()};
    bool anyOpen = false;
    for (UpgradeItem* i : items)
        anyOpen = anyOpen || (i && i->upgradeItemDisplayState == Display::Show);
    // A button that is already open stays open even if it can no longer be paid, so a purchase
    // that uses up the coins does not jump to another button.
    if (anyOpen) {
        for (UpgradeItem* i : items)
            if (i) i->ShowBtn(i->upgradeItemDisplayState);
        return;
    }
    UpgradeItem* open = nullptr;
    // With none open, the first payable and active one in the order coin, flip boost, speed wins.
    // If coin is disabled, flip boost offers a video and speed is free, flip boost opens. If none
    // is payable, all three stay closed.
    for (UpgradeItem* i : items)
        if (!open && Payable(i) && i->gameObject()->activeSelf()) open = i;
    for (UpgradeItem* i : items)
        if (i) i->ShowBtn(i == open ? Display::Show : Display::Hide);
}

void MainUI::ClickUpgradeCoin() {
    ClickUpgradeBtn(upgradeCoin.Get());
}
void MainUI::ClickUpgradeFlipBoost() {
    ClickUpgradeBtn(upgradeFlipBoost.Get());
}
void MainUI::ClickUpgradeSpeed() {
    ClickUpgradeBtn(upgradeSpeed.Get());
}

// The first tap on a closed button opens it and closes the others; a tap on the open one buys.
// Payment follows the item's currState, and the balance is not compared with the price here. Free,
// coin and diamond purchases finish within this call, while a video finishes through a message.
void MainUI::ClickUpgradeBtn(UpgradeItem* item) {
    if (!item || stopOperation) return;
    // One item reporting StopOption blocks taps on all three, since a tap can change the state of
    // its neighbours as well.
    for (const WeakRef<UpgradeItem>* i : {&upgradeCoin, &upgradeFlipBoost, &upgradeSpeed})
        if (i->Get() && i->Get()->StopOption()) return;
    if (item->upgradeItemDisplayState == Display::Hide) {
        // A closed button only opens; nothing is bought.
        item->ClickShowBtn();
        for (const WeakRef<UpgradeItem>* i : {&upgradeCoin, &upgradeFlipBoost, &upgradeSpeed})
            if (i->Get() && i->Get() != item) i->Get()->Hide();
        return;
    }
    UpgradeManager* upgrades = UpgradeManager::InstanceOrNull();
    CurrencyManager* currency = CurrencyManager::InstanceOrNull();
    pressed_ = WeakRef<UpgradeItem>(item);
    switch (item->currState) {
        case State::Free:
            Upgrade(item->type);
            break;
        case State::Coin: {
            float price = 0;
            if (upgrades) {
                price = item->type == UpgradeItemType::Coin ? upgrades->GetCurrCoinPrice()
                        : item->type == UpgradeItemType::FlipBoost
                            ? upgrades->GetCurrFlipBoostPrice()
                            : upgrades->GetCurrSpeedPrice();
            }
            // The price is read and paid before Upgrade moves the step on, so the player pays for
            // the step being bought and not for the one after it.
            if (currency) currency->CostCoin(price, true);
            Upgrade(item->type);
            break;
        }
        case State::Diamond:
            if (currency && upgrades) currency->CostDiamond(upgrades->UpgradeDiamondCount(), true);
            // The diamonds just spent can put the next skin out of reach, so the shop badge is
            // worked out again.
            RefreshShopTip();
            Upgrade(item->type);
            break;
        case State::Ad: {
            const RewardVideoAdType video =
                item->type == UpgradeItemType::Coin        ? RewardVideoAdType::Upgrade_Coin
                : item->type == UpgradeItemType::FlipBoost ? RewardVideoAdType::Upgrade_FlipBoost
                                                           : RewardVideoAdType::Upgrade_Speed;
            if (AdsController* ads = AdsController::Instance()) ads->ShowRewardVideoAd(video);
            // Nothing is granted yet: the video's finish message calls Upgrade, which cancels this
            // timer. If no message arrives within SkipTime (1.5 s), SkipUpgradeAd lifts the lock
            // so the menu does not stay blocked. A later message still upgrades as long as the
            // menu's listeners are registered.
            Invoke(this, &MainUI::SkipUpgradeAd, SkipTime);
            item->ShowAd();
            stopOperation = true;
            break;
        }
        case State::Disable:
        case State::DisableAD:
            break;
    }
}

void MainUI::SkipUpgradeAd() {
    stopOperation = false;
}

void MainUI::FinishCoinUpgradeAd() {
    Upgrade(UpgradeItemType::Coin);
}
void MainUI::FinishFlipBoostUpgradeAd() {
    Upgrade(UpgradeItemType::FlipBoost);
}
void MainUI::FinishSpeedUpgradeAd() {
    Upgrade(UpgradeItemType::PlayerSpeed);
}

// Common last step of all four ways to pay. It charges nothing, so the caller must have settled
// the price or received the video's finish message before.
void MainUI::Upgrade(UpgradeItemType type) {
    CancelInvoke(this, &MainUI::SkipUpgradeAd);
    UpgradeManager* upgrades = UpgradeManager::InstanceOrNull();
    if (!upgrades) return;
    switch (type) {
        case UpgradeItemType::Coin:
            upgrades->UpgradeCoinStep();
            break;
        case UpgradeItemType::FlipBoost:
            upgrades->UpgradeFlipStep();
            break;
        case UpgradeItemType::PlayerSpeed:
            upgrades->UpgradeSpeedStep();
            break;
    }
    // The video offer for this track is taken, or the step counts toward the next offer.
    upgrades->AfterStepChange(type);
    // Has to follow the step change, so that the items show the new price and percentage.
    UpdateUpgradeItems();
    stopOperation = false;
    if (UpgradeItem* item = ItemOf(type)) {
        if (GameObject* effect = upgradeEffect.Get()) {
            // The effect plays at the button's sprite, or at the item's own position when it has
            // no sprite.
            effect->transform().SetPosition(item->btnSprite
                                                ? item->btnSprite->transform().position()
                                                : item->transform().position());
            // Switched off and on again so that a second purchase in a row also goes through an
            // activation; the effect may still be on from the last one.
            effect->SetActive(false);
            effect->SetActive(true);
        }
    }
}

void MainUI::RefreshSound() {
    const SoundsManager* sounds = SoundsManager::InstanceOrNull();
    // Without a sound manager the button shows sound as on.
    const bool on = !sounds || sounds->IsSoundOn();
    if (GameObject* g = soundSprite.Get())
        if (auto* s = g->GetComponent<engine::UISprite>())
            s->SetSprite(on ? "UI_BT_sound_ON" : "UI_BT_sound_OFF");
}

// The badge shows when the diamonds cover the board price and at least one skin is still locked.
// With a price of 100, a balance of 100 is enough, but with 24 of 24 skins unlocked it stays
// hidden. If either manager is missing it is hidden too.
void MainUI::RefreshShopTip() {
    SkinManager* skins = SkinManager::InstanceOrNull();
    const CurrencyManager* currency = CurrencyManager::InstanceOrNull();
    bool show = false;
    if (skins && currency) {
        int unlocked = 0, all = 0;
        for (SkinType t : {SkinType::Board, SkinType::Head, SkinType::Suit}) {
            unlocked += skins->GetUnlockCount(t);
            all += skins->GetSkinCount(t);
        }
        show = currency->GetDiamondCount() >= static_cast<float>(skins->GetUnlockBoardPrice()) &&
               unlocked < all;
    }
    Activate(tip, show);
}

void MainUI::ClickSoundBtn() {
    if (stopOperation) return;
    if (SoundsManager* sounds = SoundsManager::Instance()) sounds->ClickSoundOnOffBtn();
    RefreshSound();
}

// Locks the menu, then opens the shop through the fade, or directly when there is no common UI. If
// the menu is no longer active afterwards, the lock stays on until the next OnActive.
void MainUI::ClickShopBtn() {
    if (stopOperation) return;
    stopOperation = true;
    auto open = [] {
        if (UIManager* ui = UIManager::Instance()) ui->OpenUI(UIType::skinUI);
    };
    const WeakRef<MainUI> self(this);
    auto after = [self] {
        // Without a shop the menu is still in front: it takes input again.
        if (MainUI* menu = self.Get(); menu && menu->uiState == UIState::active)
            menu->stopOperation = false;
    };
    if (CommonUI* common = ResultCommon())
        common->DoFade(open, after);
    else {
        open();
        after();
    }
    Activate(upgradeEffect, false);
}

// The map's existence is checked before anything is locked; otherwise a failed opening would leave
// the menu in front with its input blocked.
void MainUI::ClickMapBtn() {
    if (stopOperation) return;
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->GetBaseUI(UIType::MapUI)) {
        // No map to open: the stack logs it and the menu stays as it is.
        if (ui) ui->OpenUI(UIType::MapUI);
        return;
    }
    stopOperation = true;
    // Has to be set before OpenUI: if that call closes this menu, PlayCloseTween reads the flag at
    // once and hides the menu without the flight.
    isPlayCloseTween = false;
    ui->OpenUI(UIType::MapUI);
    if (CommonUI* common = ResultCommon()) common->HideGesture();
}

// Takes the same steps as ClickMapBtn, with the lock and the flight flag set before the screen
// opens.
void MainUI::ClickEndlessBtn() {
    if (stopOperation) return;
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->GetBaseUI(UIType::EndlessUI)) {
        if (ui) ui->OpenUI(UIType::EndlessUI);
        return;
    }
    stopOperation = true;
    isPlayCloseTween = false;
    ui->OpenUI(UIType::EndlessUI);
    if (CommonUI* common = ResultCommon()) common->HideGesture();
}

}  // namespace game
