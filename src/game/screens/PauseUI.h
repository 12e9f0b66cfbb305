#pragma once
#include "game/screens/BaseUI.h"

namespace game {

// The pause dialog of a run: stops game time while it is open. Home restarts the level
// behind a fade; continue empties the dialog and leaves the game paused until the next
// touch on the course, which closes it. Its animations run on unscaled time.
class PauseUI : public BaseUI {
public:
    WeakRef<GameObject> tittle;
    WeakRef<GameObject> continueBtn;                     // continue the run
    WeakRef<GameObject> resumeBtn;                       // home: leave the level and restart it
    WeakRef<GameObject> continueBtnRoot, resumeBtnRoot;  // the buttons' animated roots
    WeakRef<GameObject> mask;                            // full-screen touch blocker

    static constexpr float TweenTime = 0.2f;

    PauseUI() { isHideOthers = false; }

    void Awake() override;
    void OnActive() override;
    void OnInactive() override;
    void OnDestroy() override;
    void PlayStartTween() override;

    void ClickHomeBtn();
    void ClickContinueBtn();
    // A touch on the course ("Messenger_OnPointerDown").
    void ClickMask();

private:
    void ShowParts(bool show);
};

}  // namespace game
