#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

// The three upgrade tracks.
enum class UpgradeItemType { Coin = 0, FlipBoost = 1, PlayerSpeed = 2 };

// The upgrade tracks. For now the factors the riders read at the first step of each
// track, and the steps the menu buys (kept in memory only, priced 200 a step).
class UpgradeManager : public MSingleton<UpgradeManager> {
public:
    enum class AdUpgradeState { none = 0, coin = 1, flipboost = 2, playerSpeed = 3 };

    float GetCurrBoostFlip() const { return 1.0f; }
    float GetCurrBoostTime() const { return 1.0f; }
    float GetCurrBoostCoin() const { return coinFactor; }
    float coinFactor = 1.0f;  // the coin track's factor (first step: 1)

    int coinStep = 1, flipStep = 1, speedStep = 1;
    AdUpgradeState adUpgradeState = AdUpgradeState::none;
    int upgradeDiamondCount = 30;

    int GetCoinStep() const { return coinStep; }
    int GetFlipBoostStep() const { return flipStep; }
    int GetSpeedStep() const { return speedStep; }
    float GetCurrCoinPrice() const { return 200.0f * static_cast<float>(coinStep - 1); }
    float GetCurrFlipBoostPrice() const { return 200.0f * static_cast<float>(flipStep - 1); }
    float GetCurrSpeedPrice() const { return 200.0f * static_cast<float>(speedStep - 1); }
    float GetCoinPercent() const { return 100.0f + 10.0f * static_cast<float>(coinStep - 1); }
    float GetFlipPercent() const { return 100.0f + 100.0f * static_cast<float>(flipStep - 1); }
    float GetSpeedPercent() const { return 100.0f + 100.0f * static_cast<float>(speedStep - 1); }
    int UpgradeDiamondCount() const { return upgradeDiamondCount; }
    void UpgradeCoinStep() { ++coinStep; }
    void UpgradeFlipStep() { ++flipStep; }
    void UpgradeSpeedStep() { ++speedStep; }
    AdUpgradeState GetCurrAdUpgradeState() const { return adUpgradeState; }
    bool ShowAdBtn() { return false; }
    void AddAppearTimes() {}
    void ResetAppearTimes() { adUpgradeState = AdUpgradeState::none; }
    void FinishUpgradeAd() { adUpgradeState = AdUpgradeState::none; }
};

}  // namespace game
