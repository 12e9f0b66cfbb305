/*
 * Runs the race HUD through HudItem records that stand for the prefab's widgets. BindWidgets fills
 * the records from the layout on the first opening; after that, messages, tweens and Update change
 * the records, and ApplyView writes them to the widgets, so an alpha, position or scale set
 * directly on a bound widget is lost. OnActive binds, resets the race state, subscribes and starts
 * the intro; OnInactive unsubscribes and hides the object. Binding has to come before the resets,
 * because it overwrites the records with the prefab's values.
 */
#include "game/screens/GameUI.h"

#include <algorithm>
#include <cstdlib>

#include "engine/bus/Messenger.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"
#include "game/course/SceneGenerateManager.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/MainCamera.h"
#include "game/presentation/QualityManager.h"
#include "game/riders/Player.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/CommonUI.h"
#include "game/screens/StringTool.h"
#include "game/screens/UIManager.h"

namespace game {

using engine::Ease;
using engine::Tween;

namespace {

// Gives null when there is no manager or no player yet, so callers have to check before use.
Player* CurrentPlayer() {
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    return players ? players->player.Get() : nullptr;
}

bool IsGuideLevel() {
    const LevelManager* levels = LevelManager::InstanceOrNull();
    return levels && levels->isGuideLevel();
}

CommonUI* Common() {
    const UIManager* ui = UIManager::InstanceOrNull();
    return ui ? ui->commonUI.Get() : nullptr;
}

// Clearing after the kill keeps the list from growing with dead handles each time an effect is
// replayed.
void KillAll(std::vector<engine::TweenHandle>& list) {
    for (engine::TweenHandle& t : list) t.Kill();
    list.clear();
}

}  // namespace

void GameUI::Awake() {
    // A fresh HUD shows none of the race's passing tips.
    rankItems.resize(3);
    // These values hold until the first opening, when BindWidgets reads the prefab's alpha and
    // scale and then hides the tips again.
    flipBoostTip.alpha = flipBoostTip_x2.alpha = 0;
    flipBoostTip.scale = flipBoostTip_x2.scale = Vec3(0, 0, 0);
    getCoinItem.alpha = 0;
    getCoinItem.scale = Vec3(0, 0, 0);
    keyEntity.active = false;
    guideMask.active = releaseGuideTip.active = pressGuideTip.active = false;
}

void GameUI::OnDestroy() {
    RemoveListeners();
}

// ---------------------------------------------------------------- screen operations

void GameUI::AddListeners() {
    // The flag keeps one subscription for each message even if the screen is opened twice in a
    // row.
    if (isListening) return;
    isListening = true;
    // Each listener added here has its counterpart in RemoveListeners, so the two lists must be
    // changed together.
    Messenger::AddListener(ConstantVar::Messenger_UpdatePlayerRank, this, &GameUI::UpdateRank);
    Messenger::AddListener(ConstantVar::Messenger_ShowFlipBoostTip, this,
                           &GameUI::ShowFlipBoostTip);
    Messenger::AddListener(ConstantVar::Messenger_UpdateFlipBoostView, this,
                           &GameUI::UpdateFlipBoost);
    Messenger::AddListener(ConstantVar::Messenger_PlayerLanded, this, &GameUI::OnPlayerLanded);
    Messenger::AddListener(ConstantVar::Messenger_OnStartFalling, this, &GameUI::StartFlip);
    Messenger::AddListener(ConstantVar::Messenger_ShowGetKeyEffect, this, &GameUI::GetKey);
    Messenger::AddListener(ConstantVar::Messenger_ShowGetCoinTip, this, &GameUI::GetCoin);
    Messenger::AddListener(ConstantVar::Messenger_ShowGetCoinTip_Flip, this, &GameUI::GetCoin_Flip);
    Messenger::AddListener(ConstantVar::Messenger_ShowGetDiamondTip, this, &GameUI::GetDiamond);
}

void GameUI::RemoveListeners() {
    // OnInactive and OnDestroy both come here, and the flag makes the second call do nothing.
    if (!isListening) return;
    isListening = false;
    Messenger::RemoveListener(ConstantVar::Messenger_UpdatePlayerRank, this, &GameUI::UpdateRank);
    Messenger::RemoveListener(ConstantVar::Messenger_ShowFlipBoostTip, this,
                              &GameUI::ShowFlipBoostTip);
    Messenger::RemoveListener(ConstantVar::Messenger_UpdateFlipBoostView, this,
                              &GameUI::UpdateFlipBoost);
    Messenger::RemoveListener(ConstantVar::Messenger_PlayerLanded, this, &GameUI::OnPlayerLanded);
    Messenger::RemoveListener(ConstantVar::Messenger_OnStartFalling, this, &GameUI::StartFlip);
    Messenger::RemoveListener(ConstantVar::Messenger_ShowGetKeyEffect, this, &GameUI::GetKey);
    Messenger::RemoveListener(ConstantVar::Messenger_ShowGetCoinTip, this, &GameUI::GetCoin);
    Messenger::RemoveListener(ConstantVar::Messenger_ShowGetCoinTip_Flip, this,
                              &GameUI::GetCoin_Flip);
    Messenger::RemoveListener(ConstantVar::Messenger_ShowGetDiamondTip, this, &GameUI::GetDiamond);
}

float GameUI::PerfectOffsetY() const {
    // The height is kept as the text of a label in the prefab, so "120" gives 120. atoi gives 0
    // for empty or non-numeric text.
    return static_cast<float>(std::atoi(perfectPositionY.text.c_str()));
}

void GameUI::OnActive() {
    BaseUI::OnActive();
    gameObject()->SetActive(true);
    // From here on the records can be changed; anything written to a bound record before the first
    // binding would be replaced.
    BindWidgets();
    const bool tutorial = IsGuideLevel();
    // The stars are switched by alpha, and the rank and practice elements by their active flag.
    // The tutorial shows the stars and the practice label in place of the rank.
    for (HudItem& item : rankItems) item.alpha = tutorial ? 1.0f : 0.0f;
    rankItem.active = !tutorial;
    rank.active = !tutorial;
    practiceLabel.active = tutorial;
    AddListeners();
    // Zero is not a valid rank, so the UpdateRank call that follows cannot mistake the last race's
    // rank for the current one and skip the text.
    shownRank = 0;
    UpdateRank();
    for (HudItem* tip : {&flipBoostTip, &flipBoostTip_x2}) {
        tip->alpha = 0;
        tip->scale = Vec3(0, 0, 0);
    }
    // A bar fade left from the last landing would otherwise go on writing alpha during the new
    // race.
    KillAll(flipBarTweens);
    flipSlider01.value = flipSlider02.value = 0;
    isStartFlipProgress = false;
    InitKey();
    const LevelManager* levels = LevelManager::InstanceOrNull();
    const int level = levels ? levels->currLevel : 0;
    currLevel.text = std::to_string(level);
    nextLevel.text = std::to_string(level + 1);
    InitCoinItem();
    // The overlay's currency bar stays hidden during a race.
    if (CommonUI* common = Common()) common->HideCurrency();
    // The intro animates the level slider's position and the rank's scale. The layout choices
    // below touch other fields of these records, so they do not fight the tweens.
    PlayStartTween();
    // Switched on before the checks below, because an earlier race may have left the thumb hidden.
    sliderItem.active = true;

    const GameController* game = GameController::InstanceOrNull();
    const float offset = PerfectOffsetY();
    if (game && !game->isShowGameUI) {
        sliderItem.active = false;
        rank.alpha = 0;
        levelSliderItem.alpha = 0;
        flipBoostTip.localPosition.y = offset;
    }
    const bool newView =
        game && (game->isNewView || game->newViewType != GameController::NewViewType::None ||
                 game->isTopSlider);
    // The progress slider in the centre replaces the one at the top. With an offset of 120 it sits
    // at 274, the rank at 210.74 and the flip tip at 120.
    if (newView) {
        levelSliderItem.active = false;
        newViewSliderItem.active = true;
        newViewSliderItem.localPosition.y = offset + 154;
        flipBoostTip.localPosition.y = offset;
        rank.localPosition.y = offset + 90.74f;
    } else if (levels && levels->isAlwaysLuckBoxNoAd) {
        // The heights match the branch above, but here both progress sliders are off.
        levelSliderItem.active = false;
        flipBoostTip.localPosition.y = offset;
        rank.localPosition.y = offset + 90.74f;
        newViewSliderItem.active = false;
    }
    const QualityManager* quality = QualityManager::InstanceOrNull();
    isLowKeyMaterial = quality && quality->IsLowKeyMat();
    ResetGuide();
    // Writes the records out at once, so the widgets match the new race before the next
    // LateUpdate.
    ApplyView();
}

void GameUI::OnInactive() {
    BaseUI::OnInactive();
    // Unsubscribing comes first, so no race message can start a new tween while the old ones are
    // being killed.
    RemoveListeners();
    rankItemTween.Kill();
    KillFlipTipTweens();
    KillAll(flipBarTweens);
    KillStartTween();
    if (CommonUI* common = Common()) common->HideCurrency();
    gameObject()->SetActive(false);
}

void GameUI::OnFreeze() {
    BaseUI::OnFreeze();
    // Only the thumb is hidden here. The listeners stay subscribed, so the records keep following
    // the race.
    sliderItem.active = false;
}

void GameUI::OnUnFreeze() {
    BaseUI::OnUnFreeze();
    sliderItem.active = true;
}

void GameUI::PlayStartTween() {
    KillStartTween();
    BaseUI::PlayStartTween();
    // The current position is taken as the resting place, and the slider starts
    // LevelSliderStartOffset to the left of it and bounces back.
    const Vec3 rest = levelSliderItem.localPosition;
    levelSliderItem.localPosition = rest - Vec3(LevelSliderStartOffset, 0, 0);
    startTweenList.push_back(
        Tween::To(this, &levelSliderItem.localPosition, rest, 0.5f).SetEase(Ease::OutBounce));
    rank.scale = Vec3(0, 0, 0);
    // The delay equals the slider's 0.5 seconds, so the rank pops up once the slider has arrived.
    // The intro is reported finished after 0.5 + 0.35 = 0.85 seconds.
    startTweenList.push_back(Tween::To(this, &rank.scale, Vec3(1, 1, 1), 0.35f)
                                 .SetEase(Ease::OutBack)
                                 .SetDelay(0.5f)
                                 .OnComplete([this] { FinishStartTween(); }));
}

void GameUI::FinishStartTween() {
    BaseUI::FinishStartTween();
}

// ---------------------------------------------------------------- every frame

float GameUI::CurrentProgress() {
    const Player* p = CurrentPlayer();
    if (!p) return 0;
    // A winner counts as 1 wherever the body comes to rest.
    if (p->IsWin()) return 1;
    const SceneGenerateManager* course = SceneGenerateManager::InstanceOrNull();
    const float length = course ? course->GetLevelLength() : 0;
    if (length <= 0) return 0;
    // At z = 150 on a course of length 600 the progress is 0.25. The clamp covers a player behind
    // the start or past the end.
    return std::clamp(p->transform().position().z / length, 0.0f, 1.0f);
}

bool GameUI::CanPause() {
    // Each check can only refuse. A missing level manager or camera does not block pausing, but a
    // missing player does.
    const LevelManager* levels = LevelManager::InstanceOrNull();
    if (levels && levels->isGuideLevel()) return false;
    const Player* p = CurrentPlayer();
    if (!p || p->IsWin() || p->GetIsDead()) return false;
    const MainCamera* cam = MainCamera::InstanceOrNull();
    if (cam && cam->IsDoStartTween()) return false;
    // Progress reads 0 while the course length is unknown, so this check does not refuse in that
    // case.
    if (CurrentProgress() >= NoPauseProgress) return false;
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    if (players && players->isRevive) return false;
    return true;
}

void GameUI::Update() {
    // In any other state the progress values hold still and Escape is not handled here.
    if (uiState != UIState::active) return;
    levelProgress.value = CurrentProgress();
    if (Input::GetKeyDown(engine::Key::Escape) && CanPause())
        if (UIManager* ui = UIManager::Instance()) ui->OpenUI(UIType::pauseUI);
    if (isShowGetCoinTween) KeepCoinTipBesidePlayer();
    // Both sliders get the same value, so it does not matter which of them the layout shows.
    newViewSlider.value = levelProgress.value;
}

// Converts a world point to HUD units measured from the screen centre. On failure hud is left as
// it was, so the caller must test the result before using it.
bool GameUI::WorldToHud(Vec3 world, Vec3& hud) const {
    const MainCamera* rig = MainCamera::InstanceOrNull();
    const engine::Camera* cam = rig ? rig->mCamera.Get() : nullptr;
    if (!cam) return false;
    const Vec3 s = cam->WorldToScreenPoint(world);
    // A depth of 0 or less means the point is not in front of the camera, and its screen position
    // would be meaningless.
    if (s.z <= 0) return false;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (h <= 0) return false;
    const float unit = 1280.0f / h;
    // On a 1080 x 1920 screen a unit is 1280 / 1920 = 0.667, so the pixel (810, 960) becomes (270
    // * 0.667, 0) = (180, 0).
    hud = Vec3((s.x - w * 0.5f) * unit, (s.y - h * 0.5f) * unit, 0);
    return true;
}

void GameUI::KeepCoinTipBesidePlayer() {
    const Player* p = CurrentPlayer();
    if (!p) return;
    Vec3 hud;
    // When the point cannot be projected the tip stays at its last position.
    if (WorldToHud(p->transform().position() + getCoinItemOffset, hud))
        getCoinItem.localPosition = hud;
}

// ---------------------------------------------------------------- rank

void GameUI::UpdateRank() {
    if (IsGuideLevel()) return;
    const Player* p = CurrentPlayer();
    if (!p) return;
    const int shown = p->currRealRank;
    // The ranking re-sorts every frame: a new text only when the rank changes.
    if (shown <= 0 || shown == shownRank) return;
    shownRank = shown;
    rank.text = StringTool::GetRank(shown);
}

// ---------------------------------------------------------------- flips

void GameUI::StartFlip() {
    // The fade of an earlier landing must end first, or it would pull the alpha set below back to
    // 0.
    KillAll(flipBarTweens);
    flipSlider01.value = flipSlider02.value = 0;
    flipSlider01.alpha = flipSlider02.alpha = 1;
    isStartFlipProgress = true;
}

void GameUI::UpdateFlipBoost(int flipCount, float ratio) {
    // Updates count only between StartFlip and the landing, so a late message cannot move bars
    // that are fading out.
    if (!isStartFlipProgress) return;
    if (flipCount <= 0) {
        // The first bar shows the first flip and the second bar the next. A count of 0 with ratio
        // 0.6 gives 0.6 and 0; a count of 1 with ratio 0.3 gives 1 and 0.3; from a count of 2 the
        // second bar is full.
        flipSlider01.value = ratio;
    } else if (flipCount == 1) {
        // The last update of the first flip may have stopped at, say, 0.95, so the bar is topped
        // up when the count moves on.
        if (flipSlider01.value < 1) flipSlider01.value = 1;
        flipSlider02.value = ratio;
    } else if (flipSlider02.value < 1) {
        flipSlider02.value = 1;
    }
}

void GameUI::OnPlayerLanded(bool /*isPerfect*/, int /*flipCount*/) {
    if (!isStartFlipProgress) return;
    isStartFlipProgress = false;
    // Only alpha is tweened below, so the bars keep their fill while they fade.
    KillAll(flipBarTweens);
    for (HudItem* bar : {&flipSlider01, &flipSlider02})
        flipBarTweens.push_back(
            Tween::To(this, &bar->alpha, 0.0f, FlipBarFade).SetEase(Ease::InSine));
}

void GameUI::KillFlipTipTweens() {
    KillAll(flipTipTweens);
}

void GameUI::ShowBoostLabel(HudItem& item) {
    // The label appears within 0.5 seconds and starts to leave at 0.7, so the two tweens on each
    // field do not overlap. It is gone after 0.7 + 0.3 = 1 second.
    flipTipTweens.push_back(Tween::To(this, &item.alpha, 1.0f, 0.3f));
    flipTipTweens.push_back(
        Tween::To(this, &item.scale, Vec3(1, 1, 1), 0.5f).SetEase(Ease::OutBack));
    flipTipTweens.push_back(Tween::To(this, &item.alpha, 0.0f, 0.3f).SetDelay(0.7f));
    flipTipTweens.push_back(
        Tween::To(this, &item.scale, Vec3(0, 0, 0), 0.3f).SetDelay(0.7f).SetEase(Ease::InSine));
}

void GameUI::ShowFlipBoostTip(int flipCount) {
    if (flipCount <= 0) return;
    // The kill belongs here and not in ShowBoostLabel, because a double flip adds two labels to
    // the same list and the second call would stop the first label.
    KillFlipTipTweens();
    if (flipCount == 1) {
        perfectTipSprite.sprite = perfectSpriteName;
    } else {
        // The X2 widget lies under the tip in the prefab, so it also takes on the tip's scale and
        // needs both labels to run.
        ShowBoostLabel(flipBoostTip_x2);
        perfectTipSprite.sprite = awesomeSpriteName;
    }
    ShowBoostLabel(flipBoostTip);
}

// ---------------------------------------------------------------- currency tip

void GameUI::GetCoin(int count) {
    collectCoinCount += count;
    isDiamondCollect = false;
    // Each pickup restarts the timer, so pickups in quick succession share one tip: three messages
    // of 1, each within CoinTipDelay of the last, show "+3".
    CancelInvoke(this, &GameUI::ShowGetCoinItem);
    Invoke(this, &GameUI::ShowGetCoinItem, CoinTipDelay);
}

void GameUI::GetDiamond(int count) {
    collectCoinCount += count;
    isDiamondCollect = true;
    CancelInvoke(this, &GameUI::ShowGetCoinItem);
    Invoke(this, &GameUI::ShowGetCoinItem, CoinTipDelay);
}

void GameUI::ShowGetCoinItem() {
    collectCurrencyIcon.sprite = isDiamondCollect ? "UI_SHOP_zuanshi" : "UI_SHOP_cion";
    getCoinLabel.text = "+" + std::to_string(collectCoinCount);
    // Cleared once the text is built, so the next batch starts from 0.
    collectCoinCount = 0;
    ShowGetCoinItemTween();
}

// Shows its own count at once and leaves collectCoinCount alone, so a batch that is still waiting
// keeps its sum and its timer.
void GameUI::GetCoin_Flip(int count) {
    collectCurrencyIcon.sprite = "UI_SHOP_cion";
    getCoinLabel.text = "+" + std::to_string(count);
    ShowGetCoinItemTween();
}

void GameUI::ShowGetCoinItemTween() {
    const GameController* game = GameController::InstanceOrNull();
    // The new view shows no tip. ShowGetCoinItem has already cleared its count by now, so that
    // batch does not reappear later.
    if (game && game->isNewView) return;
    isShowGetCoinTween = true;
    KillAll(getCoinItemTweenList);
    // The tip grows in over 0.15 seconds, leaves at 0.7 and is gone at 0.85, when the flag drops
    // and Update stops moving it.
    getCoinItemTweenList.push_back(
        Tween::To(this, &getCoinItem.alpha, 1.0f, 0.15f).SetEase(Ease::OutSine));
    getCoinItemTweenList.push_back(
        Tween::To(this, &getCoinItem.scale, Vec3(1, 1, 1), 0.15f).SetEase(Ease::OutSine));
    getCoinItemTweenList.push_back(
        Tween::To(this, &getCoinItem.alpha, 0.0f, 0.15f).SetDelay(0.7f).SetEase(Ease::InSine));
    getCoinItemTweenList.push_back(Tween::To(this, &getCoinItem.scale, Vec3(0, 0, 0), 0.15f)
                                       .SetDelay(0.7f)
                                       .SetEase(Ease::InSine)
                                       .OnComplete([this] { isShowGetCoinTween = false; }));
    if (game && game->isResetCoinTipPosition) {
        const Player* p = CurrentPlayer();
        // The tip goes on the side towards x = 0: a player at x = -2 gets an offset of 1, and one
        // at x = 2 gets -1. Without a player it is -1.
        getCoinItemOffset.x = p && p->transform().position().x < 0 ? 1.0f : -1.0f;
    }
    // Places the tip now, so it does not start at the spot where the last one ended.
    KeepCoinTipBesidePlayer();
}

void GameUI::InitCoinItem() {
    getCoinItem.scale = Vec3(0, 0, 0);
    getCoinItem.alpha = 0;
    KillAll(getCoinItemTweenList);
    collectCoinCount = 0;
    isShowGetCoinTween = false;
    // A call still waiting from the last race would otherwise show "+0" at the start of this one.
    CancelInvoke(this, &GameUI::ShowGetCoinItem);
}

// ---------------------------------------------------------------- keys

void GameUI::StopKeyTweens() {
    KillAll(getKeyTweenList);
}

void GameUI::InitKey() {
    const CurrencyManager* currency = CurrencyManager::InstanceOrNull();
    // The first slots light up to match the count, so 2 owned keys light keys[0] and keys[1].
    const int owned = currency ? currency->GetKeyCount() : 0;
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].sprite = static_cast<int>(i) < owned ? keyEnableSpriteName : keyDiableSpriteName;
    // The last slot starts empty even with three keys owned, which leaves room for the next
    // pickup; GetKey fills this slot in that case.
    keys.back().sprite = keyDiableSpriteName;
    StopKeyTweens();
    keyItem.active = false;
    keyEntity.active = false;
}

