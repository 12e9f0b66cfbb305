#pragma once
#include <cstddef>
#include <random>

#include "game/foundation/EngineTypes.h"

namespace engine {
class App;
}

namespace game {

class BaseUI;

// The bot's hand on the screens around the race: it waits, like a person, until a
// screen has stopped moving, then taps its buttons through the engine's touch input
// only. On the result screens it takes the video offer now and then (seeded) or skips
// it, opens the luck box and collects; on the main menu it buys an upgrade it can pay
// for. The race itself (the first press on the course) is the race bot's.
class ScreenPilot {
public:
    ScreenPilot(engine::App& app, std::mt19937& random);

    // Called after every frame with the frame's real seconds.
    void AfterFrame(float dt);

    // Marks the end of a race: from now on `ResultFlowDone` watches the screens.
    void RaceEnded();
    // The screens after the race have run their course: the game is back at a start
    // screen, or nothing has been left to press for a while.
    bool ResultFlowDone() const { return done_; }

private:
    engine::App& app_;
    std::mt19937& random_;
    bool down_ = false;
    Vec2 pixel_{0, 0};
    float holdTimer_ = 0;
    float cooldown_ = 0;
    const BaseUI* deciding_ = nullptr;  // the screen whose video choice is made
    bool takeVideo_ = false;
    const BaseUI* menuShopped_ = nullptr;
    bool watching_ = false;
    bool done_ = false;
    float sinceEnd_ = 0;
    float idle_ = 0;
    size_t openedAtEnd_ = 0;

    // Taps the middle of `go` when it is on screen and at full size; false otherwise.
    bool Tap(const WeakRef<GameObject>& go);
    bool Ready(const WeakRef<GameObject>& go) const;
    bool DecideVideo(const BaseUI* screen);
    bool OnResultScreen();
    void WatchFlow(float dt);
};

}  // namespace game
