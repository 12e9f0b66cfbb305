#pragma once
#include "game/screens/BaseUI.h"

namespace game {

// The screen after the finish line: the rank, the coins picked up in the run, and three
// times as many for watching a video. It leads on to the collection screen, or straight
// to a restart after the tutorial level.
class SuccessUI : public BaseUI {
public:
    WeakRef<GameObject> adBtn;                    // the video button
    WeakRef<GameObject> adLoadBtn;                // the not-ready cover over it
    WeakRef<GameObject> getBtn;                   // the plain collect button
    WeakRef<GameObject> firstItem, notFirstItem;  // the panels of a win and of a lower rank
    WeakRef<GameObject> firstTip, notFirstTip;
    WeakRef<GameObject> rankLabel, rankLabel1;
    WeakRef<GameObject> getDiamondItem;     // the reward panel
    WeakRef<GameObject> diamond;            // where the coins fly from
    WeakRef<GameObject> diamondCountLabel;  // "+" and the plain reward
    WeakRef<GameObject> adCoinLabel;        // "+" and the video reward
    WeakRef<GameObject> coinEffect;

    int coinCount = 20;
    int adCoinCount = 60;
    bool isReady = false;
    bool isWatchAd = false;
    bool isWin = false;
    bool isRecordFlurry = false;
    WeakRef<GameObject> currObj;  // the shown panel
    int rank = 1;

    static constexpr float PopTime = 0.35f;
    static constexpr float ShowGetBtnDelay = 2.0f;
    static constexpr float SkipTime = 1.0f;
    static constexpr float CloseAfterVideo = 2.5f;

    void Awake() override;
    void Update() override;
    void OnActive() override;
    void OnInactive() override;
    void OnDestroy() override;
    void PlayStartTween() override;

    void InitVideAd();
    void CheckVideoReady();
    void ClickAdBtn();
    void SkipAd();
    // The video was watched ("Messenger_Success_GetMoreDiamond").
    void GetMoreDiamond();
    void ClickGetBtn();
    void ShowGetBtn();
    void FinishCoinAnimaPart(float progress);
    void FinishCoinAnima();
    void Close();

private:
    void RemoveListeners();
    void RecordFlurry();
    int paid_ = 0;  // the amount this opening paid out
    bool closed_ = false;
};

}  // namespace game
