#pragma once
#include <string>

#include "game/foundation/EnumJson.h"
#include "game/foundation/MSingleton.h"

namespace game {

class Player;

// Starts the game, restarts a level from its beginning and holds the global switches
// designers set on its scene object.
class GameController : public MSingleton<GameController> {
public:
    enum class NewViewType {
        None = 0,
        FirstPos = 1,
        RightBackPos = 2,
        LeftBackPos = 3,
        LeftForwardPos = 4,
        LowPos = 5,
        RightPos = 6,
        RightForwardPos = 7,
    };

    // Designer switches.
    bool isSpaceWorld = false;
    std::string spaceWorldSceneName = "chengShi_2_2";
    bool isGreenBg = true;
    std::string greenSceneName = "Green";
    std::string testSceneName;
    bool isShowGameUI = false;
    bool isResetCoinTipPosition = true;
    bool isNewView = true;
    NewViewType newViewType = NewViewType::None;
    bool isMoreRobot = true;
    bool isConfigData = true;
    bool isRobotFlip = false;
    bool isVideoAdReady = false;
    bool isMissionAutoFinish = false;
    bool isRobotDefrentPlayer = false;
    bool isTopSlider = false;
    bool isFixedLevel = false;
    bool isEndlessGameUIConfig = false;
    bool isEndFixLevel = false;
    bool isDeadShowRate = false;

    // Seconds between the steps of a restart; the input surface stays closed meanwhile.
    static constexpr float RestartStepDelay = 0.1f;

    void Awake() override;
    void Start() override;

    // Loads the current theme's world scene in place of the one now loaded, tells
    // everyone it is in and puts the finish line at the end of the course. The theme
    // changes call it after rebuilding the course.
    void ChangeScene();
    // Restarts the current level from its beginning.
    void RestartGame();
    void RestartGameMethod();
    void ResetPerson();
    void OpenInputReceiver();
    void HideFakeLoading();

    // True from RestartGame until the input surface opens again.
    bool IsRestarting() const { return isRestarting; }

private:
    // The race camera hides during a change of world, so the old world's last picture
    // never shows on the new one; the race camera does it here once it exists.
    void HideMainCamera();
    // The player rider now, or nullptr before one is spawned.
    static Player* CurrentPlayer();

    bool isRestarting = false;
};

template <>
struct EnumNames<GameController::NewViewType> {
    using V = GameController::NewViewType;
    static constexpr std::pair<std::string_view, V> entries[] = {
        {"None", V::None},
        {"FirstPos", V::FirstPos},
        {"RightBackPos", V::RightBackPos},
        {"LeftBackPos", V::LeftBackPos},
        {"LeftForwardPos", V::LeftForwardPos},
        {"LowPos", V::LowPos},
        {"RightPos", V::RightPos},
        {"RightForwardPos", V::RightForwardPos}};
};

}  // namespace game
