#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

// The upgrade tracks; the numbers are the `type` keys of the Upgrade table.
enum class UpgradeItemType { Coin = 0, FlipBoost = 1, PlayerSpeed = 2 };

// The three upgrade tracks (coin gain, flip boost, player speed) and the ad-upgrade
// offer: a free step on one track for a rewarded video, raised after ten counted events
// (level completions and steps bought on other tracks) and withdrawn after three level
// completions, when taken, or when a button asks while no video is ready.
//
// Steps start at 1 and only grow; each step's coin price grows by the track's price, so
// the first step is free. The flip-boost and speed effects stop growing at the track's
// maxStep, the coin gain never does. Every change is saved at once.
class UpgradeManager : public MSingleton<UpgradeManager> {
public:
    // Saved as an int: the track on offer is its type + 1.
    enum class AdUpgradeState { none = 0, coin = 1, flipboost = 2, playerSpeed = 3 };

    // One track's numbers from the table, and its step.
    struct UpgradeData {
        int price = 200;
        int boost = 100;  // effect at step 1, in hundredths
        int boostMultiplier = 10;
        int step = 1;
        int maxStep = 0;

        UpgradeData() = default;
        UpgradeData(int _price, int _boost, int _boostMultiplier, int _maxStep)
            : price(_price), boost(_boost), boostMultiplier(_boostMultiplier), maxStep(_maxStep) {}
        int GetPrice() const { return price; }
        int GetBoost() const { return boost; }
        int GetBoostMultiplier() const { return boostMultiplier; }
        int GetMaxStep() const { return maxStep; }
    };

    UpgradeData coinSetting;
    UpgradeData flipSetting;
    UpgradeData speedSetting;
    bool isInit = false;           // when set, Init leaves everything as it is
    int upgradeDiamondCount = 30;  // diamond price of one step on any track

    void Awake() override;
    void Init();

    int GetCoinStep() const { return coinSetting.step; }
    int GetFlipBoostStep() const { return flipSetting.step; }
    int GetSpeedStep() const { return speedSetting.step; }
    // Coin price of the next step (0 at step 1).
    float GetCurrCoinPrice() const;
    float GetCurrFlipBoostPrice() const;
    float GetCurrSpeedPrice() const;
    // The percentages the buttons show ("{0}%").
    float GetCoinPercent() const;
    float GetFlipPercent() const;
    float GetSpeedPercent() const;
    // Effects the race reads.
    float GetCurrBoostCoin() const;   // multiplier of every coin picked up
    float GetCurrBoostFlip() const;   // factor of the perfect-landing boost
    float GetCurrBoostTime() const;   // factor of that boost's fade-out (1..2)
    float GetCurrBoostSpeed() const;  // the player's regular speed on the speed track
    int UpgradeDiamondCount() const { return upgradeDiamondCount; }
    int GetDiamondCount(UpgradeItemType type) const;

    // One step more on a track: saved, reported, and the speed track re-reads the
    // player's speed.
    void UpgradeCoinStep();
    void UpgradeFlipStep();
    void UpgradeSpeedStep();

    // The ad-upgrade offer.
    AdUpgradeState GetCurrAdUpgradeState() const { return adUpgradeState; }
    // Whether a button shows the video state now; withdraws the offer when no video is
    // ready (see the class comment).
    bool ShowAdBtn();
    void AddAppearTimes();
    void AddDisappearTimes();
    void ResetAppearTimes();
    void TempPassAdState();
    void FinishUpgradeAd();
    bool IsADUpgradeAppear() const { return upgradeAppearTimes > 9; }
    bool IsADUpgradeDisappear() const { return upgradeDisapearTimes > 2; }
    int GetAppearTimes() const { return upgradeAppearTimes; }
    int GetDisappearTimes() const { return upgradeDisapearTimes; }

    // What the main menu calls after the step change of `type`: the offer's step was
    // taken (FinishUpgradeAd) or the step counts toward the next offer (AddAppearTimes).
    void AfterStepChange(UpgradeItemType type);
    // The offer state that stands for `type`.
    static AdUpgradeState OfferStateOf(UpgradeItemType type);

private:
    void SaveOffer();

    int upgradeAppearTimes = 0;
    int upgradeDisapearTimes = 0;
    AdUpgradeState adUpgradeState = AdUpgradeState::none;
};

}  // namespace game