void GameUI::GetKey(Vec3 worldPos) {
    // Ends any earlier flight first, since it would move the same flying key.
    StopKeyTweens();
    keyItem.active = true;
    keyItem.scale = Vec3(0, 0, 0);
    getKeyTweenList.push_back(
        Tween::To(this, &keyItem.scale, Vec3(1, 1, 1), 0.35f).SetEase(Ease::OutBack));

    CurrencyManager* currency = CurrencyManager::InstanceOrNull();
    // The owned count serves as the index of the slot to fill, so 1 key leads to keys[1]. At 3 a
    // key is spent first and the count is read again: 2 leads to keys[2].
    if (currency && currency->GetKeyCount() >= 3) currency->CostKey(1);
    const int owned = currency ? currency->GetKeyCount() : 0;
    // Keeps the index inside the array even if the count is still 3 or more.
    const int slot = std::clamp(owned, 0, static_cast<int>(keys.size()) - 1);

    Vec3 start;
    // The flight starts 0.6 above the pickup point, or at the screen centre when that point cannot
    // be projected.
    if (!WorldToHud(worldPos + Vec3(0, 0.6f, 0), start)) start = Vec3(0, 0, 0);
    // Start and target share this z, so the flight stays at one depth.
    start.z = -100;
    keyEntity.active = true;
    keyEntity.localPosition = start;
    keyEntity.scale = keyAppearScale;
    keyEntity.localEuler = keyTargetEuler;

    const float k = keyTweenTime;
    // One full turn lasts the whole flight and ends at the angle it began with.
    getKeyTweenList.push_back(
        Tween::To(this, &keyEntity.localEuler, keyTargetEuler + Vec3(0, 360, 0), k)
            .SetEase(Ease::Linear));
    // The two loops grow the key to 1.35 times its size and back in 2 * 0.25 * k. That is exactly
    // when the next scale tween begins, so the two do not write scale together.
    getKeyTweenList.push_back(Tween::To(this, &keyEntity.scale, keyAppearScale * 1.35f, 0.25f * k)
                                  .SetEase(Ease::InSine)
                                  .SetLoops(2, engine::LoopType::Yoyo));
    getKeyTweenList.push_back(Tween::To(this, &keyEntity.scale, keyTargetScale, 0.5f * k)
                                  .SetDelay(0.5f * k)
                                  .SetEase(Ease::InOutSine));
    // The target is read once, from the centre LateUpdate last recorded, so a slot that moves
    // afterwards does not bend the flight.
    Vec3 target = keySlotPositions[static_cast<size_t>(slot)];
    target.z = -100;
    getKeyTweenList.push_back(Tween::To(this, &keyEntity.localPosition, target, 0.5f * k)
                                  .SetDelay(0.5f * k)
                                  .SetEase(Ease::InOutSine)
                                  .OnComplete([this, slot] {
                                      // The slot lights up only on arrival, at the moment the
                                      // flying key disappears.
                                      keyEntity.active = false;
                                      keys[static_cast<size_t>(slot)].sprite = keyEnableSpriteName;
                                  }));
}

