#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/tween/TweenHandle.h"
#include "game/foundation/EngineTypes.h"
#include "game/screens/BaseUI.h"

namespace engine {
class UIWidget;
}

namespace game {

// What one element of the in-run HUD shows. The HUD's rules animate these values (the
// tweens write straight into them); the view copies them onto the widgets of the HUD's
// prefab after every frame. Positions are HUD units: the 720 x 1280 portrait reference,
// origin at the screen centre, y up.
struct HudItem {
    bool active = true;
    float alpha = 1;
    Vec3 scale{1, 1, 1};
    Vec3 localPosition{0, 0, 0};
    Vec3 localEuler{0, 0, 0};
    float value = 0;     // fill of a progress bar
    std::string text;    // a label's text
    std::string sprite;  // a sprite's name in its atlas
    // The widget it shows on (empty: nothing to draw, the rules still run).
    WeakRef<engine::UIWidget> widget;
};

inline HudItem Hidden() {
    HudItem item;
    item.active = false;
    return item;
}

// The in-run HUD: the level progress, the player's rank, the flip bars and the
// perfect/awesome label of a landing, the "+n" coin tip that floats beside the rider,
// the three key slots with the taken key flying into its slot, and the tutorial tips.
// It listens to the race's messages only while it is open. The back key pauses from
// here, on an ordinary level in the middle of a race.
class GameUI : public BaseUI {
public:
    enum class GuideTipType { HoldToSki = 0, ReleaseFinger = 1, PressToFlip = 2 };

    // ---- progress
    HudItem levelProgress;  // bar; its thumb is `sliderItem`
    HudItem levelSliderItem, sliderItem, newViewSlider, newViewSliderItem;
    HudItem currLevel, nextLevel;  // labels
    // ---- rank
    HudItem rank;  // label
    HudItem rankItem, rankItemsParent;
    std::vector<HudItem> rankItems;  // sprites
    engine::TweenHandle rankItemTween;
    // ---- flips
    HudItem flipSlider01, flipSlider02;  // bars
    HudItem flipBoostTip;                // the perfect / awesome label
    HudItem flipBoostTip_x2;             // the "x2" beside it
    HudItem perfectTipSprite;
    std::string perfectSpriteName = "UI_perfect_wenzi";
    std::string awesomeSpriteName = "UI_awesome_wenzi";
    bool isStartFlipProgress = false;
    // ---- currency tip
    HudItem getCoinItem, getCoinLabel, collectCurrencyIcon;
    std::vector<engine::TweenHandle> getCoinItemTweenList;
    bool isShowGetCoinTween = false;
    Vec3 getCoinItemOffset{1, 1, 0};
    int collectCoinCount = 0;
    bool isDiamondCollect = false;
    // ---- keys
    HudItem keyItem;
    std::array<HudItem, 3> keys;
    HudItem keyEntity;  // the flying key
    Vec3 keyTargetEuler{0, 0, 0};
    Vec3 keyTargetScale{1, 1, 1};
    Vec3 keyAppearScale{1.6f, 1.6f, 1.6f};
    float keyTweenTime = 1;
    std::vector<engine::TweenHandle> getKeyTweenList;
    bool isLowKeyMaterial = false;  // the flying key is drawn with the plain material
    static constexpr const char* keyEnableSpriteName = "UI_PLAY_key01";
    static constexpr const char* keyDiableSpriteName = "UI_PLAY_key02";
    // Where each key slot sits, in HUD units (the view keeps them up to date).
    std::array<Vec3, 3> keySlotPositions{Vec3(-290, 470, 0), Vec3(-230, 470, 0),
                                         Vec3(-170, 470, 0)};
    // ---- tutorial
    // Hidden until the tutorial asks for them.
    HudItem guideMask = Hidden(), releaseGuideTip = Hidden(), pressGuideTip = Hidden();
    HudItem practiceLabel;
    bool isGestureShown = false;  // the overlay's hand gesture, as this HUD asked for it
    // ---- layout
    HudItem topWidget, centerWidget;
    HudItem perfectPositionY;  // a label whose text is a whole number: a vertical offset

    // The progress at which the back key no longer pauses: the finish is too close.
    static constexpr float NoPauseProgress = 0.99f;

    // Alpha of the flip bars while they show.
    static constexpr float FlipBarFade = 0.35f;
    static constexpr float CoinTipDelay = 0.5f;
    static constexpr float LevelSliderStartOffset = 85;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // Copies what the rules decided onto the widgets.
    void LateUpdate() override;

    // ---- screen operations
    void OnActive() override;
    void OnInactive() override;
    void OnFreeze() override;
    void OnUnFreeze() override;
    void PlayStartTween() override;
    void FinishStartTween() override;
    bool IsOpen() const { return uiState != UIState::inactive; }

    // ---- message handlers
    void UpdateRank();
    void StartFlip();
    void UpdateFlipBoost(int flipCount, float ratio);
    void OnPlayerLanded(bool isPerfect, int flipCount);
    void ShowFlipBoostTip(int flipCount);
    void GetCoin(int count);
    void GetDiamond(int count);
    void GetCoin_Flip(int count);
    void GetKey(Vec3 worldPos);

    // ---- currency tip and keys
    void ShowGetCoinItem();
    void ShowGetCoinItemTween();
    void InitCoinItem();
    void InitKey();

    // ---- tutorial tips (the tutorial calls these)
    void ShowGuideTip(GuideTipType type);
    void HideGuideTip(GuideTipType type);
    void ResetGuide();

    // Whether the back key may open the pause screen now.
    static bool CanPause();
    // The level progress the bar shows: 1 once finished, else z / level length.
    static float CurrentProgress();
    // Finds the widgets of the HUD's prefab by their paths and takes their layout as
    // the starting state; done once, before the screen first opens.
    void BindWidgets();
    // Writes every element onto its widget (done after every frame while open).
    void ApplyView();
    // A world point as the race camera shows it, in HUD units; false when behind.
    bool WorldToHud(Vec3 world, Vec3& hud) const;

private:
    bool isListening = false;
    bool isBound = false;
    int shownRank = 0;  // the rank the label's text was made for
    void AddListeners();
    void RemoveListeners();
    void KillFlipTipTweens();
    void ShowGesture(bool show);
    void StopKeyTweens();
    void ShowBoostLabel(HudItem& item);
    void KeepCoinTipBesidePlayer();
    float PerfectOffsetY() const;
    std::vector<engine::TweenHandle> flipTipTweens;
    std::vector<engine::TweenHandle> flipBarTweens;
};

}  // namespace game
