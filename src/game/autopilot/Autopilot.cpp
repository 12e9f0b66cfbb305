#include "game/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/input/InputService.h"
#include "engine/physics/Physics.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Player.h"
#include "game/run/InputReceiver.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"
#include "game/screens/GamePanel.h"
#include "game/screens/GameUI.h"

namespace game {

namespace {

constexpr int kTouchId = 7;
constexpr int kTapId = 8;
// How long a person takes to react to a tip that pops up, in real seconds.
constexpr float kTipReaction = 0.35f;
// What a rider must not run into.
constexpr int kHazards = (1 << ConstantVar::Layer_Box) | (1 << ConstantVar::Layer_SnowMan) |
                         (1 << ConstantVar::Layer_Pool) | (1 << ConstantVar::Layer_Car) |
                         (1 << ConstantVar::Layer_Barrier);
constexpr int kGround = (1 << ConstantVar::Layer_Ground) | (1 << ConstantVar::Layer_Boost) |
                        (1 << ConstantVar::Layer_Slope) | (1 << ConstantVar::Layer_BigSlope) |
                        (1 << ConstantVar::Layer_lowSlope) | (1 << ConstantVar::Layer_HighSlope);

}  // namespace

Autopilot::Autopilot(engine::App& app, uint64_t seed, bool quitWhenRaceEnds)
    : app_(app),
      random_(static_cast<uint32_t>(seed ^ (seed >> 32))),
      quitWhenRaceEnds_(quitWhenRaceEnds),
      screens_(app, random_) {}

void Autopilot::Press() {
    if (down_) return;
    engine::InputService& input = app_.input();
    const engine::Vec2 c = input.ScreenCentre();
    fingerX_ = c.x;
    input.InjectTouchBegin(kTouchId, c);
    down_ = true;
}

void Autopilot::Release() {
    if (!down_) return;
    engine::InputService& input = app_.input();
    input.InjectTouchEnd(kTouchId, engine::Vec2(fingerX_, input.ScreenCentre().y));
    down_ = false;
}

void Autopilot::MoveFinger(float dxPixels) {
    if (!down_ || dxPixels == 0) return;
    engine::InputService& input = app_.input();
    fingerX_ += dxPixels;
    input.InjectTouchMove(kTouchId, engine::Vec2(fingerX_, input.ScreenCentre().y));
}

float Autopilot::ChooseLane(const Player& p) const {
    const engine::Vec3 pos = p.transform().position();
    // Lanes across the course, the current one first so the bot does not weave.
    const float lanes[] = {pos.x, 0.0f, -1.5f, 1.5f, -3.0f, 3.0f};
    float best = pos.x;
    float bestClear = -1;
    for (float x : lanes) {
        float clear = 30;
        // A box the width of a rider swept ahead along the lane.
        for (float ahead = 2; ahead <= 30; ahead += 2) {
            if (Physics::CheckBox(engine::Vec3(x, pos.y + 0.8f, pos.z + ahead),
                                  engine::Vec3(0.6f, 0.8f, 1.0f), engine::QuatIdentity(),
                                  kHazards)) {
                clear = ahead;
                break;
            }
        }
        if (clear > bestClear + 1) {
            best = x;
            bestClear = clear;
        }
    }
    return best;
}

bool Autopilot::FollowTips(float realDt, const Player& p) {
    if (!hud_) hud_.Reset(app_.world().FindObjectOfType<GameUI>(true));
    const GameUI* hud = hud_.Get();
    // Only what is on screen counts.
    if (!hud || !hud->IsOpen()) return false;
    // Each tip asks for one thing; once the finger does it, the tip goes away.
    const bool wantsUp = hud->releaseGuideTip.active;
    const bool wantsDown = hud->pressGuideTip.active || hud->isGestureShown;
    if ((wantsUp && down_) || (wantsDown && !down_)) {
        reaction_ += realDt;
        if (reaction_ < kTipReaction) return true;
        reaction_ = 0;
        if (wantsUp) {
            Release();
            // Let go in this jump: the finger stays up until the snow, as the tip meant.
            releasedInJump_ = true;
            if (!p.IsAnyPointGrounded()) inAir_ = true;
        } else {
            Press();
        }
        return true;
    }
    reaction_ = 0;
    return wantsUp || wantsDown;
}

bool Autopilot::TapPanel(float realDt) {
    engine::InputService& input = app_.input();
    if (tapDown_) {
        input.InjectTouchEnd(kTapId);
        tapDown_ = false;
        return true;
    }
    // A run that ends with its race has nothing to start again.
    if (quitWhenRaceEnds_) return false;
    if (!panelLooked_) {
        panelLooked_ = true;
        panel_.Reset(app_.world().FindObjectOfType<GamePanel>(true));
    }
    const GamePanel* panel = panel_.Get();
    const engine::UIWidget* button = panel ? panel->tapToStart.widget.Get() : nullptr;
    if (!panel || !panel->tapToStart.active || !button || !button->visible() || !button->root()) {
        panelSeen_ = 0;
        return false;
    }
    panelSeen_ += realDt;
    if (panelSeen_ < kTipReaction) return true;
    panelSeen_ = 0;
    const engine::Rect r = button->worldRect();
    const engine::Vec2 at =
        button->root()->UnitsToPixel({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    Release();
    input.InjectTouchBegin(kTapId, at);
    tapDown_ = true;
    // A new race begins behind the fade.
    ended_ = false;
    endTimer_ = 0;
    sinceStart_ = 0;
    return true;
}

void Autopilot::AfterFrame() {
    const float dt = app_.world().clock().deltaTime;
    const float realDt = app_.world().clock().unscaledDeltaTime;
    if (TapPanel(realDt)) return;
    const PlayerManager* players = PlayerManager::InstanceOrNull();
    Player* p = players ? players->player.Get() : nullptr;
    screens_.AfterFrame(dt);
    if (ended_ && p && p != endedWith_ && !p->IsWin() && !p->GetIsDead()) {
        // Revived: the same race goes on with the new rider.
        ended_ = false;
        sinceStart_ = startDelay_;
    }
    if (ended_) {
        Release();
        endTimer_ += dt;
        if (quitWhenRaceEnds_ && endTimer_ > 1.0f && screens_.ResultFlowDone()) app_.RequestQuit(0);
        return;
    }
    if (!p) return;
    if (p->IsWin() || p->GetIsDead()) {
        ended_ = true;
        endedWith_ = p;
        endTimer_ = 0;
        screens_.RaceEnded();
        return;
    }
    sinceStart_ += dt;
    if (sinceStart_ < startDelay_) return;
    if (FollowTips(realDt, *p)) return;

    // Back on the snow once the landing is whole: a board's tip touching first is still
    // part of the jump (and pressing then would spin, or wake the tutorial's freeze).
    const bool grounded = inAir_ ? p->GetIsOnGround() : p->IsAnyPointGrounded();
    if (grounded) {
        if (inAir_) {
            inAir_ = false;
            // The next jump's release point; now and then a poor one.
            std::uniform_real_distribution<float> spread(-15, 15);
            std::uniform_real_distribution<float> chance(0, 1);
            releaseSpin_ = 250 + spread(random_) + (chance(random_) < 0.08f ? 120.0f : 0.0f);
        }
        if (cooldown_ > 0) {
            cooldown_ -= dt;
            return;
        }
        Press();
        // A press the game did not take (the input was not open yet) is tried again.
        heldStill_ = p->GetIsMove() ? 0 : heldStill_ + dt;
        if (heldStill_ > 0.5f) {
            Release();
            heldStill_ = 0;
            cooldown_ = 0.1f;  // lift the finger for a moment, as a person would
            return;
        }
        // Steer: the finger moves by what the rider needs to reach the chosen lane.
        const float target = ChooseLane(*p);
        const float dx = target - p->targetPosX;
        const float width = Screen::width() > 0 ? static_cast<float>(Screen::width()) : 720.0f;
        const float pixels = dx / (p->sensititityPara * (720.0f / width));
        MoveFinger(std::clamp(pixels, -40.0f, 40.0f));
        return;
    }

    // In the air: how far down is the snow, and how much has the body turned?
    const engine::Vec3 pos = p->transform().position();
    engine::RaycastHit hit;
    const float height =
        Physics::Raycast(pos + engine::Vec3(0, 0.5f, 0), engine::Vectors::down, 60, kGround, hit)
            ? pos.y - hit.point.y
            : 60.0f;
    if (!inAir_) {
        inAir_ = true;
        // Held from the snow, the finger would spin every hop: keep it only for a big air.
        releasedInJump_ = false;
        if (height < 2.0f) {
            Release();
            releasedInJump_ = true;
        }
    }
    const float spin = std::fmod(p->GetAngleFlip() - 100 + 720, 360.0f);
    if (!down_) {
        // A big air is worth a flip: press while the body is still near level.
        if (!releasedInJump_ && height > 3.0f && (spin < 30 || spin > 330)) Press();
        return;
    }
    // Let go so the spin that is left brings the body round to level, or while there is
    // still time to straighten up before the snow.
    if ((spin > releaseSpin_ && spin < releaseSpin_ + 40) || (height < 1.5f && spin < 60)) {
        Release();
        releasedInJump_ = true;
    }
}

}  // namespace game
