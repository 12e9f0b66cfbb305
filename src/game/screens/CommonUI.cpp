/*
 * Covers changes of screens with one of three transition styles and drives the smaller overlay
 * effects, mostly through tweens that this component owns. Awake hides the parts and prepares the
 * style in force. DoTransAnimation stores the two callbacks and the matching Start method runs
 * them, the first under the cover and the second when it ends. isPlayTransMove is shared by the
 * styles: a Start method returns at once while it is set, and Finished clears it. The counters and
 * flying rewards only pass values on to their widgets and animations.
 */
#include "game/screens/CommonUI.h"

#include <cmath>

#include "engine/content/Resources.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIThresholdTexture.h"
#include "game/run/GameController.h"
#include "game/screens/DiamondAnima.h"
#include "game/screens/DiamondAnimaPool.h"
#include "game/screens/FrostPattern.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/StringTool.h"
#include "game/services/AdsController.h"

namespace game {

using engine::Ease;
using engine::Tween;

namespace {
// A desktop screen reports no density; phones of the reference density have 160.
constexpr float kReferenceDpi = 160;
constexpr float kBannerPoints = 55;
}  // namespace

void CommonUI::Show(const WeakRef<GameObject>& go, bool show) {
    if (GameObject* g = go.Get()) g->SetActive(show);
}

void CommonUI::Awake() {
    Show(gestureGmo, false);
    Show(coinGmo, false);
    Show(diamondGmo, false);
    Show(fadeMask, false);
    // Only the style chosen now is prepared. Changing isNewTrans or isNewTrans2 later would start
    // a style whose materials, groups or rest position were never set up.
    switch (TransStyle()) {
        case 2:
            PrepareStyle2();
            break;
        case 1:
            PrepareStyle1();
            break;
        default:
            PrepareStyle0();
            break;
    }
}

void CommonUI::Start() {
    InitBannerBg();
    // The safe area may settle a moment after the window opens.
    Tween::Delay(this, 1.0f, [this] { InitBannerBg(); }).SetUpdate(true);
    // Hiding the strip once is enough, because the delayed InitBannerBg above only sets its height
    // and does not show it again.
    const GameController* game = GameController::InstanceOrNull();
    if (game && (game->isNewView || game->newViewType != GameController::NewViewType::None))
        Show(bannerBg, false);
}

void CommonUI::OnDestroy() {
    // The tweens' callbacks capture this component, so they have to end with it.
    Tween::KillAll(this);
}

// Counters -------------------------------------------------------------------------------

void CommonUI::ShowCurrency() {
    Show(coinGmo, true);
    Show(diamondGmo, true);
}

void CommonUI::HideCurrency() {
    Show(coinGmo, false);
    Show(diamondGmo, false);
}

void CommonUI::UpdateCoin(float count) {
    SetLabelText(coinCount.Get(), StringTool::GetSimplifyNum(count));
}

void CommonUI::UpdateDiamond(float count) {
    SetLabelText(diamondCount.Get(), StringTool::GetSimplifyNum(count));
}

// Flying rewards -------------------------------------------------------------------------

void CommonUI::ShowCoinAnima(Vec3 startPos) {
    DiamondAnima* anima = coinAnima.Get();
    GameObject* target = coinGmo.Get();
    if (anima && target) anima->ShowAnima(startPos, target->transform().position());
}

void CommonUI::ShowDiamondAnima(Vec3 startPos) {
    DiamondAnima* anima = diamondAnima.Get();
    GameObject* target = diamondItem.Get();
    if (anima && target) anima->ShowAnima(startPos, target->transform().position());
}

void CommonUI::StopCoinAnima() {
    if (DiamondAnima* anima = coinAnima.Get()) anima->StopAllAnima();
}

void CommonUI::StopDiamondAnima() {
    if (DiamondAnima* anima = diamondAnima.Get()) anima->StopAllAnima();
}

// There is one slot per event: a new listener replaces the last one, and the matching Remove call
// clears whichever is set. Without the animation object the listener is dropped.
void CommonUI::AddListenerCoinAnima(std::function<void()> listener) {
    if (DiamondAnima* anima = coinAnima.Get()) anima->onFinish = std::move(listener);
}
void CommonUI::RemoveListenerCoinAnima() {
    if (DiamondAnima* anima = coinAnima.Get()) anima->onFinish = nullptr;
}
void CommonUI::AddListenerCoinAnimaPart(std::function<void(float)> listener) {
    if (DiamondAnima* anima = coinAnima.Get()) anima->onFinishPart = std::move(listener);
}
void CommonUI::RemoveListenerCoinAnimaPart() {
    if (DiamondAnima* anima = coinAnima.Get()) anima->onFinishPart = nullptr;
}
void CommonUI::AddListenerDiamondAnima(std::function<void()> listener) {
    if (DiamondAnima* anima = diamondAnima.Get()) anima->onFinish = std::move(listener);
}
void CommonUI::RemoveListenerDiamondAnima() {
    if (DiamondAnima* anima = diamondAnima.Get()) anima->onFinish = nullptr;
}
void CommonUI::AddListenerDiamondAnimaPart(std::function<void(float)> listener) {
    if (DiamondAnima* anima = diamondAnima.Get()) anima->onFinishPart = std::move(listener);
}
void CommonUI::RemoveListenerDiamondAnimaPart() {
    if (DiamondAnima* anima = diamondAnima.Get()) anima->onFinishPart = nullptr;
}

// Transitions ----------------------------------------------------------------------------

void CommonUI::SetMaterials(const char* property, float value) {
    if (transBgMat01) transBgMat01->SetFloat(property, value);
    if (transBgMat02) transBgMat02->SetFloat(property, value);
}

void CommonUI::PrepareStyle2() {
    // Each background draws the frost picture through its own threshold material.
    auto take = [](const WeakRef<GameObject>& bg, uint32_t seed,
                   std::shared_ptr<engine::Material>& mat) {
        GameObject* go = bg.Get();
        auto* tex = go ? go->GetComponent<engine::UIThresholdTexture>() : nullptr;
        if (!tex) return;
        if (!tex->texture()) tex->SetTexture(FrostPattern::Make(256, seed));
        // A material set beforehand goes onto the widget, otherwise the widget's own is taken.
        // Either way transBgMat01 and transBgMat02 name the materials the tweens have to change.
        if (mat)
            tex->SetMaterial(mat);
        else
            mat = tex->material();
    };
    take(transBg01, 11, transBgMat01);
    take(transBg02, 29, transBgMat02);
    SetMaterials(ThresholdProperty, 1);
    SetMaterials(AlphaProperty, 1);
    Show(newTransItem, false);
    Show(unfreezeEffect, false);
    Show(transMask, false);
}

void CommonUI::PrepareStyle1() {
    Show(transBg, false);
    Show(transMask, false);
    if (GameObject* bg = transBg.Get()) {
        // The rest position has to be read before the background is moved up, as both slides of
        // this style are measured from it.
        transBgRest_ = bg->transform().localPosition();
        bg->transform().SetLocalPosition(transBgRest_ + Vec3(0, SlideHeight, 0));
        SetWidgetAlpha(bg, 0.8f);
    }
    // An effect already in the scene is kept. A loaded one goes beside the background, or under
    // this component when there is no background, and waits inactive.
    if (!transEffect) {
        if (GameObject* tmpl = Resources::Load(TransEffectPath)) {
            Transform* parent = transBg ? transBg->transform().parent() : &transform();
            transEffect = world().Instantiate(tmpl, parent);
            if (transEffect) transEffect->SetActive(false);
        }
    }
}

void CommonUI::PrepareStyle0() {
    Show(transMask, false);
    GameObject* item = transItem1.Get();
    GameObject* group1 = transGroup1.Get();
    GameObject* group2 = transGroup2.Get();
    if (item && group1 && group2) {
        // The item itself is the first of group 1; the rest are copies.
        item->transform().SetParent(&group1->transform(), false);
        for (int i = 1; i < GroupItemCount; ++i) world().Instantiate(item, &group1->transform());
        for (int i = 0; i < GroupItemCount; ++i) world().Instantiate(item, &group2->transform());
    }
    if (group1) group1->transform().SetLocalPosition(transMoveTo1);
    if (group2) group2->transform().SetLocalPosition(transMoveTo2);
    if (GameObject* parent = transGroupParent.Get()) {
        // Wider screens than 9:16 get wider groups, so the cover leaves no gap.
        const float stretch =
            static_cast<float>(Screen::width()) / (static_cast<float>(Screen::height()) * 0.5625f);
        // Measured against 9:16: 1080 by 1920 gives a stretch of 1, and 1536 by 2048 gives 1536 /
        // 1152, about 1.33. It multiplies the present scale, so a second run would stretch the
        // groups again.
        Vec3 scale = parent->transform().localScale();
        scale.x *= stretch;
        parent->transform().SetLocalScale(scale);
    }
}

void CommonUI::DoTransAnimation(Callback _callback, Callback _onComplete, bool isShowAd) {
    callback = std::move(_callback);
    onComplete = std::move(_onComplete);
    AdsController* ads = AdsController::InstanceOrNull();
    // The banner stays hidden for the whole transition and comes back when it ends (the
    // styles keep the callbacks they start with, so the end is extended first).
    if (ads) {
        Callback finish = std::move(onComplete);
        // The caller's end runs before the banner returns. The manager is looked up again at that
        // point, since it may have gone while the transition ran.
        onComplete = [finish = std::move(finish)] {
            if (finish) finish();
            if (AdsController* a = AdsController::InstanceOrNull()) a->ShowBanner();
        };
    }
    // Hidden before the start: a transition without its pictures ends at once.
    if (ads) ads->HideBanner();
    // An interstitial that shows starts the transition itself half a second later.
    if (isShowAd && ads) ads->ShowFullScreedAd();
    // IsShowInterstitial is asked after the request, so that the answer covers the one just asked
    // for. In every other case, such as no manager or no interstitial, the transition starts here.
    if (!(isShowAd && ads && ads->IsShowInterstitial())) DoTransAnimationMethod();
}

void CommonUI::DoTransAnimationMethod() {
    switch (TransStyle()) {
        case 2:
            StartStyle2();
            break;
        case 1:
            StartStyle1();
            break;
        default:
            StartStyle0();
            break;
    }
}

void CommonUI::Covered(const Callback& cb) {
    if (cb) cb();
}

void CommonUI::Finished(const Callback& cb) {
    // Cleared before the callback runs, because the guard in the Start methods would refuse a new
    // transition asked for from inside it.
    isPlayTransMove = false;
    Show(transMask, false);
    if (cb) cb();
}

void CommonUI::StartStyle2() {
    if (isPlayTransMove) return;
    Show(transMask, true);
    isPlayTransMove = true;
    Show(newTransItem, true);
    // The last run ended with threshold and alpha at 0. Without this reset the backgrounds would
    // freeze over unseen.
    SetMaterials(ThresholdProperty, 1);
    SetMaterials(AlphaProperty, 1);
    Show(transBg01, true);
    Show(transBg02, true);
    Show(snowEffect01, false);
    Show(snowEffect01, true);
    Show(unfreezeEffect, false);
    // This transition keeps the callbacks it started with, whatever comes meanwhile.
    const Callback covered = callback;
    const Callback finished = onComplete;
    const AnimaData2 d = animaData2;
    std::shared_ptr<engine::Material> mat1 = transBgMat01;
    std::shared_ptr<engine::Material> mat2 = transBgMat02;
    auto setter = [](std::shared_ptr<engine::Material> mat, const char* property) {
        return [mat, property](float v) {
            if (mat) mat->SetFloat(property, v);
        };
    };
    transTweens_.clear();
    // With the default timings the first layer closes from 0.5 s to 2.5 s and the second from 1 s
    // to 3 s, so the end of the second marks the screen as covered. All steps of this style are
    // unscaled and go on during a pause.
    transTweens_.push_back(Tween::Float(this, 1, 0, d.bgMoveDura, setter(mat1, ThresholdProperty))
                               .SetDelay(d.bgMoveDelay)
                               .SetEase(Ease::OutSine)
                               .SetUpdate(true));
    transTweens_.push_back(
        Tween::Float(this, 1, 0, d.bgMoveDura, setter(mat2, ThresholdProperty))
            .SetDelay(d.bgMoveDelay + d.bg2MoveDelay)
            .SetEase(Ease::OutSine)
            .SetUpdate(true)
            .OnComplete([this, covered, finished, d, mat1, mat2, setter] {
                SetMaterials(ThresholdProperty, 0);
                Show(snowEffect01, false);
                Covered(covered);
                // The cover stays shut for 0.1 s after the callback; by default the melting starts
                // another 0.5 + 0.11 = 0.61 s later.
                Tween::Delay(this, 0.1f, [this, finished, d, mat1, mat2, setter] {
                    // Picks which of the two timers below calls Finished, so that it runs once per
                    // transition. The bare durations are compared: by default 1 against 1.2, which
                    // leaves it to the effect's timer.
                    const bool alphaFinishes = d.unfreezeTime > d.unfreezeEffectTime;
                    const float alphaDelay = d.waitTimeAfterUnfreezeEffect + 0.11f;
                    Tween::Float(this, 1, 0, d.unfreezeTime, setter(mat1, AlphaProperty))
                        .SetDelay(alphaDelay)
                        .SetEase(Ease::OutSine)
                        .SetUpdate(true);
                    Tween::Float(this, 1, 0, d.unfreezeTime, setter(mat2, AlphaProperty))
                        .SetDelay(alphaDelay)
                        .SetEase(Ease::OutSine)
                        .SetUpdate(true)
                        .OnComplete([this, finished, alphaFinishes] {
                            Show(transMask, false);
                            Show(transBg01, false);
                            Show(transBg02, false);
                            if (alphaFinishes) {
                                Show(newTransItem, false);
                                Finished(finished);
                            }
                        });
                    Show(unfreezeEffect, true);
                    Tween::Delay(this, d.unfreezeEffectTime, [this, finished, alphaFinishes] {
                        Show(unfreezeEffect, false);
                        if (!alphaFinishes) {
                            Show(newTransItem, false);
                            Finished(finished);
                        }
                    }).SetUpdate(true);
                }).SetUpdate(true);
            }));
}

void CommonUI::StartStyle1() {
    if (isPlayTransMove) return;
    GameObject* bg = transBg.Get();
    if (bg) {
        bg->transform().SetLocalPosition(transBgRest_ + Vec3(0, SlideHeight, 0));
        SetWidgetAlpha(bg, 0.3f);
    }
    isPlayTransMove = true;
    Show(transEffect, true);
    Show(transBg, true);
    const Callback covered = callback;
    const Callback finished = onComplete;
    const AnimaData d = animaData;
    if (bg) {
        Tween::LocalMove(&bg->transform(), transBgRest_, d.bgMoveDura)
            .SetOwner(this)
            .SetEase(Ease::OutSine)
            .SetUpdate(true);
        Tween::Float(this, 0.3f, 1, d.bgMoveDura, [this](float a) {
            SetWidgetAlpha(transBg.Get(), a);
        }).SetUpdate(true);
    }
    // With the defaults the slide in takes 0.35 s and the hold 6 s: the covered callback runs at
    // 6.35 s, the slide back starts at 6.55 s and the transition ends at about 6.9 s.
    Tween::Delay(this, d.holdTime + d.bgMoveDura, [this, covered] {
        Covered(covered);
    }).SetUpdate(true);
    Tween::Delay(this, d.holdTime + d.bgMoveDura + 0.2f, [this, finished, d] {
        // Looked up again, as the background may have gone during the hold; the transition then
        // ends at once instead of sliding.
        GameObject* slid = transBg.Get();
        auto end = [this, finished] {
            Finished(finished);
            Show(transEffect, false);
            Show(transBg, false);
        };
        if (!slid) return end();
        // No SetUpdate here: the slide back runs in game time, so under a pause it waits and
        // Finished waits with it.
        Tween::LocalMove(&slid->transform(), transBgRest_ + Vec3(0, SlideHeight, 0), d.bgMoveDura)
            .SetOwner(this)
            .OnComplete(end);
        Tween::Float(this, GetWidgetAlpha(slid), 0.8f, d.bgMoveDura,
                     [this](float a) { SetWidgetAlpha(transBg.Get(), a); });
    }).SetUpdate(true);
}

void CommonUI::StartStyle0() {
    if (isPlayTransMove) return;
    Show(transMask, true);
    isPlayTransMove = true;
    GameObject* group1 = transGroup1.Get();
    GameObject* group2 = transGroup2.Get();
    // With a group absent nothing can cover the screen, so both callbacks run at once in their
    // usual order. Finished also takes down the mask and flag set above.
    if (!group1 || !group2) {
        Covered(callback);
        Finished(onComplete);
        return;
    }
    // This style reads the stored callbacks when it reaches them, so a request made while
    // it runs replaces them.
    Tween::LocalMove(&group1->transform(), Vec3(0, 0, 0), GroupMoveTime)
        .SetOwner(this)
        .SetEase(Ease::OutQuad)
        .SetUpdate(true)
        .OnComplete([this] {
            // Only group 1 carries the callbacks, so each runs once: covered at 0.85 s, finished
            // at 1.7 s. Group 2 moves at the same times without any.
            Covered(callback);
            if (GameObject* g1 = transGroup1.Get())
                Tween::LocalMove(&g1->transform(), transMoveTo1, GroupMoveTime)
                    .SetOwner(this)
                    .SetEase(Ease::InQuad)
                    .SetUpdate(true)
                    .OnComplete([this] { Finished(onComplete); });
        });
    Tween::LocalMove(&group2->transform(), Vec3(0, 0, 0), GroupMoveTime)
        .SetOwner(this)
        .SetEase(Ease::OutQuad)
        .SetUpdate(true)
        .OnComplete([this] {
            if (GameObject* g2 = transGroup2.Get())
                Tween::LocalMove(&g2->transform(), transMoveTo2, GroupMoveTime)
                    .SetOwner(this)
                    .SetEase(Ease::InQuad)
                    .SetUpdate(true);
        });
}

// Fade, gesture, banner ------------------------------------------------------------------

void CommonUI::DoFade(Callback callBackBetween, Callback callBackFinish) {
    GameObject* mask = fadeMask.Get();
    Show(fadeMask, true);
    SetWidgetAlpha(mask, 0);
    // A fade still under way is killed without finishing, and its callbacks that have not run yet
    // are dropped.
    fadeTween_.Kill();
    // Black comes in over 0.25 s, stays for 0.11 s and goes over 0.25 s, 0.61 s in all when
    // nothing pauses the game.
    fadeTween_ =
        Tween::Float(this, 0, 1, FadeTime, [this](float a) { SetWidgetAlpha(fadeMask.Get(), a); })
            .SetEase(Ease::InOutSine)
            .SetUpdate(true)
            .OnComplete([this, callBackBetween, callBackFinish] {
                SetWidgetAlpha(fadeMask.Get(), 1);
                if (callBackBetween) callBackBetween();
                // The way back runs in game time: under a pause it waits.
                fadeTween_ = Tween::Float(this, 1, 0, FadeTime,
                                          [this](float a) { SetWidgetAlpha(fadeMask.Get(), a); })
                                 .SetDelay(FadeHold)
                                 .SetEase(Ease::InOutSine)
                                 .OnComplete([this, callBackFinish] {
                                     // Hidden before the callback, so that a new fade started from
                                     // it keeps its mask.
                                     Show(fadeMask, false);
                                     if (callBackFinish) callBackFinish();
                                 });
            });
}

void CommonUI::ShowGesture() {
    // A swing from an earlier call has to stop first, or two tweens would move the same finger.
    gestureTween_.Kill();
    Show(gestureGmo, true);
    GameObject* finger = gesture.Get();
    if (!finger) return;
    Vec3 p = finger->transform().localPosition();
    // Starting at the left end makes the first swing cover the full way, from -195 to 195 by
    // default in 1 s, before it turns back.
    p.x = -gestureRangeX;
    finger->transform().SetLocalPosition(p);
    // Unscaled: the hint keeps swinging behind the pause dialog.
    gestureTween_ = Tween::LocalMoveX(&finger->transform(), gestureRangeX, 1)
                        .SetOwner(this)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .SetEase(Ease::InOutSine)
                        .SetUpdate(true);
}

void CommonUI::HideGesture() {
    // The swing itself is not killed here; the next ShowGesture replaces it, and OnDestroy ends
    // it.
    Show(gestureGmo, false);
}

float CommonUI::BannerBgHeight(float dpi, float bottomInsetPixels, float screenHeight) {
    if (screenHeight <= 0) return 0;
    // Density scales the 55 points to pixels, then the sum with the inset is rounded down to a
    // whole pixel: 160 dpi without an inset gives 55.
    const float pixels = std::floor(dpi / kReferenceDpi * kBannerPoints + bottomInsetPixels);
    // Pixels become UI units on a screen 1280 units high, doubled: 55 pixels give 110 on a 1280
    // pixel screen and about 73.3 on a 1920 pixel one.
    return 2 * pixels * 1280 / screenHeight;
}

void CommonUI::InitBannerBg() {
    bannerHeight_ = BannerBgHeight(kReferenceDpi, 0, static_cast<float>(Screen::height()));
    SetWidgetHeight(bannerBg.Get(), bannerHeight_);
}

float CommonUI::GetBannerHeight() const {
    // Takes back the doubling in BannerBgHeight: 110 gives 55. Before the first InitBannerBg it is
    // 0.
    return bannerHeight_ / 2;
}

}  // namespace game
