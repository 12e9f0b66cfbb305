#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

// The race input surface: an invisible full-screen receiver that turns the first
// finger's press, release and movement into the pointer messages the player's rider
// listens to. A second finger is ignored. It only listens while the race input is open
// (the run controller closes it for a restart and opens it again).
class InputReceiver : public MSingleton<InputReceiver> {
public:
    bool isPointerDown = false;
    Vec3 lastMousePosition{0, 0, 0};
    engine::Vec2 currMoveOffset{0, 0};
    int pressedTouchID = -100;
    bool isOpen = false;  // the race input is open

    static constexpr float OpenDelay = 0.1f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    bool GetIsPointerDown() const { return isPointerDown; }
    // Opens or closes the race input; closing lifts a finger that is down.
    void SetOpen(bool open);
    void Open() { SetOpen(true); }

private:
    void OnLoadedScene();
    void Press(int touchId, engine::Vec2 position);
    void Release(int touchId, engine::Vec2 position);
};

}  // namespace game
