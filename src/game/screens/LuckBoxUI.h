#pragma once
#include "game/screens/BaseUI.h"

namespace game {

// The luck box after a finished level: a closed box the player opens with a video (or
// for free under the level manager's switch). It holds a helmet not yet owned or a few
// diamonds; collecting, or declining, leads to the success screen.
class LuckBoxUI : public BaseUI {
public:
    // The box; its first child is the lid, which swings open. Its parent is the holder
    // that grows in when the screen opens.
    WeakRef<GameObject> boxAnimator;
    WeakRef<GameObject> getCoinTip, getCoinUILabel;
    WeakRef<GameObject> helmetSprite;
    WeakRef<GameObject> adBtn, adLoadItem, noThanksBtn, openBtn, getBtn;
    WeakRef<GameObject> rewardEffect;
    WeakRef<GameObject> tittle;

    bool isVideoADReady = false;
    int rewardHelmetId = -1;
    int rewardCount = 0;
    bool isHelmet = false;
    Vec3 boxCapPos{0, 0, 0};
    Quat boxCapRot{1, 0, 0, 0};
    WeakRef<GameObject> boxCap;
    bool isRecordFlurry = false;

    void Awake() override;
    void Update() override;
    void OnActive() override;
    void OnInactive() override;
    void OnDestroy() override;
    void PlayStartTween() override;
    void FinishStartTween() override;

    void ShowNoThanksBtn();
    void ShowRandomReward();
    void CheckAd();
    void SkipAd();
    void FinishAd();
    void RecordFlurry();
    void ClickAdBtn();
    void ClickOpenBtn();
    void ClickNoThanksBtn();
    void ClickGetBtn();
    void ShowReward();
    void ShowRewardEffect();
    void OpenSuccessUI();
    void FinishDiamondAnimaPart(float progress);
    void FinishDiamondAnima();

    // The box is open and its prize is on show.
    bool IsRewardShown() const { return rewardShown_; }

private:
    void RemoveListeners();
    bool AlwaysNoAd() const;
    Vec3 adBtnPos_{0, 0, 0}, noThanksBtnPos_{0, 0, 0}, tittlePos_{0, 0, 0};
    bool rewardShown_ = false;
    bool opened_ = false;
};

}  // namespace game
