#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

struct TweenNode;
enum class TweenKind : uint8_t;

// Runs every tween of the game. Tweens live in a pool of fixed slots reused through a
// free list, so a steady frame allocates nothing. The application calls Update once a
// frame, after the delayed calls; scaled tweens advance by the game's scaled delta and
// freeze with a time scale of 0, unscaled ones advance by real time.
//
// Rules game code relies on:
// - A tween created before Update runs gets that frame's whole delta; one created by a
//   tween callback during Update starts on the next frame.
// - A tween whose owner (or animated object) is destroyed is dropped silently at the next
//   Update or control call: none of its callbacks, OnKill included, ever runs after that,
//   since they usually capture the dead owner.
// - Callbacks may create, kill, complete or restart any tween, their own included; a
//   killed tween's slot is reused only once no callback is running. A callback never
//   re-enters itself (Kill(true) from OnUpdate does not run that OnUpdate again).
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Update(float scaledDelta, float unscaledDelta);

    // Applied to tweens created from now on.
    Ease defaultEase = Ease::OutQuad;
    bool defaultAutoKill = true;

    // Kill every tween of `owner` (or animating `target`: a Transform or a field); returns
    // how many. With complete they jump to their end first.
    int KillAll(const Object* owner, bool complete = false);
    int KillTarget(const void* target, bool complete = false);
    int KillEverything(bool complete = false);
    bool IsTweening(const Object* owner) const;
    bool IsTweeningTarget(const void* target) const;
    // Live tweens and sequences not nested in a sequence.
    int ActiveCount() const;
    // Slots in the pool, free or not.
    int PoolSize() const { return static_cast<int>(chunks_.size() * kChunkSize); }

    // ---- plumbing for TweenControl, SequenceHandle and Tween ----
    TweenNode* Resolve(uint32_t index, uint64_t id) const;
    TweenNode& Allocate(TweenKind kind);
    void Kill(TweenNode& n, bool complete);
    void Complete(TweenNode& n);
    void Restart(TweenNode& n, bool includeDelay);
    void Rewind(TweenNode& n, bool includeDelay);
    void Goto(TweenNode& n, float seconds, bool andPlay);
    // Writes a From value to the target at once.
    void ApplyFrom(TweenNode& n);
    // Nests `child` in `seq` at `at` seconds; false (logged) when not allowed.
    bool Insert(TweenNode& seq, TweenNode& child, double at);
    bool InsertCallback(TweenNode& seq, double at, std::function<void()> callback);
    bool ExtendSequence(TweenNode& seq, double seconds);  // an interval at the end
    bool ShiftSequence(TweenNode& seq, double seconds);   // an interval at the start
    bool CanEditSequence(const TweenNode& seq) const;
    bool CanControl(const TweenNode& n) const;  // logs when nested in a sequence
    // Delay excluded, loops included; infinity with endless loops.
    static double FullLength(const TweenNode& n);

private:
    static constexpr uint32_t kChunkSize = 64;

    struct Entry {
        uint32_t index;
        uint64_t id;
    };
    // The top-level tween being stepped, to notice when a callback killed it or moved it.
    struct StepContext {
        TweenNode* root;
        uint64_t rootId;
        uint32_t rootEpoch;
    };
    // While alive, released slots wait instead of being reused.
    struct Busy {
        explicit Busy(TweenManager& m) : m(m) { ++m.busy_; }
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        TweenManager& m;
    };

    TweenNode& At(uint32_t index) const;
    static bool TargetsAlive(const TweenNode& n);
    static bool Ok(const StepContext& ctx);
    StepContext ContextOf(TweenNode& n) const;

    void Advance(TweenNode& n, double dt);
    void Startup(TweenNode& n);
    bool MoveTo(TweenNode& n, double target, bool forwardHint, const StepContext& ctx);
    bool MoveChild(TweenNode& c, double local, bool forward, const StepContext& ctx);
    bool Render(TweenNode& n, double p0, double p1, bool moveForward, const StepContext& ctx);
    bool StepSequence(TweenNode& s, double r0, double r1, bool forward, bool includeStart,
                      const StepContext& ctx);
    bool EnterLoop(TweenNode& n, bool forward, const StepContext& ctx);
    void RewindNode(TweenNode& n);
    bool CompleteNode(TweenNode& n, bool allowAutoKill);
    void Finish(TweenNode& n, bool allowAutoKill, const StepContext& ctx);
    void KillNode(TweenNode& n);
    void Drop(TweenNode& n);
    void MarkKilled(TweenNode& n);
    void Release(TweenNode& n);
    void Free(TweenNode& n);
    void FlushReleased();

    void Apply(TweenNode& n, float ratio, int loop);
    Vec4 Read(const TweenNode& n) const;
    void Write(TweenNode& n, Vec4 v);
    float EaseOf(const TweenNode& n, float ratio) const;

    bool Fire(TweenNode& n, std::function<void()> TweenNode::*slot, const StepContext& ctx);
    bool FireComplete(TweenNode& n, const StepContext& ctx);
    bool Call(TweenNode& owner, const std::function<void()>& fn, const StepContext& ctx);
    template <class Match>
    int KillMatching(Match match, bool complete);

    std::vector<std::unique_ptr<TweenNode[]>> chunks_;
    uint32_t freeHead_;
    std::vector<Entry> active_;  // top-level tweens in creation order (stale entries skipped)
    std::vector<uint32_t> released_;
    int busy_ = 0;
    static inline uint64_t nextId_ =
        0;  // shared by every manager: a handle never matches another's tween
};

}  // namespace engine
