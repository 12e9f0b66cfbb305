#pragma once
#include "engine/tween/TweenHandle.h"
#include "game/screens/GameUI.h"

namespace game {

// A plain tap-to-start panel with a fade. After a finish (or a fall it is told of) it
// shows "tap to start"; a tap fades the screen to grey, restarts the level behind the
// grey and fades back. The bootstrap scene carries none: the screen stack's result
// screens lead on after a finish; a scene that wants the plain loop adds its prefab
// "4.UI/GamePanel".
class GamePanel : public Component {
public:
    HudItem tapToStart;
    HudItem fadeImage;
    Color fadeColorFrom{0.392f, 0.392f, 0.392f, 0};
    Color fadeColorTo{0.392f, 0.392f, 0.392f, 1};
    Color fadeColor{0.392f, 0.392f, 0.392f, 0};  // what the fade image shows now
    bool isPlayTween = false;

    static constexpr float FadeTime = 0.5f;

    void Awake() override;
    void OnDestroy() override;
    // Copies the panel's state onto its widgets ("TapToStart" with its button, "Fade").
    void LateUpdate() override;

    void Complete();
    void Dead();
    // The tap-to-start button.
    void ClickStart();
    void SetTapToStartActive(bool isActive) { tapToStart.active = isActive; }

private:
    engine::TweenHandle fadeTween;
};

}  // namespace game
