/*
 * Keeps the saved progress and answers which levels bring a bonus, a luck box or a key. Awake
 * loads the counters, the methods that change them write them to Prefs at once, and the questions
 * only read them. Complete and LevelUpgrade share isLevelUpgrade: the first clears it and the
 * second sets it, so Complete has to run first for the flag to tell of a new level. That flag and
 * the run counters live in memory only.
 */
#include "game/run/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/Prefs.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneThemeController.h"
#include "game/economy/CurrencyManager.h"
#include "game/foundation/ConstantVar.h"
#include "game/run/PlayerManager.h"
#include "game/services/ABTest.h"

namespace game {

void LevelManager::Awake() {
    MSingleton::Awake();
    currLevel = Prefs::GetInt(ConstantVar::PlayerPrefs_CurrentLevel, 0);
    completeTimes = Prefs::GetInt(ConstantVar::PlayerPrefs_CompleteTimes, 0);
    isBonusLevel = Prefs::GetInt(ConstantVar::PlayerPrefs_IsBonusLevel, 0) > 0;
    collectTimes = Prefs::GetInt(ConstantVar::PlayerPrefs_CollectTimes, 0);
    getKeyTimes = Prefs::GetInt(ConstantVar::PlayerPrefs_GetKeyTimes, 0);
    totalGetKeyTimes = Prefs::GetInt(ConstantVar::PlayerPrefs_TotalGetKeyTimes, 0);
    finishAddCollectProgressTimes =
        Prefs::GetInt(ConstantVar::PlayerPrefs_AddCollectProgressTimes, 0);
}

void LevelManager::Complete() {
    // Tutorial and bonus runs count neither as a completion nor towards the next key. The test
    // reads currLevel, so after the tutorial it has to run before LevelUpgrade makes the level 1.
    if (isBonusLevel || currLevel == 0) return;
    ++completeTimes;
    Prefs::SetInt(ConstantVar::PlayerPrefs_CompleteTimes, completeTimes);
    isLevelUpgrade = false;
    ++getKeyTimes;
    Prefs::SetInt(ConstantVar::PlayerPrefs_GetKeyTimes, getKeyTimes);
}

void LevelManager::LevelUpgrade() {
    // A bonus run leaves the level where it was, and isLevelUpgrade keeps its earlier value.
    if (isBonusLevel) return;
    ++currLevel;
    Prefs::SetInt(ConstantVar::PlayerPrefs_CurrentLevel, currLevel);
    isLevelUpgrade = true;
}

void LevelManager::GetKey() {
    getKeyTimes = 0;
    Prefs::SetInt(ConstantVar::PlayerPrefs_GetKeyTimes, getKeyTimes);
    ++totalGetKeyTimes;
    // The saved count stops at three: from then on the key schedule no longer changes.
    if (totalGetKeyTimes <= 3)
        Prefs::SetInt(ConstantVar::PlayerPrefs_TotalGetKeyTimes, totalGetKeyTimes);
}

void LevelManager::SetBonusLevel() {
    // Saves the flag as the caller left it; it is not set here.
    Prefs::SetInt(ConstantVar::PlayerPrefs_IsBonusLevel, isBonusLevel ? 1 : 0);
    if (CurrencyManager* currency = CurrencyManager::Instance()) currency->StartBonusLevel();
}

bool LevelManager::IsBonusAfterLevel(int level) const {
    if (isBonusAfterLevel) return true;
    if (level == -1) level = currLevel;
    // Levels 4, 7, 10 and so on qualify. Level 1 would pass the remainder test as well (0 % 3 is
    // 0), so the lower bound keeps it out.
    return level >= 2 && (level - 1) % 3 == 0;
}

bool LevelManager::IsLuckyBoxAfterLevel(int times) const {
    if (isAlwaysLuckBox) return true;
    if (times == -1) times = completeTimes;
    // C++ remainders keep the dividend's sign, so 0 completions give -1: no luck box.
    return times == 1 || (times - 1) % 5 == 0;
}

bool LevelManager::ExitKeyInLevel(int /*times*/) const {
    // Endless and bonus runs come before the designer switch, so isAlwaysKey cannot put a key into
    // them.
    if (isEndless || isBonusLevel) return false;
    if (isAlwaysKey) return true;
    // The first three keys need one counted finish each. After the third, getKeyTimes is back at
    // 0: one finish makes it 1 and gives no key, the second makes it 2 and does.
    if (totalGetKeyTimes < 3) return getKeyTimes > 0;
    return getKeyTimes >= 2;
}

void LevelManager::AddCollectTimes() {
    collectTimes = std::min(collectTimes + 1, MaxCollectTimes);
    Prefs::SetInt(ConstantVar::PlayerPrefs_CollectTimes, collectTimes);
}

void LevelManager::SetCollectTimes(int times) {
    // Stores the value as given; the cap at MaxCollectTimes is applied only in AddCollectTimes.
    collectTimes = times;
    Prefs::SetInt(ConstantVar::PlayerPrefs_CollectTimes, collectTimes);
}

float LevelManager::GetRateOfLevel(int /*times*/) const {
    if (!ABTest::IsAutoCollectScene() && !ABTest::IsCollectSkin()) {
        // Rounds 0 to 9 give 15, rounds 10 to 24 give 6.667 and round 25 gives 4, so 100 percent
        // takes 7, 15 and 25 finished runs. Fifteen times 6.667 is 100.005, just enough.
        if (collectTimes <= 9) return 15.0f;
        if (collectTimes < MaxCollectTimes) return 6.667f;
        return 4.0f;
    }
    switch (SceneThemeController::Instance()->GetCollectThemeType()) {
        case SceneThemeController::ThemeType::City:
            return 15.0f;
        case SceneThemeController::ThemeType::ModernCityScene:
            return 6.667f;
        default:
            return 4.0f;
    }
}

float LevelManager::GetRateOfLevel_Fail() const {
    // Needs a spawned rider and a generated course with a length above zero, as nothing is checked
    // here.
    const float reached = PlayerManager::Instance()->player->transform().position().z /
                          SceneGenerateManager::Instance()->GetLevelLength();
    // At rate 15 and half the course, 15 * 0.5 * 0.5 is 3.75 and becomes 4. Rounding up gives even
    // a very short run at least 1.
    return std::ceil(GetRateOfLevel(-1) * 0.5f * reached);
}

void LevelManager::AddFinishAddCollectProgressTimes() {
    if (!ABTest::IsAutoCollectScene()) return;
    ++finishAddCollectProgressTimes;
    Prefs::SetInt(ConstantVar::PlayerPrefs_AddCollectProgressTimes, finishAddCollectProgressTimes);
}

void LevelManager::ResetFinishAddCollectProgressTimes() {
    if (!ABTest::IsAutoCollectScene()) return;
    finishAddCollectProgressTimes = 0;
    Prefs::SetInt(ConstantVar::PlayerPrefs_AddCollectProgressTimes, finishAddCollectProgressTimes);
}

void LevelManager::ResetRunCounters() {
    // isEndless and isOpenCollectByFail are left alone, so they carry over from run to run until
    // other code changes them.
    totalFlipCount = 0;
    totalFallDownCount = 0;
    totalFlipx2Count = 0;
    isRevive = false;
}

}  // namespace game
