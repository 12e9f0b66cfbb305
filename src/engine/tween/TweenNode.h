#pragma once
// Internal: the pooled state of one tween or sequence. Only the tween module includes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

class Transform;

enum class TweenKind : uint8_t { Tweener, Sequence };

// What a tweener writes to.
enum class TweenTarget : uint8_t {
    None,  // nothing: a delayed call or a plain timer
    Float,
    Int,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Custom,  // getter and setter functions
    Position,
    LocalPosition,
    Scale,
    Rotation,
    LocalRotation,
};

inline constexpr uint32_t kNoTweenIndex = 0xFFFFFFFFu;

// One entry of a sequence's timeline: a nested tween or a callback.
struct SequenceItem {
    double at = 0;       // start time inside the sequence (the nested tween's delay included)
    double length = 0;   // the nested tween's full length; 0 for a callback
    uint32_t index = 0;  // nested tween's slot
    uint64_t id = 0;     // nested tween's id; 0 marks a callback
    std::function<void()> callback;
};

// One pooled tween. Fields are reset when the slot is released, so a reused slot starts
// clean but keeps the capacity of its vectors.
struct TweenNode {
    uint64_t id = 0;     // 0 while the slot is free
    uint32_t index = 0;  // this slot's place in the pool, fixed
    uint32_t nextFree = kNoTweenIndex;
    TweenKind kind = TweenKind::Tweener;

    // Lifetime: the tween dies with its owner and with the object it animates.
    const void* owner = nullptr;
    std::shared_ptr<LifeToken> ownerToken;
    const void* target = nullptr;
    std::shared_ptr<LifeToken> targetToken;
    uint32_t parent = kNoTweenIndex;  // the sequence this tween is nested in
    uint64_t parentId = 0;

    // Timing. position is the time inside the current loop.
    float delay = 0;
    double elapsedDelay = 0;
    double duration = 0;
    float timeScale = 1;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    int completedLoops = 0;
    double position = 0;
    uint32_t epoch = 0;  // bumped by every jump (restart, rewind, goto, complete)

    bool playing = true;
    bool delayDone = false;
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool autoKill = true;
    bool unscaled = false;
    bool relative = false;
    bool hasFrom = false;
    bool freshLoop = false;   // a sequence whose callbacks at the loop's start are still due
    bool killing = false;     // inside Kill: a callback asking again is ignored
    bool completing = false;  // inside Complete: likewise

    // Easing.
    Ease ease = Ease::OutQuad;
    float overshoot = 0;  // <= 0: the curve's standard one
    float period = 0;
    std::function<float(float)> curve;  // replaces the ease when set

    // Value.
    TweenTarget targetKind = TweenTarget::None;
    void* ptr = nullptr;  // the field, or the Transform
    uint8_t mask = 0xF;   // components written (x, y, z, w)
    RotateMode rotateMode = RotateMode::Fast;
    Vec4 from{0};
    Vec4 to{0};
    Vec4 change{0};
    Quat fromRotation{1, 0, 0, 0};
    Quat toRotation{1, 0, 0, 0};
    bool toIsQuat = false;  // toRotation was given directly, not as Euler angles
    std::function<Vec4()> getter;
    std::function<void(const Vec4&)> setter;

    // Callbacks.
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    // Sequence timeline; duration is its length.
    std::vector<SequenceItem> items;
    double lastAt = 0;  // where the last added item starts, for Join
};

}  // namespace engine
