#pragma once
#include "engine/tween/TweenHandle.h"
#include "game/screens/BaseUI.h"

namespace game {

// The screen after a fall for good: how far the rider came, one revive per level for a
// video, or the run's coins and on to the collection screen.
class FailUI : public BaseUI {
public:
    WeakRef<GameObject> tittleItem;
    WeakRef<GameObject> collectBtn;
    WeakRef<GameObject> reviveBtn;
    WeakRef<GameObject> getCoinItem;  // the coin reward panel
    WeakRef<GameObject> coinLabel;
    WeakRef<GameObject> coinItem;  // where the coins fly from
    WeakRef<GameObject> sliderItem;
    WeakRef<GameObject> uiSlider;  // the distance reached, as a bar
    WeakRef<GameObject> percentLabel;
    WeakRef<GameObject> adLoadItem;  // the not-ready cover over the revive button
    WeakRef<GameObject> currLevel, nextLevel;
    WeakRef<GameObject> desc;
    WeakRef<GameObject> maskCollider;  // full-screen touch blocker

    int coinCount = 0;
    float progress = 0;
    int percent = 1;
    bool isAdReady = false;
    bool isRecordFlurry = false;
    bool isRevive = false;
    engine::TweenHandle showCollectBtnTween;

    static constexpr float PopTime = 0.35f;
    static constexpr float BarTime = 1.5f;
    static constexpr float SkipTime = 1.5f;

    void Awake() override;
    void Update() override;
    void OnActive() override;
    void OnInactive() override;
    void OnDestroy() override;
    void PlayStartTween() override;

    void InitVideoAd();
    void CheckVideoReady();
    void ClickReviveBtn();
    void SkipVideoAd();
    // The revive video was watched ("Messenger_FinishVideoAd_Revive").
    void FinishVideoAd();
    // Any touch on the course after a revive ("Messenger_OnPointerDown").
    void OnPointerDown();
    void ClickCollectBtn();
    void ShowReviveBtn();
    void ShowCollectBtn();
    void FinishCoinAnimaPart(float progress);
    void FinishCoinAnima();
    void GoOn();
    void DestroyFallen();

    // The share of the course a rider at `z` has come (0..1) and its percent (1..99).
    static float ProgressOf(float z, float levelLength);
    static int PercentOf(float progress);

private:
    void RemoveListeners();
    void RecordFlurry();
    bool reviveUsed_ = false;  // the level's revive was spent before this opening
    WeakRef<GameObject> fallen_;
};

}  // namespace game
