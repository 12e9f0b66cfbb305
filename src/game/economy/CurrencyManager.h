#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

// The player's coins, diamonds and keys, saved at once on every change, and two tallies
// that are never saved: the coins picked up in the current run (fractional, because the
// coin upgrade multiplies every pickup) and the coins earned in the current bonus level.
// Spending never goes below zero: a spend that would fails and changes nothing.
//
// Coins and diamonds are whole in play but kept and saved as 32-bit floats, so counts
// from 16,777,217 on are no longer exact.
class CurrencyManager : public MSingleton<CurrencyManager> {
public:
    // Designer test switches, applied in memory at start (saved with the next change).
    bool isAutoGetCoin = false;
    int getCoinCount = 100000;
    bool isAutoGetDiamond = false;
    int getDiamondCount = 100000;
    bool isAutoGetKey = true;  // every start holds three keys

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InitCurrencyCount();
    // The run tally back to 0 (every restart).
    void InitGameCoinCount();
    void AddGameCoinCount(float count);
    // The run's coins, rounded up.
    int GetGameCoinCount() const;
    // The run's coins before rounding.
    float GetGameCoinTally() const { return gameCoinCount; }

    void StartBonusLevel();
    int GetBonusCoinCount() const { return bonusTempCount; }

    float GetCoinCount() const { return coinCount; }
    // On a bonus level the coins only go to the bonus tally (paid by its result screen).
    void EarnCoin(int count, bool isUpdateUI, bool isBonusLevel);
    bool CostCoin(float count, bool isUpdateUI);

    float GetDiamondCount() const { return diamondCount; }
    void EarnDiamond(int count, bool isUpdateUI);
    bool CostDiamond(int count, bool isUpdateUI);

    int GetKeyCount() const { return keyCount; }
    void AddKey(int count);
    bool CostKey(int count);
    void ClearKey();

private:
    void SaveCoin();
    void SaveDiamond();
    void SaveKey();
    void ShowCoin();
    void ShowDiamond();

    float coinCount = 0;
    float diamondCount = 0;
    int keyCount = 0;
    int bonusTempCount = 0;
    float gameCoinCount = 0;
};

}  // namespace game