// ---------------------------------------------------------------- tutorial tips

void GameUI::ShowGesture(bool show) {
    // The gesture is drawn by the shared overlay, not by a HudItem. The flag is set even when
    // there is no overlay.
    isGestureShown = show;
    if (CommonUI* common = Common()) {
        if (show)
            common->ShowGesture();
        else
            common->HideGesture();
    }
}

void GameUI::ShowGuideTip(GuideTipType type) {
    // The mask lies behind every step of the tutorial. The cases clear what the step before left
    // on: the release tip ends the gesture, and the press tip ends both the gesture and the
    // release tip.
    guideMask.active = true;
    switch (type) {
        case GuideTipType::HoldToSki:
            ShowGesture(true);
            break;
        case GuideTipType::ReleaseFinger:
            ShowGesture(false);
            releaseGuideTip.active = true;
            break;
        case GuideTipType::PressToFlip:
            ShowGesture(false);
            releaseGuideTip.active = false;
            pressGuideTip.active = true;
            break;
    }
}

void GameUI::HideGuideTip(GuideTipType type) {
    // The mask goes off whichever tip is hidden, so hide the old tip before showing the next one;
    // the other order leaves the new tip without its mask.
    guideMask.active = false;
    switch (type) {
        case GuideTipType::HoldToSki:
            ShowGesture(false);
            break;
        case GuideTipType::ReleaseFinger:
            releaseGuideTip.active = false;
            break;
        case GuideTipType::PressToFlip:
            pressGuideTip.active = false;
            break;
    }
}

