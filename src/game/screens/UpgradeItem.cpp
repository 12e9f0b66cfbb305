/*
 * Drives one upgrade button with its fold-out panel. UpdateItemState picks the payment state from
 * the price, the player's balance and the current video offer, and UpdateItem turns that state
 * into visible parts, colours and a pulse, so a caller runs the first and then the second.
 * Separately, the item is either shown or folded away; the click methods slide between the two,
 * while ShowBtn jumps there without animation. During a slide stopOption blocks further clicks,
 * and the end of the slide releases it.
 */
#include "game/screens/UpgradeItem.h"

#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/economy/CurrencyManager.h"
#include "game/screens/ResultWidgets.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/StringTool.h"
#include "game/services/Platform.h"

namespace game {

using engine::Ease;
using engine::Tween;
using State = UpgradeItem::UpgradeItemState;
using Display = UpgradeItem::UpgradeItemDisplayState;

namespace {
// Translates the item's type so it can be compared with the offer the UpgradeManager currently
// makes; a value outside the three cases gives none.
UpgradeManager::AdUpgradeState OfferOf(UpgradeItemType type) {
    switch (type) {
        case UpgradeItemType::Coin:
            return UpgradeManager::AdUpgradeState::coin;
        case UpgradeItemType::FlipBoost:
            return UpgradeManager::AdUpgradeState::flipboost;
        case UpgradeItemType::PlayerSpeed:
            return UpgradeManager::AdUpgradeState::playerSpeed;
    }
    return UpgradeManager::AdUpgradeState::none;
}
Transform* TransformOf(const WeakRef<GameObject>& go) {
    GameObject* g = go.Get();
    return g ? &g->transform() : nullptr;
}
void Tint(const WeakRef<GameObject>& go, Color c) {
    GameObject* g = go.Get();
    if (!g) return;
    if (auto* w = g->GetComponent<engine::UIWidget>()) w->color = c;
}
void SetSpriteName(const WeakRef<GameObject>& go, const std::string& name) {
    GameObject* g = go.Get();
    // An empty name leaves the present sprite in place, so an unset gray or normal variant changes
    // nothing.
    if (!g || name.empty()) return;
    if (auto* s = g->GetComponent<engine::UISprite>()) s->SetSprite(name);
}
void SetX(Transform* t, float x) {
    if (!t) return;
    Vec3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}
}  // namespace

void UpgradeItem::OnDestroy() {
    // The repeating poll calls a method on this object, so it is stopped before the object goes.
    CancelInvoke(this, &UpgradeItem::UpdateAdBtn);
}

// Writes the labels and chooses currState, but leaves the visible parts to UpdateItem.
void UpgradeItem::UpdateItemState(float price, const std::string& percent, float step) {
    SetLabelText(percentLabel.Get(), percent);
    SetLabelText(coinLabel.Get(), StringTool::GetSimplifyNum(price));
    SetLabelText(levelLabel.Get(), "Level " + std::to_string(static_cast<int>(step)));
    UpgradeManager* upgrades = UpgradeManager::InstanceOrNull();
    // The video offer is tested first and wins over a free or affordable upgrade.
    if (upgrades && upgrades->ShowAdBtn() && upgrades->GetCurrAdUpgradeState() == OfferOf(type)) {
        currState = Platform::IsVideoAdsReady() ? State::Ad : State::DisableAD;
        return;
    }
    const CurrencyManager* currency = CurrencyManager::InstanceOrNull();
    const float coins = currency ? currency->GetCoinCount() : 0;
    const float diamonds = currency ? currency->GetDiamondCount() : 0;
    const int diamondPrice = upgrades ? upgrades->UpgradeDiamondCount() : 0;
    // Coins come before diamonds. At a price of 100, a balance of 100 coins gives Coin; with 40
    // coins and a diamond price of 5, 6 diamonds give Diamond and 4 give Disable.
    if (price <= 0)
        currState = State::Free;
    else if (price <= coins)
        currState = State::Coin;
    else if (diamonds >= static_cast<float>(diamondPrice))
        currState = State::Diamond;
    else
        currState = State::Disable;
}

void UpgradeItem::UpdateItem() {
    // Set outside the display check, so the reminder follows IsPayable on a folded item too.
    Activate(remindItem, IsPayable());
    bool keepPulse = false;
    if (upgradeItemDisplayState == Display::Show) {
        Activate(adItems, currState == State::Ad || currState == State::DisableAD);
        Activate(costItem, currState == State::Coin || currState == State::Diamond ||
                               currState == State::Disable);
        Activate(costCoinItem, currState == State::Coin || currState == State::Disable);
        Activate(costDiamondItem, currState == State::Diamond);
        Activate(freeItem, currState == State::Free);
        // Cancelled on each pass, so repeated calls do not pile up polls; the DisableAD case below
        // starts a fresh one.
        CancelInvoke(this, &UpgradeItem::UpdateAdBtn);
        if (currState == State::Diamond) {
            const UpgradeManager* upgrades = UpgradeManager::InstanceOrNull();
            // Overwrites the coin price in the shared label. It comes back with the next
            // UpdateItemState, not from here.
            SetLabelText(coinLabel.Get(),
                         std::to_string(upgrades ? upgrades->UpgradeDiamondCount() : 0));
        }
        if (currState == State::DisableAD)
            InvokeRepeating(this, &UpgradeItem::UpdateAdBtn, 2.0f, 1.0f);
        SetGray(!IsPayable());
        if (IsPayable()) {
            keepPulse = true;
            // A pulse already running is left alone, since restarting it at each refresh would
            // make the button jump.
            if (!btnTweenScale.IsActive()) {
                if (Transform* face = TransformOf(btnSprite)) {
                    face->SetLocalScale(Vec3(1, 1, 1));
                    // The easing function holds its own copy of the curve and so does not depend
                    // on this object's field.
                    const FloatCurve curve = btnTweenAC;
                    btnTweenScale = Tween::Scale(face, 1.05f, 0.5f)
                                        .SetOwner(this)
                                        .SetEase([curve](float t) { return curve.Evaluate(t); })
                                        .SetLoops(-1, engine::LoopType::Yoyo);
                }
            }
        }
    } else {
        // A folded item keeps the normal colours whether or not it can be paid for.
        SetGray(false);
    }
    // Reached when the item is folded or not payable; the scale is reset because the pulse can be
    // stopped halfway, for instance at 1.03.
    if (!keepPulse) {
        btnTweenScale.Kill();
        btnTweenScale = {};
        if (Transform* face = TransformOf(btnSprite)) face->SetLocalScale(Vec3(1, 1, 1));
    }
}

void UpgradeItem::SetGray(bool isGray) {
    SetSpriteName(btnSprite, isGray ? grayBtnSpriteName : normalBtnSpriteName);
    SetSpriteName(coinIcon, isGray ? grayCoinSpriteName : normalCoinSpriteName);
    const Color label = isGray ? grayLabelColor : normalLabelColor;
    const Color shadow = isGray ? grayShadowColor : normalShadowColor;
    Tint(arrow, label);
    Tint(upgradeLabel, label);
    Tint(coinLabel, label);
    Tint(arrowShadow, shadow);
    if (GameObject* g = upgradeLabel.Get())
        if (auto* l = g->GetComponent<engine::UILabel>()) l->outlineColor = shadow;
}

// Polled while the video is not ready. Once it is, the state becomes Ad, and UpdateItem on a shown
// item cancels the poll.
void UpgradeItem::UpdateAdBtn() {
    if (!Platform::IsVideoAdsReady()) return;
    currState = State::Ad;
    UpdateItem();
}

// Goes back to the not-ready state, which on a shown item starts the polling again.
void UpgradeItem::ShowAd() {
    currState = State::DisableAD;
    UpdateItem();
}

void UpgradeItem::ShowBtn(Display state) {
    // This also ends the endless pulse on the button; UpdateItem below can start it anew.
    Tween::KillTarget(TransformOf(btnSprite));
    Tween::KillTarget(TransformOf(displayItem));
    const bool show = state == Display::Show;
    Activate(showItem, show);
    Activate(displayItem, show);
    Activate(hideItem, !show);
    SetX(TransformOf(btnSprite), show ? posXTo : posXFrom);
    if (show) SetX(TransformOf(displayItem), displayItemPosXTo);
    // Must precede UpdateItem, which reads it to decide what to display.
    upgradeItemDisplayState = state;
    UpdateItem();
    // The slides that would have released the block were killed above, so it is released here.
    stopOption = false;
}

void UpgradeItem::DoLocalMoveX(Transform* transform, float startPosX, float endPosX, float dura,
                               float delay, std::function<void()> callBack, Ease ease) {
    if (!transform) {
        // Without a transform the callback still runs after the same total time, 0.15 + 0.15 = 0.3
        // seconds for a delayed slide, so stopOption does not stay set.
        if (callBack) Tween::Delay(this, dura + delay, std::move(callBack));
        return;
    }
    // Applied at once, even when the slide itself is delayed, and it also sets y and z to 0.
    transform->SetLocalPosition(Vec3(startPosX, 0, 0));
    auto t =
        Tween::LocalMoveX(transform, endPosX, dura).SetOwner(this).SetEase(ease).SetDelay(delay);
    if (callBack) t.OnComplete(std::move(callBack));
}

void UpgradeItem::ClickShowBtn() {
    if (stopOption || upgradeItemDisplayState == Display::Show) return;
    stopOption = true;
    upgradeItemDisplayState = Display::Show;
    UpdateItem();
    Activate(displayItem, true);
    Activate(showItem, true);
    Activate(hideItem, false);
    DoLocalMoveX(TransformOf(btnSprite), posXFrom, posXTo, 0.15f, 0, nullptr, Ease::OutQuad);
    // The button moves from 0 to 0.15 seconds and the panel from 0.15 to 0.3, after which clicks
    // count again.
    DoLocalMoveX(
        TransformOf(displayItem), displayItemPoxXFrom, displayItemPosXTo, 0.15f, 0.15f,
        [this] { stopOption = false; }, Ease::OutQuad);
}

void UpgradeItem::ClickHideBtn() {
    if (!stopOption) Hide();
}

void UpgradeItem::Hide() {
    if (stopOption || upgradeItemDisplayState == Display::Hide) return;
    stopOption = true;
    upgradeItemDisplayState = Display::Hide;
    UpdateItem();
    Activate(showItem, false);
    Activate(hideItem, true);
    // The reverse order of opening: the panel leaves first, then the button. The panel is switched
    // off when both are done, so its slide stays visible.
    DoLocalMoveX(
        TransformOf(btnSprite), posXTo, posXFrom, 0.15f, 0.15f,
        [this] {
            stopOption = false;
            Activate(displayItem, false);
        },
        Ease::OutQuad);
    DoLocalMoveX(TransformOf(displayItem), displayItemPosXTo, displayItemPoxXFrom, 0.15f, 0,
                 nullptr, Ease::OutQuad);
}

void UpgradeItem::DoHide(float duration) {
    // Nothing in this method releases the block again; ShowBtn does so when it places the item.
    stopOption = true;
    Transform* face = TransformOf(btnSprite);
    Transform* panel = TransformOf(displayItem);
    Tween::KillTarget(face);
    Tween::KillTarget(panel);
    // Drops the handle of the pulse killed above, so UpdateItem can create a new one.
    btnTweenScale = {};
    if (face) Tween::LocalMoveX(face, 335, duration).SetOwner(this).SetEase(Ease::InBack);
    if (panel) Tween::LocalMoveX(panel, 400, duration).SetOwner(this).SetEase(Ease::OutQuad);
}

void UpgradeItem::DoShow(float duration) {
    Transform* face = TransformOf(btnSprite);
    Transform* panel = TransformOf(displayItem);
    if (face) {
        // The position at the time of the call is taken as the destination. After DoHide the parts
        // stand at 335 and 400, so ShowBtn has to put the button and a shown panel back in place
        // first.
        const float x = face->localPosition().x;
        SetX(face, 335);
        // The button arrives 0.2 seconds before the panel: a duration of 0.5 gives it 0.3. The
        // duration therefore has to be longer than 0.2.
        Tween::LocalMoveX(face, x, duration - 0.2f).SetOwner(this).SetEase(Ease::OutBack);
    }
    if (panel) {
        const float x = panel->localPosition().x;
        SetX(panel, 400);
        Tween::LocalMoveX(panel, x, duration).SetOwner(this).SetEase(Ease::OutQuad);
    }
}

}  // namespace game
