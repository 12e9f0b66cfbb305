#pragma once

namespace game {

// The experiment switches: each names one variant of the game that was tried side by
// side with another. Ten are fixed values and two follow designer switches of the run
// controller and the level manager. Every switch can be forced from the command line
// with `--set ABTest.<Name>=true|false`.
class ABTest {
public:
    static bool IsRotateByYAfterLowSlope();
    // On unless the run controller's isFixedLevel or the level manager's
    // isAlwaysLuckBoxNoAd is set.
    static bool IsUpgradePlayerSpeed();
    static bool IsRobotSpeedChange();
    static bool IsShowDailyMission();
    static bool IsEasyStartLevel();
    static bool IsEndlessMode();
    static bool IsNewCityScene();
    static bool IsNewHighSlope();
    static bool IsPlayerFail();
    static bool IsAutoCollectScene();
    static bool IsNewLevel();
    static bool IsCollectSkin();

    // Makes every switch known to `--set`, so a mistyped name is reported.
    static void RegisterSwitches();
};

}  // namespace game
