#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

struct TweenNode;

// The controls every tween handle shares. A handle is a slot index plus the id of the
// tween that held the slot, so once the tween finished or was killed the handle simply
// reads as inactive and every call on it does nothing. Setters return the handle so they
// chain: Tween::To(...).SetEase(Ease::InSine).SetDelay(0.5f).OnComplete(...).
template <class Self>
class TweenControl {
public:
    // ---- settings (before the tween starts, unless said otherwise)
    Self SetEase(Ease ease) const;
    // Back overshoot or Elastic amplitude, and Elastic period (<= 0: the standard ones).
    Self SetEase(Ease ease, float overshootOrAmplitude, float period = 0) const;
    // A custom curve over [0, 1] (a designer's animation curve), replacing the ease.
    Self SetEase(std::function<float(float)> curve) const;
    // Seconds to wait before starting; start values are captured when it ends.
    Self SetDelay(float seconds) const;
    // loops -1 repeats forever (such a tween never completes); 0 counts as 1.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // true: advance by real time, ignoring the time scale (pause screens, transitions).
    Self SetUpdate(bool unscaled) const;
    // false keeps the tween after it completes, for Restart; kill it yourself.
    Self SetAutoKill(bool autoKill) const;
    // The end value is an offset from the start value.
    Self SetRelative(bool relative = true) const;
    // Speeds this tween up (2) or slows it down (0.5) on top of the game time scale.
    Self SetTimeScale(float scale) const;
    // The object whose destruction kills the tween (replaces the one given at creation).
    Self SetOwner(const Object* owner) const;
    // An identity for Tween::KillTarget (getter/setter tweens have none by default).
    Self SetTarget(const void* target) const;
    // Start from this value instead of the one found at start. With setNow the target
    // takes it at once (and so shows it during a delay).
    Self From(float value, bool setNow = true) const;
    Self From(Vec2 value, bool setNow = true) const;
    Self From(Vec3 value, bool setNow = true) const;  // Euler degrees for rotations
    Self From(Vec4 value, bool setNow = true) const;
    Self From(Color value, bool setNow = true) const;

    // ---- callbacks (each replaces the previous one of its kind)
    Self OnStart(std::function<void()> fn) const;         // once, when the delay is over
    Self OnUpdate(std::function<void()> fn) const;        // after every step
    Self OnStepComplete(std::function<void()> fn) const;  // at the end of every loop
    Self OnComplete(std::function<void()> fn) const;      // once, after the last loop
    // When killed, or removed after completing; never once the owner is destroyed (the
    // tween is then dropped silently, as the callback would likely touch the owner).
    Self OnKill(std::function<void()> fn) const;

    // ---- control
    // complete: jump to the end first (OnComplete, then OnKill); otherwise the value
    // stays where it is and only OnKill runs.
    void Kill(bool complete = false) const;
    // Jumps to the end of the last loop and completes (killed unless auto-kill is off).
    // Endless tweens have no end: nothing happens.
    void Complete() const;
    // Back to the start values and playing again; OnStart does not run twice.
    void Restart(bool includeDelay = true) const;
    // Back to the start values, paused.
    void Rewind(bool includeDelay = true) const;
    void Pause() const;
    void Play() const;
    void TogglePause() const;
    // Jumps to `seconds` of the tween's time (delay excluded, loops included).
    void Goto(float seconds, bool andPlay = false) const;

    // ---- state
    bool IsActive() const;   // not killed, not finished and removed
    bool IsPlaying() const;  // active, not paused and not complete
    bool IsComplete() const;
    float Elapsed(bool includeLoops = true) const;
    float Duration(bool includeLoops = true) const;  // infinity with endless loops
    float ElapsedPercentage(bool includeLoops = true) const;
    float Delay() const;
    float ElapsedDelay() const;
    int CompletedLoops() const;
    int Loops() const;

    uint64_t id() const { return id_; }
    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenControl& other) const { return id_ == other.id_; }

protected:
    TweenControl() = default;
    TweenControl(uint32_t index, uint64_t id) : index_(index), id_(id) {}
    TweenNode* Node() const;
    Self Me() const { return static_cast<const Self&>(*this); }

    uint32_t index_ = 0;
    uint64_t id_ = 0;
};

}  // namespace engine