void GameUI::ResetGuide() {
    // Clears the HUD's own tips only; the overlay's gesture is left to ShowGesture.
    guideMask.active = false;
    releaseGuideTip.active = false;
    pressGuideTip.active = false;
}

}  // namespace game

// ---------------------------------------------------------------- the view

namespace game {

namespace {

using engine::UILabel;
using engine::UISprite;
using engine::UIWidget;

// Takes the widget's layout as the element's starting state.
void Bind(Transform& root, HudItem& item, const char* path) {
    Transform* t = root.Find(path);
    UIWidget* w = t ? t->gameObject()->GetComponent<UIWidget>() : nullptr;
    // A missing widget is reported and its record keeps its defaults with an empty reference,
    // which Apply skips, so the rest of the HUD still works.
    if (!w) {
        Debug::LogWarningOnce(std::string("GameUI.bind.") + path,
                              std::string("GameUI : no widget at \"") + path + "\"");
        return;
    }
    item.widget = w;
    item.active = w->gameObject()->activeSelf();
    item.alpha = w->alpha;
    item.localPosition = t->localPosition();
    item.scale = t->localScale();
    if (const auto* label = dynamic_cast<const UILabel*>(w)) item.text = label->text;
    if (const auto* sprite = dynamic_cast<const UISprite*>(w)) {
        // Only a sprite supplies a fill value here. A bar built as a back with a "Fill" child
        // keeps the value already in its record.
        item.sprite = sprite->spriteName;
        item.value = sprite->fillAmount;
    }
}

void Apply(HudItem& item, float squashX = 1) {
    UIWidget* w = item.widget.Get();
    if (!w) return;
    GameObject* go = w->gameObject();
    if (go->activeSelf() != item.active) go->SetActive(item.active);
    // A hidden element skips the remaining writes. Changes made meanwhile stay in the record and
    // are written in the same call that shows it again.
    if (!item.active) return;
    w->alpha = item.alpha;
    Transform& t = go->transform();
    t.SetLocalPosition(item.localPosition);
    t.SetLocalScale(Vec3(item.scale.x * squashX, item.scale.y, item.scale.z));
    if (auto* label = dynamic_cast<UILabel*>(w)) {
        label->SetText(item.text);
    } else if (auto* sprite = dynamic_cast<UISprite*>(w)) {
        // An empty name means the record has no sprite of its own, and the prefab's sprite stays.
        if (!item.sprite.empty() && sprite->spriteName != item.sprite)
            sprite->SetSprite(item.sprite);
        // Other sprite types ignore the value, so an icon's record may hold any number here.
        if (sprite->type == engine::UISpriteType::Filled) sprite->fillAmount = item.value;
    } else if (Transform* fill = t.Find("Fill")) {
        // A bar: a back with its fill inside.
        if (auto* bar = fill->gameObject()->GetComponent<UISprite>()) bar->fillAmount = item.value;
    }
}

}  // namespace

void GameUI::BindWidgets() {
    // Binding again would take values in the middle of an animation, such as a tip at scale 0, for
    // the prefab's layout.
    if (isBound) return;
    isBound = true;
    Transform& root = transform();
    // The paths must match the prefab's node names. A renamed node costs only its own element and
    // leaves a warning.
    Bind(root, topWidget, "Top");
    Bind(root, centerWidget, "Center");
    Bind(root, levelSliderItem, "Top/LevelSlider");
    Bind(root, levelProgress, "Top/LevelSlider/Bar");
    Bind(root, sliderItem, "Top/LevelSlider/Thumb");
    Bind(root, newViewSliderItem, "Center/NewViewSlider");
    Bind(root, newViewSlider, "Center/NewViewSlider/Bar");
    Bind(root, currLevel, "Center/NewViewSlider/CurrLevel/Label");
    Bind(root, nextLevel, "Center/NewViewSlider/NextLevel/Label");
    Bind(root, rank, "Center/Rank");
    Bind(root, rankItem, "Center/RankItem");
    Bind(root, rankItemsParent, "Center/RankItems");
    // The size must equal the number of paths below, because the loop uses the same index for
    // both.
    rankItems.resize(3);
    static constexpr const char* rankItemPaths[] = {
        "Center/RankItems/Star0", "Center/RankItems/Star1", "Center/RankItems/Star2"};
    for (size_t i = 0; i < rankItems.size(); ++i) Bind(root, rankItems[i], rankItemPaths[i]);
    Bind(root, flipSlider01, "Center/FlipBars/Bar1");
    Bind(root, flipSlider02, "Center/FlipBars/Bar2");
    Bind(root, flipBoostTip, "Center/FlipBoostTip");
    Bind(root, perfectTipSprite, "Center/FlipBoostTip/Word");
    Bind(root, flipBoostTip_x2, "Center/FlipBoostTip/X2");
    Bind(root, practiceLabel, "Center/Practice");
    Bind(root, perfectPositionY, "Center/PerfectPositionY");
    Bind(root, keyItem, "Top/Keys");
    static constexpr const char* keyPaths[] = {"Top/Keys/Key0", "Top/Keys/Key1", "Top/Keys/Key2"};
    // The keys array must not be longer than keyPaths, for the same reason.
    for (size_t i = 0; i < keys.size(); ++i) Bind(root, keys[i], keyPaths[i]);
    Bind(root, getCoinItem, "CoinTip");
    Bind(root, collectCurrencyIcon, "CoinTip/Icon");
    Bind(root, getCoinLabel, "CoinTip/Label");
    Bind(root, keyEntity, "FlyingKey");
    Bind(root, guideMask, "Guide/Mask");
    Bind(root, releaseGuideTip, "Guide/ReleaseTip");
    Bind(root, pressGuideTip, "Guide/PressTip");
    // Hidden until the race shows them, whatever the prefab left on.
    flipBoostTip.alpha = flipBoostTip_x2.alpha = 0;
    flipBoostTip.scale = flipBoostTip_x2.scale = Vec3(0, 0, 0);
    // The flip bars stay clear until StartFlip sets their alpha to 1.
    flipSlider01.alpha = flipSlider02.alpha = 0;
    keyEntity.active = false;
    keyItem.active = false;
    ResetGuide();
}

void GameUI::LateUpdate() {
    if (!IsOpen()) return;
    // The key flies to where its slot is drawn now.
    for (size_t i = 0; i < keys.size(); ++i)
        if (const UIWidget* w = keys[i].widget.Get(); w && w->visible()) {
            const engine::Rect r = w->worldRect();
            // Stores the centre of the slot: x = 300 with width 40 gives 320. A slot that is not
            // visible keeps its last recorded centre.
            keySlotPositions[i] = Vec3(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0);
        }
    ApplyView();
}

void GameUI::ApplyView() {
    // A new HudItem needs an entry here as well as in BindWidgets, or its changes never reach the
    // screen. The thumb and the flying key are left out because they need extra work below.
    for (HudItem* item :
         {&topWidget,       &centerWidget,  &levelSliderItem, &levelProgress, &newViewSliderItem,
          &newViewSlider,   &currLevel,     &nextLevel,       &rank,          &rankItem,
          &rankItemsParent, &flipSlider01,  &flipSlider02,    &flipBoostTip,  &perfectTipSprite,
          &flipBoostTip_x2, &practiceLabel, &keyItem,         &getCoinItem,   &collectCurrencyIcon,
          &getCoinLabel,    &guideMask,     &releaseGuideTip, &pressGuideTip})
        Apply(*item);
    for (HudItem& item : rankItems) Apply(item);
    for (HudItem& item : keys) Apply(item);
    // The thumb rides the bar's end.
    if (const UIWidget* bar = levelProgress.widget.Get())
        sliderItem.localPosition.x =
            levelProgress.localPosition.x + (levelProgress.value - 0.5f) * bar->width();
    // On a bar 400 units wide, a value of 0.75 puts the thumb 0.25 * 400 = 100 units right of the
    // bar's own x. It is applied after that x is set, so it does not trail by a frame.
    Apply(sliderItem);
    // A flat key turning about the vertical axis narrows and widens.
    Apply(keyEntity, std::abs(std::cos(keyEntity.localEuler.y * 0.017453292f)));
}

}  // namespace game
