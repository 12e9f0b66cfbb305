#pragma once
#include "game/screens/BaseUI.h"

namespace game {

// The in-run HUD. For now it is the screen a run stands on and the back key's pause rule;
// its rank, progress, flip, currency and key widgets and the tutorial tips come with the
// HUD's own work.
class GameUI : public BaseUI {
public:
    // The progress at which the back key no longer pauses: the finish is too close.
    static constexpr float NoPauseProgress = 0.99f;

    void OnActive() override;
    void OnInactive() override;
    void Update() override;

    // The player's progress down the level, 1 once finished.
    static float LevelProgress();
    // Whether the back key may pause now.
    static bool CanPause();
};

}  // namespace game
