/*
 * Holds the balances in memory and mirrors them to Prefs. A change to coins or diamonds follows
 * one path: alter the field, save it, then refresh the number on screen if the caller asked for
 * that; keys have no screen step. Awake loads the balances before Start shows them, and ties the
 * run tally to the restart message until OnDestroy.
 */
#include "game/economy/CurrencyManager.h"

#include <cmath>

#include "engine/bus/Messenger.h"
#include "engine/prefs/Prefs.h"
#include "game/foundation/ConstantVar.h"
#include "game/screens/CommonUI.h"
#include "game/screens/UIManager.h"

namespace game {

namespace {
// Null while there is no UIManager or its commonUI is unset. ShowCoin and ShowDiamond then skip
// the refresh, and the balance itself is unaffected.
CommonUI* Overlay() {
    UIManager* ui = UIManager::InstanceOrNull();
    return ui ? ui->commonUI.Get() : nullptr;
}
}  // namespace

void CurrencyManager::Awake() {
    MSingleton::Awake();
    InitCurrencyCount();
    Messenger::AddListener(ConstantVar::Messenger_Restart, this,
                           &CurrencyManager::InitGameCoinCount);
}

void CurrencyManager::Start() {
    ShowCoin();
    ShowDiamond();
}

void CurrencyManager::OnDestroy() {
    Messenger::RemoveListener(ConstantVar::Messenger_Restart, this,
                              &CurrencyManager::InitGameCoinCount);
}

void CurrencyManager::InitCurrencyCount() {
    coinCount = Prefs::GetFloat(ConstantVar::PlayerPrefs_CurrencyCoinCount, 0);
    diamondCount = Prefs::GetFloat(ConstantVar::PlayerPrefs_CurrencyDiamondCount, 0);
    keyCount = Prefs::GetInt(ConstantVar::PlayerPrefs_CurrencyKeyCount, 0);
    // Test top-ups stay in memory until the next change of that currency writes them.
    if (isAutoGetCoin && coinCount < static_cast<float>(getCoinCount))
        coinCount = static_cast<float>(getCoinCount);
    // The top-up is a floor, not a gift: with getDiamondCount at 100000 a saved 40 becomes 100000,
    // while a saved 150000 stays.
    if (isAutoGetDiamond && diamondCount < static_cast<float>(getDiamondCount))
        diamondCount = static_cast<float>(getDiamondCount);
    // This replaces the saved count instead of raising it: 0 and 5 both become 3.
    if (isAutoGetKey) keyCount = 3;
}

void CurrencyManager::InitGameCoinCount() {
    gameCoinCount = 0;
}

void CurrencyManager::AddGameCoinCount(float count) {
    gameCoinCount += count;
}

int CurrencyManager::GetGameCoinCount() const {
    // Rounding happens on reading, so fractions add up first: three pickups of 1.2 make 3.6 and
    // read as 4, not 6.
    return static_cast<int>(std::ceil(gameCoinCount));
}

void CurrencyManager::StartBonusLevel() {
    bonusTempCount = 0;
}

void CurrencyManager::EarnCoin(int count, bool isUpdateUI, bool isBonusLevel) {
    if (isBonusLevel) {
        // The balance doesn't change here, so nothing is saved and isUpdateUI has no effect.
        bonusTempCount += count;
        return;
    }
    coinCount += static_cast<float>(count);
    SaveCoin();
    if (isUpdateUI) ShowCoin();
}

bool CurrencyManager::CostCoin(float count, bool isUpdateUI) {
    const float left = coinCount - count;
    // Tested before the field is touched, so a refused spend needs no undoing. With 30 coins, a
    // cost of 30 succeeds and leaves 0, and a cost of 31 returns false.
    if (left < 0) return false;
    coinCount = left;
    SaveCoin();
    if (isUpdateUI) ShowCoin();
    return true;
}

void CurrencyManager::EarnDiamond(int count, bool isUpdateUI) {
    diamondCount += static_cast<float>(count);
    SaveDiamond();
    if (isUpdateUI) ShowDiamond();
}

bool CurrencyManager::CostDiamond(int count, bool isUpdateUI) {
    const float left = diamondCount - static_cast<float>(count);
    if (left < 0) return false;
    diamondCount = left;
    SaveDiamond();
    if (isUpdateUI) ShowDiamond();
    return true;
}

void CurrencyManager::AddKey(int count) {
    keyCount += count;
    SaveKey();
}

bool CurrencyManager::CostKey(int count) {
    const int left = keyCount - count;
    if (left < 0) return false;
    keyCount = left;
    SaveKey();
    return true;
}

void CurrencyManager::ClearKey() {
    keyCount = 0;
    SaveKey();
}

void CurrencyManager::SaveCoin() {
    Prefs::SetFloat(ConstantVar::PlayerPrefs_CurrencyCoinCount, coinCount);
}

void CurrencyManager::SaveDiamond() {
    Prefs::SetFloat(ConstantVar::PlayerPrefs_CurrencyDiamondCount, diamondCount);
}

void CurrencyManager::SaveKey() {
    Prefs::SetInt(ConstantVar::PlayerPrefs_CurrencyKeyCount, keyCount);
}

void CurrencyManager::ShowCoin() {
    if (CommonUI* overlay = Overlay()) overlay->UpdateCoin(coinCount);
}

void CurrencyManager::ShowDiamond() {
    if (CommonUI* overlay = Overlay()) overlay->UpdateDiamond(diamondCount);
}

}  // namespace game
