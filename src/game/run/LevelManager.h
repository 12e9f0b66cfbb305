#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

// The player's progress between races (level, finishes, keys, collection rounds) and
// the per-race flags many systems read. Decides which levels are the tutorial, bonus,
// luck-box and key levels. Every counter is saved the moment it changes.
class LevelManager : public MSingleton<LevelManager> {
public:
    // Saved progress.
    int currLevel = 0;  // the level the next run plays; 0 is the tutorial
    int completeTimes = 0;
    bool isBonusLevel = false;
    bool isLevelUpgrade = false;
    int collectTimes = 0;
    int getKeyTimes = 0;
    int totalGetKeyTimes = 0;
    int finishAddCollectProgressTimes = 0;

    // Counters of the current run, for analytics.
    int totalFlipCount = 0;
    int totalFallDownCount = 0;
    int totalFlipx2Count = 0;
    bool isEndless = false;
    bool isRevive = false;
    bool isOpenCollectByFail = false;

    // Designer switches.
    bool isBonusAfterLevel = false;
    bool isAlwaysLuckBox = true;
    bool isAlwaysKey = false;
    bool isAlwaysEndless = false;
    bool isAlwaysLuckBoxNoAd = true;

    static constexpr int MaxCollectTimes = 25;

    void Awake() override;

    int GetCurrLevel() const { return currLevel; }
    int GetCompleteTimes() const { return completeTimes; }
    bool IsLevelUpgrade() const { return isLevelUpgrade; }
    int GetCollectTimes() const { return collectTimes; }
    bool isGuideLevel() const { return currLevel == 0 && !isBonusLevel; }

    // Sets the level without saving it (the level picker).
    void ChangeTempCurrLevel(int level) { currLevel = level; }
    void Complete();
    void LevelUpgrade();
    void GetKey();
    void SetBonusLevel();
    bool IsBonusAfterLevel(int level) const;
    bool IsLuckyBoxAfterLevel(int times) const;
    bool ExitKeyInLevel(int times) const;
    void AddCollectTimes();
    void SetCollectTimes(int times);
    // Collection progress in percent that one finished run adds (the argument is not
    // used). Without either collection variant it shrinks with the rounds already
    // collected; with one, it follows the theme being collected.
    float GetRateOfLevel(int times) const;
    // The progress a failed run adds: half the finished-run rate, scaled by how far down
    // the course the player got, rounded up to a whole number.
    float GetRateOfLevel_Fail() const;
    void AddFinishAddCollectProgressTimes();
    void ResetFinishAddCollectProgressTimes();

    // Starts a run's analytics counters afresh (the camera's start of a run calls it).
    void ResetRunCounters();
};

}  // namespace game
