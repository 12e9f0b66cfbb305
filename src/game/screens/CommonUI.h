#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/tween/TweenHandle.h"
#include "game/foundation/MSingleton.h"

namespace game {

class DiamondAnima;
class DiamondAnimaPool;

// The overlay above every screen: the coin and diamond counters, the flying rewards that
// end on them, the full-screen transition that hides a change of screens, a short fade
// to black, the swiping-finger hint and the strip behind the host's banner. Screens reach
// it as UIManager::commonUI.
class CommonUI : public Component {
public:
    using Callback = std::function<void()>;

    struct AnimaData {  // the sliding transition
        float bgMoveDura = 0.35f;
        float holdTime = 6;
    };
    struct AnimaData2 {  // the freezing transition
        float bgMoveDelay = 0.5f;
        float bgMoveDura = 2;
        float bg2MoveDelay = 0.5f;
        float snowTime = 2.5f;
        float waitTimeAfterUnfreezeEffect = 0.5f;
        float unfreezeTime = 1;
        float unfreezeEffectTime = 1.2f;
    };

    // Counters.
    WeakRef<GameObject> coinGmo, diamondGmo, coinCount, diamondCount, diamondItem;
    // The gesture hint and the finger inside it.
    WeakRef<GameObject> gestureGmo, gesture;
    WeakRef<GameObject> fadeMask, bannerBg;
    WeakRef<DiamondAnima> coinAnima, diamondAnima;
    WeakRef<DiamondAnimaPool> diamondAnimaPool;

    float gestureRangeX = 195;
    bool isNewTrans2 = true;
    bool isNewTrans = true;
    bool isPlayTransMove = false;
    Callback callback, onComplete;
    AnimaData animaData;
    AnimaData2 animaData2;
    Vec3 transMoveTo1{-1050, 1050, 0};
    Vec3 transMoveTo2{1050, -1050, 0};

    // The input mask shown while a transition covers the screen.
    WeakRef<GameObject> transMask;
    // Style 2: two backgrounds that freeze over ("_Threshold" 1 clear .. 0 covered) and
    // melt away ("_Alpha"), a snow effect, a melting effect, and their root.
    WeakRef<GameObject> transBg01, transBg02, snowEffect01, unfreezeEffect, newTransItem;
    std::shared_ptr<engine::Material> transBgMat01, transBgMat02;
    // Style 1: a background that slides in from above, with an effect beside it.
    WeakRef<GameObject> transBg, transEffect;
    // Style 0: two groups of copies of one item that meet in the middle.
    WeakRef<GameObject> transGroup1, transGroup2, transItem1, transGroupParent;

    static constexpr const char* ThresholdProperty = "_Threshold";
    static constexpr const char* AlphaProperty = "_Alpha";
    static constexpr const char* TransEffectPath = "3.Effect/EFF_ChaPing";
    static constexpr float SlideHeight = 1400;
    static constexpr int GroupItemCount = 8;
    static constexpr float GroupMoveTime = 0.85f;
    static constexpr float FadeTime = 0.25f;
    static constexpr float FadeHold = 0.11f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowCurrency();
    void HideCurrency();
    void UpdateCoin(float count);
    void UpdateDiamond(float count);
    void ShowCoinAnima(Vec3 startPos);
    void ShowDiamondAnima(Vec3 startPos);
    void StopCoinAnima();
    void StopDiamondAnima();
    void AddListenerCoinAnima(std::function<void()> listener);
    void RemoveListenerCoinAnima();
    void AddListenerCoinAnimaPart(std::function<void(float)> listener);
    void RemoveListenerCoinAnimaPart();
    void AddListenerDiamondAnima(std::function<void()> listener);
    void RemoveListenerDiamondAnima();
    void AddListenerDiamondAnimaPart(std::function<void(float)> listener);
    void RemoveListenerDiamondAnimaPart();

    // A change of screens behind a cover: `_callback` runs once the screen is hidden,
    // `_onComplete` when the cover is gone. With `isShowAd` an interstitial may come first.
    void DoTransAnimation(Callback _callback, Callback _onComplete, bool isShowAd);
    void DoTransAnimationMethod();
    // Black over the screen and back: `callBackBetween` runs under the black.
    void DoFade(Callback callBackBetween, Callback callBackFinish);
    void ShowGesture();
    void HideGesture();
    void InitBannerBg();
    float GetBannerHeight() const;

    // The style in force: 2, 1 or 0.
    int TransStyle() const { return isNewTrans2 ? 2 : (isNewTrans ? 1 : 0); }
    // The banner strip's height in UI units for a screen `screenHeight` pixels high.
    static float BannerBgHeight(float dpi, float bottomInsetPixels, float screenHeight);

private:
    void PrepareStyle2();
    void PrepareStyle1();
    void PrepareStyle0();
    void StartStyle2();
    void StartStyle1();
    void StartStyle0();
    void Covered(const Callback& cb);
    void Finished(const Callback& cb);
    void SetMaterials(const char* property, float value);
    static void Show(const WeakRef<GameObject>& go, bool show);

    engine::TweenHandle gestureTween_;
    engine::TweenHandle fadeTween_;
    std::vector<engine::TweenHandle> transTweens_;
    Vec3 transBgRest_{0, 0, 0};
    float bannerHeight_ = 0;
};

}  // namespace game
