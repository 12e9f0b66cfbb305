#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Object.h"
#include "game/autopilot/ScreenPilot.h"

namespace engine {
class App;
}

namespace game {

class GamePanel;
class GameUI;
class Player;

// A bot that plays the race the way a person would: through the engine's touch input
// only. It presses to ski, slides the finger to steer around what it sees ahead (its
// eyes are physics queries), holds in the air to spin and lets go so the spin dies out
// near level, and now and then misjudges (seeded). It reads the screen as a person
// would: while a tutorial tip shows it does what the tip says (hold, let go, press),
// after a moment to react. The game does not know it exists.
class Autopilot {
public:
    // With `quitWhenRaceEnds` the app is asked to quit once the race is finished or lost
    // and the screens after it have been pressed through.
    Autopilot(engine::App& app, uint64_t seed, bool quitWhenRaceEnds);

    // Called after every frame of the app.
    void AfterFrame();

    bool raceEnded() const { return ended_; }

private:
    engine::App& app_;
    std::mt19937 random_;
    bool quitWhenRaceEnds_;
    bool down_ = false;
    float fingerX_ = 0;        // where the finger is, in screen pixels
    float startDelay_ = 1.0f;  // game seconds before the first press
    float sinceStart_ = 0;
    float releaseSpin_ = 250;  // this jump's release point, degrees of body spin
    bool inAir_ = false;
    bool releasedInJump_ = false;  // the finger was lifted in this jump: no new spin
    bool ended_ = false;
    float endTimer_ = 0;
    float cooldown_ = 0;                 // seconds before the finger goes down again
    float heldStill_ = 0;                // seconds held on the snow without the rider moving
    ScreenPilot screens_;                // presses through the menus and result screens
    const Player* endedWith_ = nullptr;  // the rider whose race ended (a revive brings another)

    engine::WeakRef<GameUI> hud_;
    engine::WeakRef<GamePanel> panel_;
    bool panelLooked_ = false;  // looked for a tap-to-start panel once
    bool tapDown_ = false;      // a tap on the panel is under way
    float panelSeen_ = 0;       // real seconds the panel has shown

    // Taps the tap-to-start panel when one shows; true while it does.
    bool TapPanel(float realDt);
    float reaction_ = 0;  // real seconds the current tip has been seen

    // What the tips on the HUD ask for now: true when one was followed (or is being
    // read) this frame, so the usual play waits.
    bool FollowTips(float realDt, const Player& p);
    void Press();
    void Release();
    void MoveFinger(float dxPixels);
    float ChooseLane(const Player& p) const;
};

}  // namespace game
