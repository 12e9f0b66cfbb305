#pragma once
#include <cmath>

#include "game/foundation/MSingleton.h"

namespace game {

// The player's coins, diamonds and keys. For now only what a run adds: the coins of the
// current run, coins and diamonds earned at once, and keys. Nothing is saved yet.
class CurrencyManager : public MSingleton<CurrencyManager> {
public:
    float gameCoinCount = 0;  // coins collected in the current run
    int coin = 0;
    int diamond = 0;
    int key = 0;

    void AddGameCoinCount(float count) { gameCoinCount += count; }
    float GetGameCoinCount() const { return gameCoinCount; }
    void ResetGameCoinCount() { gameCoinCount = 0; }
    void EarnCoin(int count, bool /*isShowAnim*/, bool /*isBonus*/) { coin += count; }
    void EarnDiamond(int count, bool /*isShowAnim*/) { diamond += count; }
    void AddKey(int count) { key += count; }
    float GetCoinCount() const { return static_cast<float>(coin); }
    float GetDiamondCount() const { return static_cast<float>(diamond); }
    bool CostCoin(float count, bool /*isUpdateUI*/) {
        if (coin - count < 0) return false;
        coin -= static_cast<int>(count);
        return true;
    }
    bool CostDiamond(int count, bool /*isUpdateUI*/) {
        if (diamond - count < 0) return false;
        diamond -= count;
        return true;
    }
};

}  // namespace game
