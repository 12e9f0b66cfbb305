#pragma once
#include <array>

#include "game/economy/UpgradeManager.h"
#include "game/screens/BaseUI.h"
#include "game/screens/FloatCurve.h"

namespace game {

class UpgradeItem;
class FitMainUI;

// The menu between runs. It stands over the course while the rider waits at the start
// (the run starts with a touch on the course, not from a button here): the level, the
// currency bars, the three upgrade buttons and the way to the shop, the map and the
// quit dialog. It runs the purchase of upgrades.
class MainUI : public BaseUI {
public:
    WeakRef<UpgradeItem> upgradeCoin, upgradeFlipBoost, upgradeSpeed, guideUpgradeSpeed;
    WeakRef<GameObject> soundSprite, levelLabel, levelProgress;
    WeakRef<GameObject> upgradeGuideItem, guideMask, guideMaskSprite;
    WeakRef<GameObject> soundBtn, shopBtn, levelItem, testItem, testItem_value;
    WeakRef<GameObject> endlessBtn, endlessBtnDisable, endlessBtnEnable, endlessLabel;
    WeakRef<GameObject> dailyMissionBtn, dailyMissionTip, dailyMissionLabel;
    WeakRef<GameObject> mapBtn, mapBtnLabel;
    WeakRef<GameObject> tip;  // the badge on the shop button
    WeakRef<GameObject> shopUnlockProgress;
    WeakRef<GameObject> collectSceneItem;
    WeakRef<FitMainUI> fitMainUI;
    FloatCurve upgradeBtnAC = FloatCurve::Linear();
    WeakRef<GameObject> upgradeEffect;

    std::array<float, 4> levelProgressFillAmount{0, 0.186f, 0.446f, 0.693f};
    bool isInitItem = false;
    bool isPlayCloseTween = true;
    bool isGuideUpgradeSpeed = false;
    bool isEndlessTime = false;
    bool isMissionTime = false;

    static constexpr float TweenTime = 0.5f;
    static constexpr float SkipTime = 1.5f;

    void Awake() override;
    void Update() override;
    void OnActive() override;
    void OnInactive() override;
    void OnFreeze() override;
    void OnUnFreeze() override;
    void OnDestroy() override;
    void PlayStartTween() override;
    void FinishStartTween() override;

    // Fills the three upgrade buttons and keeps exactly one of them open.
    void UpdateUpgradeItems();
    void ClickUpgradeBtn(UpgradeItem* item);
    void ClickUpgradeCoin();
    void ClickUpgradeFlipBoost();
    void ClickUpgradeSpeed();
    void ClickSoundBtn();
    void ClickShopBtn();
    void ClickMapBtn();
    void ClickEndlessBtn();
    void FinishCoinUpgradeAd();
    void FinishFlipBoostUpgradeAd();
    void FinishSpeedUpgradeAd();
    void SkipUpgradeAd();
    void Upgrade(UpgradeItemType type);

    // The share of the level bar filled at level `level`.
    float LevelFill(int level) const;

private:
    void RefreshSound();
    void RefreshShopTip();
    void PlayCloseTween();
    void RemoveListeners();
    UpgradeItem* ItemOf(UpgradeItemType type) const;
    WeakRef<UpgradeItem> pressed_;
    // Rest positions of the animated buttons: sound, shop, level, tuning panel, missions,
    // map, endless; each flies in from its offset.
    static constexpr int kAnimated = 7;
    std::array<WeakRef<GameObject>*, kAnimated> Animated();
    std::array<Vec3, kAnimated> restPos_{};
    static constexpr std::array<Vec3, kAnimated> kOffsets{
        Vec3(-100, 0, 0), Vec3(-150, 0, 0), Vec3(0, 100, 0), Vec3(-250, 0, 0),
        Vec3(-150, 0, 0), Vec3(-150, 0, 0), Vec3(-150, 0, 0)};
};

}  // namespace game
