/*
 * Stores tween nodes in fixed chunks and steps them once per Update, writing eased values into
 * their targets. Update passes a frame's time to Advance, which handles the delay, captures start
 * values through Startup and calls MoveTo; that splits the move at loop boundaries, and Render
 * either applies a value or walks a sequence's items, which reach MoveTo again for nested tweens.
 * Callbacks can kill, restart or create tweens in the middle of a step, so steps return false once
 * their root tween has changed. Busy scopes hold killed slots back until the outermost one ends,
 * keeping node references usable meanwhile.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenNode.h"

namespace engine {

TweenManager::Busy::~Busy() {
    // Slots queued by Release are freed when the outermost scope ends, once no stepping code up
    // the stack still holds a node.
    if (--m.busy_ == 0 && !m.released_.empty()) m.FlushReleased();
}

TweenManager::TweenManager() : freeHead_(kNoTweenIndex) {
    active_.reserve(256);
    released_.reserve(64);
}

TweenManager::~TweenManager() = default;

TweenNode& TweenManager::At(uint32_t index) const {
    // Growing chunks_ moves the owning pointers, not the nodes, so a TweenNode& stays valid while
    // a callback allocates more tweens.
    return chunks_[index / kChunkSize][index % kChunkSize];
}

TweenNode* TweenManager::Resolve(uint32_t index, uint64_t id) const {
    if (id == 0 || index >= chunks_.size() * kChunkSize) return nullptr;
    TweenNode& n = At(index);
    // A killed tween is hidden at once, though its slot may wait in released_ until the Busy scope
    // ends.
    return (n.id == id && !n.killed) ? &n : nullptr;
}

TweenNode& TweenManager::Allocate(TweenKind kind) {
    if (freeHead_ == kNoTweenIndex) {
        const auto base = static_cast<uint32_t>(chunks_.size() * kChunkSize);
        chunks_.push_back(std::make_unique<TweenNode[]>(kChunkSize));
        TweenNode* chunk = chunks_.back().get();
        for (uint32_t i = kChunkSize; i-- > 0;) {
            chunk[i].index = base + i;
            chunk[i].nextFree = freeHead_;
            freeHead_ = base + i;
        }
    }
    TweenNode& n = At(freeHead_);
    freeHead_ = n.nextFree;
    n.nextFree = kNoTweenIndex;
    // A fresh id per allocation is what tells a slot's new tween from the old one in handles,
    // entries and sequence items.
    n.id = ++nextId_;
    n.kind = kind;
    n.ease = kind == TweenKind::Sequence ? Ease::Linear : defaultEase;
    n.autoKill = defaultAutoKill;
    active_.push_back({n.index, n.id});
    return n;
}

// ---------------------------------------------------------------- frame

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    {
        Busy busy(*this);
        // Tweens created by callbacks during this pass land past `count` and wait a frame.
        const size_t count = active_.size();
        for (size_t i = 0; i < count; ++i) {
            // Copied, because a callback may add to active_ and reallocate it.
            const Entry e = active_[i];
            TweenNode& n = At(e.index);
            if (n.id != e.id || n.killed || n.parent != kNoTweenIndex) continue;
            if (!TargetsAlive(n)) {
                Drop(n);
                continue;
            }
            if (!n.playing || n.complete) continue;
            double dt = static_cast<double>(n.unscaled ? unscaledDelta : scaledDelta) * n.timeScale;
            if (!(dt >= 0)) dt = 0;  // negative or NaN
            Advance(n, dt);
        }
    }
    // By now the Busy scope has closed, and slots it freed no longer match their entry's id.
    // Entries of tweens that joined a sequence go too, as the sequence moves them.
    std::erase_if(active_, [this](const Entry& e) {
        const TweenNode& n = At(e.index);
        return n.id != e.id || n.parent != kNoTweenIndex;
    });
}

void TweenManager::Advance(TweenNode& n, double dt) {
    if (!n.delayDone) {
        n.elapsedDelay += dt;
        if (n.elapsedDelay < n.delay) return;
        // Time past the delay is not lost: 0.48 s waited plus a 0.05 s frame against a 0.5 s delay
        // leaves 0.03 s to play.
        dt = n.elapsedDelay - n.delay;
        n.elapsedDelay = n.delay;
        n.delayDone = true;
    }
    // Taken before the first callback, so later checks can tell whether one killed, restarted or
    // moved this tween.
    const StepContext ctx = ContextOf(n);
    if (!n.started) {
        Startup(n);
        // onStart may pause its own tween, which then stays at its start until played.
        if (!Fire(n, &TweenNode::onStart, ctx) || !n.playing) return;
    }
    if (n.duration <= 0) {
        if (!MoveTo(n, 0, true, ctx)) return;
        Finish(n, true, ctx);
        return;
    }
    const double full = FullLength(n);
    double target = n.completedLoops * n.duration + n.position + dt;
    // The target is cut to the full length so a long frame lands on the exact end; with endless
    // loops the full length is infinite and this never holds.
    const bool done = target >= full;
    if (done) target = full;
    if (!MoveTo(n, target, true, ctx)) return;
    if (done) Finish(n, true, ctx);
}

// Captures the start values (unless a From value was given) and works out the change.
void TweenManager::Startup(TweenNode& n) {
    // Not cleared by a rewind, so start values are captured once and a restart returns to the same
    // ones.
    n.started = true;
    n.freshLoop = true;
    if (n.kind == TweenKind::Sequence) {
        // Stable insertion sort by start time: earlier items render first, so when two
        // touch the same value the later-starting one wins. Moves only, no allocation.
        for (size_t i = 1; i < n.items.size(); ++i) {
            for (size_t j = i; j > 0 && n.items[j - 1].at > n.items[j].at; --j)
                std::swap(n.items[j - 1], n.items[j]);
        }
        return;
    }
    if (n.targetKind == TweenTarget::None) return;
    const bool alive = TargetsAlive(n);
    if (n.targetKind == TweenTarget::Rotation || n.targetKind == TweenTarget::LocalRotation) {
        auto* t = static_cast<Transform*>(n.ptr);
        Quat current{1, 0, 0, 0};
        if (alive)
            current = n.targetKind == TweenTarget::Rotation ? t->rotation() : t->localRotation();
        const Quat start = n.hasFrom ? QuatFromEuler(Vec3(n.from)) : current;
        n.fromRotation = start;
        const Vec3 startEuler = n.hasFrom ? Vec3(n.from) : EulerFromQuat(start);
        switch (n.rotateMode) {
            case RotateMode::Fast:
                // toRotation is replaced by the absolute end, which works because Startup runs
                // once per tween. Relative Euler values add angle by angle: 30 plus 90 gives 120.
                if (n.toIsQuat)
                    n.toRotation = n.relative ? start * n.toRotation : n.toRotation;
                else
                    n.toRotation = QuatFromEuler(n.relative ? startEuler + Vec3(n.to) : Vec3(n.to));
                break;
            // Keeps Euler angles rather than quaternions, so full turns survive: from 90 to 450
            // the change is 360, and halfway shows 270.
            case RotateMode::FastBeyond360: {
                const Vec3 end = n.toIsQuat   ? EulerFromQuat(n.toRotation)
                                 : n.relative ? startEuler + Vec3(n.to)
                                              : Vec3(n.to);
                n.from = Vec4(startEuler, 0);
                n.change = Vec4(end - startEuler, 0);
                break;
            }
            // The value is an offset in itself, so relative is not consulted.
            case RotateMode::LocalAxisAdd:
                n.change = n.toIsQuat ? Vec4(EulerFromQuat(n.toRotation), 0) : n.to;
                break;
        }
        return;
    }
    if (!n.hasFrom) n.from = alive ? Read(n) : Vec4(0);
    // From 3 with a value of 5: relative ends at 8 (change 5), absolute ends at 5 (change 2).
    const Vec4 end = n.relative ? n.from + n.to : n.to;
    n.change = end - n.from;
}

// Moves `n` to `target` seconds of its own time (delay excluded, loops included),
// passing every loop boundary on the way. False when a callback killed or moved the
// tween being stepped, so the caller stops touching it.
bool TweenManager::MoveTo(TweenNode& n, double target, bool forwardHint, const StepContext& ctx) {
    const double d = n.duration;
    if (d <= 0) {
        // A zero-length tween is one instant: its end going forward, its start going back.
        if (!Render(n, 0, 0, forwardHint, ctx)) return false;
        n.position = 0;
        return Fire(n, &TweenNode::onUpdate, ctx);
    }
    const double current = n.completedLoops * d + n.position;
    const bool forward = target > current || (target == current && forwardHint);
    // completedLoops is held at this index, so the last loop ends at position d rather than
    // rolling over into a new one.
    const int lastLoop = n.loops < 0 ? std::numeric_limits<int>::max() : n.loops - 1;
    if (forward) {
        for (;;) {
            double local = target - static_cast<double>(n.completedLoops) * d;
            // Landing exactly on a boundary stays at the end of the old loop; the next move
            // crosses it. With 3 loops of 2 s, going from 1.5 to 4.2 renders 1.5 to 2, then 0 to
            // 2, then 0 to 0.2.
            if (local <= d || n.completedLoops >= lastLoop) {
                local = std::min(local, d);
                if (!Render(n, n.position, local, true, ctx)) return false;
                n.position = local;
                break;
            }
            // Renders the loop's very end before leaving it, so a long frame cannot skip the last
            // value or the sequence callbacks there.
            if (!Render(n, n.position, d, true, ctx)) return false;
            n.position = d;
            if (!Fire(n, &TweenNode::onStepComplete, ctx)) return false;
            ++n.completedLoops;
            n.position = 0;
            if (!EnterLoop(n, true, ctx)) return false;
        }
    } else {
        // The same walk downwards, without onStepComplete. With 2 s loops, going from 4.5 to 1.5
        // renders 0.5 to 0, then 2 to 0, then 2 to 1.5.
        for (;;) {
            double local = target - static_cast<double>(n.completedLoops) * d;
            if (local >= 0 || n.completedLoops == 0) {
                local = std::max(local, 0.0);
                if (!Render(n, n.position, local, false, ctx)) return false;
                n.position = local;
                break;
            }
            if (!Render(n, n.position, 0, false, ctx)) return false;
            --n.completedLoops;
            n.position = d;
            if (!EnterLoop(n, false, ctx)) return false;
        }
    }
    return Fire(n, &TweenNode::onUpdate, ctx);
}

// Shows `n` at p1 of its current loop, coming from p0 (both loop-local times).
bool TweenManager::Render(TweenNode& n, double p0, double p1, bool moveForward,
                          const StepContext& ctx) {
    const double d = n.duration;
    // Odd yoyo loops play mirrored: in a 2 s loop, moving 0.5 to 0.8 becomes 1.5 to 1.2 on the
    // tween's own timeline.
    const bool reversed = n.loopType == LoopType::Yoyo && (n.completedLoops % 2) == 1;
    const double r0 = reversed ? d - p0 : p0;
    const double r1 = reversed ? d - p1 : p1;
    if (n.kind == TweenKind::Tweener) {
        const float ratio = d > 0 ? static_cast<float>(r1 / d) : (moveForward ? 1.0f : 0.0f);
        Apply(n, ratio, n.completedLoops);
        // A custom setter is game code and may have killed or moved the tween.
        return n.targetKind != TweenTarget::Custom || Ok(ctx);
    }
    const bool timelineForward = moveForward != reversed;
    // Callbacks exactly at the starting edge belong to the previous step, except on a fresh loop,
    // where no step came before and one at time 0 would be missed.
    const bool includeStart = timelineForward && n.freshLoop;
    if (timelineForward) n.freshLoop = false;
    return StepSequence(n, r0, r1, timelineForward, includeStart, ctx);
}

// Walks a sequence's timeline from r0 to r1: callbacks crossed fire, nested tweens that
// overlap the stretch are moved. Forward in item order, backward in reverse order, so the
// item that would be last in time writes last.
bool TweenManager::StepSequence(TweenNode& s, double r0, double r1, bool forward, bool includeStart,
                                const StepContext& ctx) {
    const size_t count = s.items.size();
    for (size_t k = 0; k < count; ++k) {
        const size_t i = forward ? k : count - 1 - k;
        const SequenceItem& it = s.items[i];
        // An id of 0 marks a callback item; InsertCallback leaves it unset.
        if (it.id == 0) {
            // The edge moved from is left out and the edge moved to counts, so a crossing fires
            // once: a callback at 1.0 fires on the step 0.5 to 1.0 and not on 1.0 to 1.5.
            const bool crossed = forward ? (includeStart ? r0 <= it.at : r0 < it.at) && it.at <= r1
                                         : (includeStart ? it.at <= r0 : it.at < r0) && it.at >= r1;
            if (crossed && !Call(s, it.callback, ctx)) return false;
            continue;
        }
        TweenNode& c = At(it.index);
        if (c.id != it.id) continue;
        const double end = it.at + it.length;
        if (forward) {
            // A tween ending right at r0 is skipped only once it is complete; otherwise it still
            // needs its final value and callbacks.
            if (it.at > r1 || end < r0 || (end == r0 && c.complete)) continue;
        } else {
            if (it.at > r0 || end < r1) continue;
        }
        if (!MoveChild(c, r1 - it.at, forward, ctx)) return false;
    }
    return true;
}

bool TweenManager::MoveChild(TweenNode& c, double local, bool forward, const StepContext& ctx) {
    if (!TargetsAlive(c)) return true;  // its owner died: the rest of the sequence goes on
    const double full = FullLength(c);
    local = std::clamp(local, 0.0, full);
    if (!c.started) {
        if (!forward) return true;
        Startup(c);
        if (!Fire(c, &TweenNode::onStart, ctx)) return false;
    }
    if (!MoveTo(c, local, forward, ctx)) return false;
    if (forward && local >= full) {
        // The flag keeps onComplete from firing again while the sequence stays past the end.
        // Moving back clears it, so a second pass fires anew. A nested tween is not auto-killed,
        // since later loops and rewinds need it.
        if (!c.complete) {
            c.complete = true;
            if (!FireComplete(c, ctx)) return false;
        }
    } else {
        c.complete = false;
    }
    return true;
}

// A sequence entering another loop. Restart loops put every nested tween back to its start
// (going forward) or to its end (stepping back into the previous loop); yoyo loops just
// turn around.
bool TweenManager::EnterLoop(TweenNode& n, bool forward, const StepContext& ctx) {
    if (n.kind != TweenKind::Sequence || n.loopType == LoopType::Yoyo) return true;
    if (forward) {
        // Reverse order lets the earliest tween write last: for x going 0 to 1 and then 1 to 2,
        // the second puts back 1 and the first 0.
        for (size_t k = n.items.size(); k-- > 0;) {
            const SequenceItem& it = n.items[k];
            if (it.id == 0) continue;
            TweenNode& c = At(it.index);
            if (c.id == it.id) RewindNode(c);
        }
        n.freshLoop = true;
        return true;
    }
    // Forward order here, so the latest tween writes last and the previous loop shows its end
    // before being walked backward.
    for (size_t k = 0; k < n.items.size(); ++k) {
        const SequenceItem& it = n.items[k];
        if (it.id == 0) continue;
        TweenNode& c = At(it.index);
        if (c.id == it.id && !MoveChild(c, it.length, true, ctx)) return false;
    }
    return true;
}

// Back to the start without callbacks: values return to where they started.
void TweenManager::RewindNode(TweenNode& n) {
    // Nothing was captured or written yet, so there is no start to return to.
    if (!n.started) return;
    if (n.kind == TweenKind::Sequence) {
        for (size_t k = n.items.size(); k-- > 0;) {
            const SequenceItem& it = n.items[k];
            if (it.id == 0) continue;
            TweenNode& c = At(it.index);
            if (c.id == it.id) RewindNode(c);
        }
    } else {
        // Writes the start value; for a custom tween this still calls the setter.
        Apply(n, 0, 0);
    }
    n.completedLoops = 0;
    n.position = 0;
    n.complete = false;
    n.freshLoop = true;
}

void TweenManager::Finish(TweenNode& n, bool allowAutoKill, const StepContext& ctx) {
    n.complete = true;
    // False also when a callback restarted the tween: its epoch has moved on, and the auto-kill
    // below must not hit it.
    if (!FireComplete(n, ctx)) return;
    if (allowAutoKill && n.autoKill) KillNode(n);
}

bool TweenManager::FireComplete(TweenNode& n, const StepContext& ctx) {
    // The last loop's end is reported here, as MoveTo reports just the boundaries it crosses: with
    // 3 loops it fires onStepComplete twice and this adds the third.
    return Fire(n, &TweenNode::onStepComplete, ctx) && Fire(n, &TweenNode::onComplete, ctx);
}

// Runs one of a tween's callbacks. The function is moved out while it runs, so the
// callback may replace it or kill its own tween without destroying itself mid-call.
bool TweenManager::Fire(TweenNode& n, std::function<void()> TweenNode::*slot,
                        const StepContext& ctx) {
    if ((n.*slot) && TargetsAlive(n)) {
        Busy busy(*this);
        const uint64_t id = n.id;
        std::function<void()> fn = std::move(n.*slot);
        n.*slot = nullptr;
        fn();
        // Puts the function back for the next loop or restart, unless the slot has changed hands
        // or the callback installed a new one.
        if (n.id == id && !(n.*slot)) n.*slot = std::move(fn);
    }
    // Checked even with no callback set; for a nested tween the context is that of its root, whose
    // death ends the whole walk.
    return Ok(ctx);
}

// A sequence's own callback item. The items cannot change once the sequence has started
// and slots are not reused while busy, so it runs in place.
bool TweenManager::Call(TweenNode& owner, const std::function<void()>& fn, const StepContext& ctx) {
    if (fn && TargetsAlive(owner)) {
        Busy busy(*this);
        fn();
    }
    return Ok(ctx);
}

// ---------------------------------------------------------------- control

bool TweenManager::CanControl(const TweenNode& n) const {
    if (n.parent == kNoTweenIndex) return true;
    Debug::LogWarning("Tween: a tween inside a sequence is run by its sequence");
    return false;
}

void TweenManager::Kill(TweenNode& n, bool complete) {
    // The killing flag stops a second entry, as when onComplete kills the tween whose Kill with
    // complete set is running.
    if (n.killed || n.killing || !CanControl(n)) return;
    Busy busy(*this);
    if (!TargetsAlive(n)) {
        Drop(n);
        return;
    }
    n.killing = true;
    const uint64_t id = n.id;
    // Auto-kill is turned off because the next line kills anyway, even when a callback has
    // restarted the tween.
    if (complete) CompleteNode(n, false);
    if (n.id == id && !n.killed) KillNode(n);
}

void TweenManager::Complete(TweenNode& n) {
    if (n.killed || !CanControl(n)) return;
    Busy busy(*this);
    if (!TargetsAlive(n)) {
        Drop(n);
        return;
    }
    CompleteNode(n, true);
}

// Jumps to the end of the last loop. Endless tweens have no end and stay as they are.
bool TweenManager::CompleteNode(TweenNode& n, bool allowAutoKill) {
    // The completing flag guards against a callback asking for the jump again while it is in
    // progress.
    if (n.complete || n.loops < 0 || n.completing) return true;
    // A new epoch makes any step already under way for this tween stop when control returns to it,
    // for example when onUpdate called Complete. The context below is taken afterwards and so
    // matches.
    ++n.epoch;
    n.delayDone = true;
    n.elapsedDelay = n.delay;
    if (!n.started) Startup(n);
    const StepContext ctx = ContextOf(n);
    n.completing = true;
    const bool moved = MoveTo(n, FullLength(n), true, ctx);
    n.completing = false;  // the slot cannot have been reused: we are busy
    if (!moved) return false;
    Finish(n, allowAutoKill, ctx);
    return Ok(ctx);
}

void TweenManager::Restart(TweenNode& n, bool includeDelay) {
    Rewind(n, includeDelay);
    // Rewind may have dropped the tween because its owner is gone, so it is looked up again.
    if (Resolve(n.index, n.id)) n.playing = true;
}

void TweenManager::Rewind(TweenNode& n, bool includeDelay) {
    if (n.killed || !CanControl(n)) return;
    Busy busy(*this);
    if (!TargetsAlive(n)) {
        Drop(n);
        return;
    }
    ++n.epoch;
    RewindNode(n);
    // RewindNode returns early for a tween that has not started, so the state is cleared here as
    // well.
    n.completedLoops = 0;
    n.position = 0;
    n.complete = false;
    n.playing = false;
    if (includeDelay) {
        n.elapsedDelay = 0;
        n.delayDone = false;
    } else {
        n.elapsedDelay = n.delay;
        n.delayDone = true;
    }
}

void TweenManager::Goto(TweenNode& n, float seconds, bool andPlay) {
    if (n.killed || !CanControl(n)) return;
    Busy busy(*this);
    if (!TargetsAlive(n)) {
        Drop(n);
        return;
    }
    ++n.epoch;
    n.delayDone = true;
    n.elapsedDelay = n.delay;
    if (!n.started) Startup(n);
    const double full = FullLength(n);
    const double target = std::clamp(static_cast<double>(seconds), 0.0, full);
    const StepContext ctx = ContextOf(n);
    n.complete = false;
    n.playing = andPlay;
    if (!MoveTo(n, target, true, ctx)) return;
    // Reaching the end completes the tween even when andPlay is false.
    if (n.loops >= 0 && target >= full) Finish(n, true, ctx);
}

void TweenManager::ApplyFrom(TweenNode& n) {
    if (!TargetsAlive(n) || n.targetKind == TweenTarget::None) return;
    if (n.targetKind == TweenTarget::Rotation || n.targetKind == TweenTarget::LocalRotation) {
        auto* t = static_cast<Transform*>(n.ptr);
        const Quat q = QuatFromEuler(Vec3(n.from));
        if (n.targetKind == TweenTarget::Rotation)
            t->SetRotation(q);
        else
            t->SetLocalRotation(q);
        return;
    }
    Write(n, n.from);
}

void TweenManager::KillNode(TweenNode& n) {
    if (n.killed) return;
    // Marked first, so handles already read as inactive inside onKill and another kill from there
    // returns early.
    MarkKilled(n);
    if (n.onKill && TargetsAlive(n)) {
        Busy busy(*this);
        std::function<void()> fn = std::move(n.onKill);
        n.onKill = nullptr;
        fn();
    }
    Release(n);
}

void TweenManager::Drop(TweenNode& n) {
    if (n.killed) return;
    MarkKilled(n);
    Release(n);
}

void TweenManager::MarkKilled(TweenNode& n) {
    n.killed = true;
    n.playing = false;
    for (const SequenceItem& it : n.items) {
        if (it.id == 0) continue;
        TweenNode& c = At(it.index);
        // Nested tweens die with their sequence, and their onKill is not called.
        if (c.id == it.id) MarkKilled(c);
    }
}

void TweenManager::Release(TweenNode& n) {
    // Only the root is queued; Free takes the nested slots along with it.
    if (busy_ > 0)
        released_.push_back(n.index);
    else
        Free(n);
}

void TweenManager::FlushReleased() {
    ++busy_;  // a closure's destructor might call back in; keep its releases queued here
    // Indexed, because destroying a closure can queue more slots while this runs.
    for (size_t i = 0; i < released_.size(); ++i) {
        TweenNode& n = At(released_[i]);
        if (n.id != 0 && n.killed) Free(n);
    }
    released_.clear();
    --busy_;
}

void TweenManager::Free(TweenNode& n) {
    for (const SequenceItem& it : n.items) {
        if (it.id == 0) continue;
        TweenNode& c = At(it.index);
        if (c.id == it.id) Free(c);
    }
    const uint32_t index = n.index;
    std::vector<SequenceItem> items = std::move(n.items);
    items.clear();  // keeps the capacity for the slot's next sequence
    // Assigning a blank node destroys the closures and drops the id, so old handles stop
    // resolving.
    n = TweenNode{};
    n.index = index;
    n.items = std::move(items);
    n.nextFree = freeHead_;
    freeHead_ = index;
}

// ---------------------------------------------------------------- sequences

bool TweenManager::CanEditSequence(const TweenNode& seq) const {
    if (seq.kind != TweenKind::Sequence) {
        Debug::LogWarning("Tween: only a sequence takes nested tweens");
        return false;
    }
    // Startup has sorted the items by then, and a running callback may sit inside them, so the
    // list must hold still.
    if (seq.started) {
        Debug::LogWarning("Tween: a sequence cannot change once it has started");
        return false;
    }
    if (seq.parent != kNoTweenIndex) {
        Debug::LogWarning("Tween: a sequence nested in another cannot change");
        return false;
    }
    return true;
}

bool TweenManager::Insert(TweenNode& seq, TweenNode& child, double at) {
    if (!CanEditSequence(seq)) return false;
    if (&child == &seq) {
        Debug::LogWarning("Tween: a sequence cannot contain itself");
        return false;
    }
    if (child.parent != kNoTweenIndex) {
        Debug::LogWarning("Tween: that tween is already in a sequence");
        return false;
    }
    if (child.started || child.complete) {
        Debug::LogWarning("Tween: a tween that has started cannot join a sequence");
        return false;
    }
    // Endless loops could make the item's length, and with it the sequence's duration, infinite.
    if (child.loops < 0) {
        Debug::LogWarning("Tween: endless loops inside a sequence run once");
        child.loops = 1;
    }
    at = std::max(at, 0.0);
    child.parent = seq.index;
    child.parentId = seq.id;
    child.delayDone = true;  // the delay becomes part of its place in the timeline
    child.elapsedDelay = child.delay;
    SequenceItem item;
    // Placed at 1 s with a 0.5 s delay and 2 loops of 2 s, the child starts at 1.5 with length 4,
    // so the sequence lasts at least 5.5 s.
    item.at = at + child.delay;
    item.length = FullLength(child);
    item.index = child.index;
    item.id = child.id;
    seq.duration = std::max(seq.duration, item.at + item.length);
    seq.lastAt = at;
    seq.items.push_back(std::move(item));
    return true;
}

bool TweenManager::InsertCallback(TweenNode& seq, double at, std::function<void()> callback) {
    if (!CanEditSequence(seq)) return false;
    at = std::max(at, 0.0);
    SequenceItem item;
    item.at = at;
    item.callback = std::move(callback);
    // Stretching the duration lets a callback placed past the end be reached.
    seq.duration = std::max(seq.duration, at);
    seq.lastAt = at;
    seq.items.push_back(std::move(item));
    return true;
}

bool TweenManager::ExtendSequence(TweenNode& seq, double seconds) {
    if (!CanEditSequence(seq)) return false;
    seq.lastAt = seq.duration;
    seq.duration += std::max(seconds, 0.0);
    return true;
}

bool TweenManager::ShiftSequence(TweenNode& seq, double seconds) {
    if (!CanEditSequence(seq)) return false;
    seconds = std::max(seconds, 0.0);
    // Moves all items later, leaving an empty gap of that length at the front.
    for (SequenceItem& it : seq.items) it.at += seconds;
    seq.duration += seconds;
    seq.lastAt += seconds;
    return true;
}

double TweenManager::FullLength(const TweenNode& n) {
    // A zero-length endless tween gets 0, so it counts as an instant rather than an endless
    // stretch.
    if (n.loops < 0) return n.duration > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return n.duration * n.loops;
}

// ---------------------------------------------------------------- queries

template <class Match>
int TweenManager::KillMatching(Match match, bool complete) {
    // Held across the loop, so slots killed here are not reused while later entries are examined.
    Busy busy(*this);
    int killed = 0;
    // Tweens that callbacks of the killed ones create survive this call.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry e = active_[i];
        TweenNode& n = At(e.index);
        if (n.id != e.id || n.killed || n.parent != kNoTweenIndex || !match(n)) continue;
        Kill(n, complete);
        ++killed;
    }
    return killed;
}

int TweenManager::KillAll(const Object* owner, bool complete) {
    // Ownerless tweens store a null owner, so without this a null argument would kill them all.
    if (!owner) return 0;
    const void* key = owner;
    return KillMatching([key](const TweenNode& n) { return n.owner == key; }, complete);
}

int TweenManager::KillTarget(const void* target, bool complete) {
    if (!target) return 0;
    return KillMatching([target](const TweenNode& n) { return n.target == target; }, complete);
}

int TweenManager::KillEverything(bool complete) {
    return KillMatching([](const TweenNode&) { return true; }, complete);
}

bool TweenManager::IsTweening(const Object* owner) const {
    if (!owner) return false;
    const void* key = owner;
    for (const Entry& e : active_) {
        const TweenNode& n = At(e.index);
        // Tweens whose owner died but which Update has not yet dropped do not count.
        if (n.id == e.id && !n.killed && n.parent == kNoTweenIndex && n.owner == key &&
            TargetsAlive(n))
            return true;
    }
    return false;
}

bool TweenManager::IsTweeningTarget(const void* target) const {
    if (!target) return false;
    for (const Entry& e : active_) {
        const TweenNode& n = At(e.index);
        if (n.id == e.id && !n.killed && n.parent == kNoTweenIndex && n.target == target &&
            TargetsAlive(n))
            return true;
    }
    return false;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (const Entry& e : active_) {
        const TweenNode& n = At(e.index);
        if (n.id == e.id && !n.killed && n.parent == kNoTweenIndex) ++count;
    }
    return count;
}

// ---------------------------------------------------------------- values

bool TweenManager::TargetsAlive(const TweenNode& n) {
    // A missing token means there is nothing to outlive, so that side counts as alive.
    return (!n.ownerToken || n.ownerToken->alive) && (!n.targetToken || n.targetToken->alive);
}

bool TweenManager::Ok(const StepContext& ctx) {
    const TweenNode& r = *ctx.root;
    // The node stays readable while the manager lives, as slots are recycled rather than
    // deallocated; the id catches reuse and the epoch a jump or rewind.
    return r.id == ctx.rootId && !r.killed && r.epoch == ctx.rootEpoch && TargetsAlive(r);
}

TweenManager::StepContext TweenManager::ContextOf(TweenNode& n) const {
    return {&n, n.id, n.epoch};
}

float TweenManager::EaseOf(const TweenNode& n, float ratio) const {
    if (n.curve) return n.curve(ratio);
    return Evaluate(n.ease, ratio, n.overshoot, n.period);
}

void TweenManager::Apply(TweenNode& n, float ratio, int loop) {
    if (n.targetKind == TweenTarget::None || !TargetsAlive(n)) return;
    const float eased = EaseOf(n, ratio);
    // Incremental loops add whole changes: from 10 with change 4, an eased value of 0.5 in loop
    // index 2 gives k = 2.5 and a result of 20.
    const float k = eased + (n.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
    if (n.targetKind == TweenTarget::Rotation || n.targetKind == TweenTarget::LocalRotation) {
        Quat q;
        switch (n.rotateMode) {
            case RotateMode::Fast:
                // slerp takes the shorter way round, so 0 to 270 degrees turns 90 the other way;
                // FastBeyond360 is the mode that keeps the long way.
                q = glm::normalize(glm::slerp(n.fromRotation, n.toRotation, eased));
                break;
            case RotateMode::FastBeyond360:
                q = QuatFromEuler(Vec3(n.from + n.change * k));
                break;
            case RotateMode::LocalAxisAdd:
            default:
                // Multiplying on the right turns about the start rotation's own axes.
                q = n.fromRotation * QuatFromEuler(Vec3(n.change * k));
                break;
        }
        auto* t = static_cast<Transform*>(n.ptr);
        if (n.targetKind == TweenTarget::Rotation)
            t->SetRotation(q);
        else
            t->SetLocalRotation(q);
        return;
    }
    Write(n, n.from + n.change * k);
}

Vec4 TweenManager::Read(const TweenNode& n) const {
    switch (n.targetKind) {
        case TweenTarget::Float:
            return {*static_cast<const float*>(n.ptr), 0, 0, 0};
        case TweenTarget::Int:
            return {static_cast<float>(*static_cast<const int*>(n.ptr)), 0, 0, 0};
        case TweenTarget::Vec2:
            return {*static_cast<const engine::Vec2*>(n.ptr), 0, 0};
        case TweenTarget::Vec3:
            return {*static_cast<const engine::Vec3*>(n.ptr), 0};
        case TweenTarget::Vec4:
            return *static_cast<const engine::Vec4*>(n.ptr);
        case TweenTarget::Color: {
            const auto& c = *static_cast<const engine::Color*>(n.ptr);
            return {c.r, c.g, c.b, c.a};
        }
        case TweenTarget::Custom:
            return n.getter ? n.getter() : Vec4(0);
        case TweenTarget::Position:
            return {static_cast<const Transform*>(n.ptr)->position(), 0};
        case TweenTarget::LocalPosition:
            return {static_cast<const Transform*>(n.ptr)->localPosition(), 0};
        case TweenTarget::Scale:
            return {static_cast<const Transform*>(n.ptr)->localScale(), 0};
        default:
            return Vec4(0);
    }
}

void TweenManager::Write(TweenNode& n, Vec4 v) {
    // Bit i stands for component i: mask 0x2 writes y and takes x, z and w from the target as it
    // is now, not as it was at the start.
    if (n.mask != 0xF) {
        // Axis tweens (MoveX, Fade...) leave the other components to whoever else moves them.
        const Vec4 current = Read(n);
        for (int i = 0; i < 4; ++i)
            if (!(n.mask & (1 << i))) v[i] = current[i];
    }
    switch (n.targetKind) {
        case TweenTarget::Float:
            *static_cast<float*>(n.ptr) = v.x;
            break;
        case TweenTarget::Int:
            // Half away from zero, so a tween to 10 lands on 10 and 2.5 shows as 3.
            *static_cast<int*>(n.ptr) = static_cast<int>(std::lround(v.x));
            break;
        case TweenTarget::Vec2:
            *static_cast<engine::Vec2*>(n.ptr) = engine::Vec2(v);
            break;
        case TweenTarget::Vec3:
            *static_cast<engine::Vec3*>(n.ptr) = engine::Vec3(v);
            break;
        case TweenTarget::Vec4:
            *static_cast<engine::Vec4*>(n.ptr) = v;
            break;
        case TweenTarget::Color:
            *static_cast<engine::Color*>(n.ptr) = {v.x, v.y, v.z, v.w};
            break;
        case TweenTarget::Custom:
            if (n.setter) n.setter(v);
            break;
        case TweenTarget::Position:
            static_cast<Transform*>(n.ptr)->SetPosition(engine::Vec3(v));
            break;
        case TweenTarget::LocalPosition:
            static_cast<Transform*>(n.ptr)->SetLocalPosition(engine::Vec3(v));
            break;
        case TweenTarget::Scale:
            static_cast<Transform*>(n.ptr)->SetLocalScale(engine::Vec3(v));
            break;
        default:
            break;
    }
}

}  // namespace engine
