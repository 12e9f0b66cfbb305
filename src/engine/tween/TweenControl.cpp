/*
 * Turns chained handle calls into edits of a tween node held by the running TweenManager. Methods
 * first resolve the handle's slot index and id through Node(); a stale handle or an absent manager
 * gives null, and the call then does nothing or returns a neutral value. Settings are written
 * straight into the node for the manager's stepping code to read later, while jumps, kills and
 * rewinds go through the manager because they move values or run callbacks. Changes to delay,
 * loops and playback are refused with a warning when the tween is nested in a sequence.
 */
#include "engine/tween/TweenControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenNode.h"

namespace engine {

namespace {

TweenManager* Manager() {
    return Service<TweenManager>::Get();
}

// Timing of a nested tween is fixed by its sequence; changing it there would desync both.
bool CanRetime(const TweenNode& n) {
    if (n.parent == kNoTweenIndex) return true;
    Debug::LogWarning("Tween: a tween inside a sequence is run by its sequence");
    return false;
}

}  // namespace

template <class Self>
TweenNode* TweenControl<Self>::Node() const {
    TweenManager* m = Manager();
    // Resolve checks the id as well as the index, so a handle to a reused slot gets null rather
    // than the new tween. A non-null result also proves the manager exists, which is why callers
    // use Manager() without testing it again.
    return m ? m->Resolve(index_, id_) : nullptr;
}

template <class Self>
Self TweenControl<Self>::SetEase(Ease ease) const {
    if (TweenNode* n = Node()) {
        n->ease = ease;
        // Clears what the other overloads may have left: EaseOf prefers a curve over the ease, so
        // a stale curve would hide the new setting.
        n->overshoot = 0;
        n->period = 0;
        n->curve = nullptr;
    }
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetEase(Ease ease, float overshootOrAmplitude, float period) const {
    if (TweenNode* n = Node()) {
        n->ease = ease;
        n->overshoot = overshootOrAmplitude;
        n->period = period;
        n->curve = nullptr;
    }
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetEase(std::function<float(float)> curve) const {
    if (TweenNode* n = Node()) n->curve = std::move(curve);
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetDelay(float seconds) const {
    TweenNode* n = Node();
    // Ignored after the start, when the wait is over. elapsedDelay is kept, so time already waited
    // counts: 0.4 s waited against a new delay of 1 s leaves 0.6 s.
    if (n && CanRetime(*n) && !n->started) {
        n->delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
        n->delayDone = false;
    }
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetLoops(int loops, LoopType type) const {
    TweenNode* n = Node();
    if (n && CanRetime(*n)) {
        // Any negative count becomes -1, the endless mark, and 0 becomes 1 so that the tween still
        // plays once.
        n->loops = loops < 0 ? -1 : std::max(loops, 1);
        n->loopType = type;
    }
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetUpdate(bool unscaled) const {
    if (TweenNode* n = Node()) n->unscaled = unscaled;
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetAutoKill(bool autoKill) const {
    if (TweenNode* n = Node()) n->autoKill = autoKill;
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetRelative(bool relative) const {
    if (TweenNode* n = Node()) n->relative = relative;
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetTimeScale(float scale) const {
    // Negative scales become 0, which holds the tween still, and NaN or infinity falls back to 1.
    // Update applies the scale to top-level tweens; a nested one moves with its sequence's time.
    if (TweenNode* n = Node()) n->timeScale = std::isfinite(scale) ? std::max(scale, 0.0f) : 1.0f;
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetOwner(const Object* owner) const {
    if (TweenNode* n = Node()) {
        n->owner = owner;
        // The life token is what TargetsAlive tests; with a null owner there is no token and the
        // owner check passes.
        n->ownerToken = owner ? owner->lifeToken() : nullptr;
    }
    return Me();
}

template <class Self>
Self TweenControl<Self>::SetTarget(const void* target) const {
    if (TweenNode* n = Node()) n->target = target;
    return Me();
}

template <class Self>
Self TweenControl<Self>::From(Vec4 value, bool setNow) const {
    TweenNode* n = Node();
    // Once started, the change has been worked out from the old start, so replacing the start
    // alone would shift the end too: 0 to 10 with a new start of 4 would end at 14.
    if (!n || n->started) return Me();
    n->from = value;
    n->hasFrom = true;
    if (setNow) Manager()->ApplyFrom(*n);
    return Me();
}

template <class Self>
Self TweenControl<Self>::From(float value, bool setNow) const {
    return From(Vec4(value, 0, 0, 0), setNow);
}

template <class Self>
Self TweenControl<Self>::From(Vec2 value, bool setNow) const {
    return From(Vec4(value, 0, 0), setNow);
}

template <class Self>
Self TweenControl<Self>::From(Vec3 value, bool setNow) const {
    return From(Vec4(value, 0), setNow);
}

template <class Self>
Self TweenControl<Self>::From(Color value, bool setNow) const {
    return From(Vec4(value.r, value.g, value.b, value.a), setNow);
}

template <class Self>
Self TweenControl<Self>::OnStart(std::function<void()> fn) const {
    if (TweenNode* n = Node()) n->onStart = std::move(fn);
    return Me();
}

template <class Self>
Self TweenControl<Self>::OnUpdate(std::function<void()> fn) const {
    if (TweenNode* n = Node()) n->onUpdate = std::move(fn);
    return Me();
}

template <class Self>
Self TweenControl<Self>::OnStepComplete(std::function<void()> fn) const {
    if (TweenNode* n = Node()) n->onStepComplete = std::move(fn);
    return Me();
}

template <class Self>
Self TweenControl<Self>::OnComplete(std::function<void()> fn) const {
    if (TweenNode* n = Node()) n->onComplete = std::move(fn);
    return Me();
}

template <class Self>
Self TweenControl<Self>::OnKill(std::function<void()> fn) const {
    if (TweenNode* n = Node()) n->onKill = std::move(fn);
    return Me();
}

template <class Self>
void TweenControl<Self>::Kill(bool complete) const {
    if (TweenNode* n = Node()) Manager()->Kill(*n, complete);
}

template <class Self>
void TweenControl<Self>::Complete() const {
    if (TweenNode* n = Node()) Manager()->Complete(*n);
}

template <class Self>
void TweenControl<Self>::Restart(bool includeDelay) const {
    if (TweenNode* n = Node()) Manager()->Restart(*n, includeDelay);
}

template <class Self>
void TweenControl<Self>::Rewind(bool includeDelay) const {
    if (TweenNode* n = Node()) Manager()->Rewind(*n, includeDelay);
}

template <class Self>
void TweenControl<Self>::Pause() const {
    TweenNode* n = Node();
    if (n && Manager()->CanControl(*n)) n->playing = false;
}

template <class Self>
void TweenControl<Self>::Play() const {
    TweenNode* n = Node();
    if (n && Manager()->CanControl(*n)) n->playing = true;
}

template <class Self>
void TweenControl<Self>::TogglePause() const {
    TweenNode* n = Node();
    if (n && Manager()->CanControl(*n)) n->playing = !n->playing;
}

template <class Self>
void TweenControl<Self>::Goto(float seconds, bool andPlay) const {
    if (TweenNode* n = Node()) Manager()->Goto(*n, seconds, andPlay);
}

template <class Self>
bool TweenControl<Self>::IsActive() const {
    return Node() != nullptr;
}

template <class Self>
bool TweenControl<Self>::IsPlaying() const {
    const TweenNode* n = Node();
    return n && n->playing && !n->complete;
}

template <class Self>
bool TweenControl<Self>::IsComplete() const {
    const TweenNode* n = Node();
    return n && n->complete;
}

template <class Self>
float TweenControl<Self>::Elapsed(bool includeLoops) const {
    const TweenNode* n = Node();
    if (!n) return 0;
    // completedLoops stops at the last loop's index, with position at that loop's end: 3 loops of
    // 2 s finish as 2 * 2 + 2 = 6.
    const double loopsDone = includeLoops ? n->completedLoops * n->duration : 0.0;
    return static_cast<float>(loopsDone + n->position);
}

template <class Self>
float TweenControl<Self>::Duration(bool includeLoops) const {
    const TweenNode* n = Node();
    if (!n) return 0;
    return static_cast<float>(includeLoops ? TweenManager::FullLength(*n) : n->duration);
}

template <class Self>
float TweenControl<Self>::ElapsedPercentage(bool includeLoops) const {
    const TweenNode* n = Node();
    if (!n) return 0;
    // Avoids dividing by zero: an instant tween is either not done (0) or done (1).
    if (n->duration <= 0) return n->complete ? 1.0f : 0.0f;
    // An endless tween has no finite full length, so its progress within the current loop is given
    // instead.
    if (!includeLoops || n->loops < 0) return static_cast<float>(n->position / n->duration);
    // With 4 loops of 2 s, one done and 1 s into the next: (1 * 2 + 1) / 8 = 0.375.
    return static_cast<float>((n->completedLoops * n->duration + n->position) /
                              TweenManager::FullLength(*n));
}

template <class Self>
float TweenControl<Self>::Delay() const {
    const TweenNode* n = Node();
    return n ? n->delay : 0.0f;
}

template <class Self>
float TweenControl<Self>::ElapsedDelay() const {
    const TweenNode* n = Node();
    return n ? static_cast<float>(n->elapsedDelay) : 0.0f;
}

template <class Self>
int TweenControl<Self>::CompletedLoops() const {
    const TweenNode* n = Node();
    return n ? n->completedLoops : 0;
}

template <class Self>
int TweenControl<Self>::Loops() const {
    const TweenNode* n = Node();
    return n ? n->loops : 0;
}

// The member templates are defined in this source file, so both handle types are instantiated
// here; without this, other files calling them would fail to link.
template class TweenControl<TweenHandle>;
template class TweenControl<SequenceHandle>;

}  // namespace engine
