#pragma once
#include "game/screens/BaseUI.h"

namespace game {

// "Leave the game?" over the menus: resume closes it, exit schedules the reminder
// notification and quits.
class QuitUI : public BaseUI {
public:
    WeakRef<GameObject> tittle, exitBtn, resumeBtn;

    static constexpr float TweenTime = 0.2f;

    QuitUI() { isHideOthers = false; }

    void Awake() override;
    void OnActive() override;
    void OnInactive() override;
    void PlayStartTween() override;

    void ClickResumeBtn();
    void ClickExitBtn();
};

}  // namespace game
