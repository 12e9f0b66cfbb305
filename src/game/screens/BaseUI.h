#pragma once
#include <functional>
#include <vector>

#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"
#include "game/foundation/EngineTypes.h"
#include "game/screens/UIType.h"

namespace game {

// The contract of every full screen and dialog. The screen stack (UIManager) calls the
// state hooks; a screen never shows or hides another one itself. Overrides call the base
// first. While `stopOperation` is set (the input lock) every button handler of the
// screen returns at once, so a tap during an opening animation or a fade does nothing.
class BaseUI : public Component {
public:
    using OnClose = std::function<void()>;

    UIState uiState = UIState::inactive;
    // Opening this screen closes every open screen instead of freezing the one in front.
    bool isHideOthers = true;
    // The input lock.
    bool stopOperation = false;
    // The opening animation, kept so that it can be killed.
    engine::SequenceHandle startTweenSeq;
    std::vector<engine::TweenHandle> startTweenList;
    // Run and cleared by the screen itself when it closes (the mission screen uses it).
    std::vector<OnClose> onClose;

    virtual void OnActive();
    virtual void OnInactive();
    virtual void OnFreeze();
    virtual void OnUnFreeze();
    virtual void PlayStartTween();
    virtual void FinishStartTween();

    bool IsStopOption() const { return stopOperation; }

protected:
    // Runs the close hooks once and forgets them (a hook may set new ones).
    void InvokeOnClose();
    // Kills the opening animation without finishing it.
    void KillStartTween();
};

}  // namespace game
