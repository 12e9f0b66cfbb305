#pragma once
#include "game/foundation/MSingleton.h"

namespace game {

// The race input surface: an invisible full-screen receiver that turns the first
// finger's press, release and movement into the pointer messages the player's rider
// listens to, and tells the tutorial. A second finger is ignored for its whole life:
// its press, its movement and its release produce nothing, and lifting it never lifts
// the first. It only listens while the race input is open (the run controller closes
// it for a restart and opens it again).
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
    // A spin ended while the finger is still down: to the tutorial that is a new press.
    void OnFlipEnd();
    // Opens or closes the race input. Closing lifts a finger that is down for the rider;
    // the tutorial is not told, as nobody lifted a finger.
    void SetOpen(bool open);
    void Open() { SetOpen(true); }

private:
    void OnLoadedScene();
    void Press(int touchId, engine::Vec2 position);
    void Release(int touchId, engine::Vec2 position, bool tellGuide = true);
};

}  // namespace game
