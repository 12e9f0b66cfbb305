/*
 * Edits a sequence's timeline through a handle. Each call looks up the sequence's node afresh,
 * works out a time in seconds from the sequence's start, and leaves the change itself to
 * TweenManager. Every public method returns the same handle, even when nothing was added, so
 * chained calls carry on after a refusal.
 */
#include "engine/tween/SequenceHandle.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenNode.h"

namespace engine {

namespace {

TweenManager* Manager() {
    return Service<TweenManager>::Get();
}

}  // namespace

// Shared by Append, Join and Insert. With `append` set, `at` is ignored and the sequence's current
// duration is used: a tween appended to a sequence 3 seconds long is placed at 3.
bool SequenceHandle::Edit(TweenHandle tween, double at, bool append) const {
    TweenManager* m = Manager();
    TweenNode* seq = Node();
    if (!m || !seq) return false;
    // The handle's index and id are resolved together; a tween that no longer resolves is reported
    // and the sequence is left as it was.
    TweenNode* child = m->Resolve(tween.index_, tween.id_);
    if (!child) {
        Debug::LogWarning("Tween: cannot add a finished or killed tween to a sequence");
        return false;
    }
    return m->Insert(*seq, *child, append ? seq->duration : at);
}

SequenceHandle SequenceHandle::Append(TweenHandle tween) const {
    Edit(tween, 0, true);
    return *this;
}

SequenceHandle SequenceHandle::Join(TweenHandle tween) const {
    // lastAt is the start time of the item added last, not its end, so the two run side by side.
    if (TweenNode* seq = Node()) Edit(tween, seq->lastAt, false);
    return *this;
}

SequenceHandle SequenceHandle::Insert(float seconds, TweenHandle tween) const {
    Edit(tween, seconds, false);
    return *this;
}

SequenceHandle SequenceHandle::Prepend(TweenHandle tween) const {
    TweenManager* m = Manager();
    TweenNode* seq = Node();
    if (!m || !seq) return *this;
    TweenNode* child = m->Resolve(tween.index_, tween.id_);
    if (!child) {
        Debug::LogWarning("Tween: cannot add a finished or killed tween to a sequence");
        return *this;
    }
    // These checks come before the shift. Otherwise a refused tween would still have pushed
    // everything later and left a gap at the front.
    if (!m->CanEditSequence(*seq) || child->parent != kNoTweenIndex || child == seq ||
        child->started || child->complete) {
        m->Insert(*seq, *child, 0);  // refuses and says why
        return *this;
    }
    // The room needed includes the tween's delay. An endless tween counts as a single pass: delay
    // 0.5 and duration 2 with loops at -1 make 2.5 seconds.
    const double length =
        child->delay + (child->loops < 0 ? child->duration : TweenManager::FullLength(*child));
    // Make the room first, then insert at 0; in the other order the new tween would be on the
    // timeline when it moves.
    m->ShiftSequence(*seq, length);
    m->Insert(*seq, *child, 0);
    return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
    TweenManager* m = Manager();
    if (TweenNode* seq = Node()) m->ExtendSequence(*seq, seconds);
    return *this;
}

SequenceHandle SequenceHandle::PrependInterval(float seconds) const {
    TweenManager* m = Manager();
    if (TweenNode* seq = Node()) m->ShiftSequence(*seq, seconds);
    return *this;
}

SequenceHandle SequenceHandle::AppendCallback(std::function<void()> callback) const {
    TweenManager* m = Manager();
    // Placed at the duration as it stands now, so items appended later do not move the callback to
    // the new end.
    if (TweenNode* seq = Node()) m->InsertCallback(*seq, seq->duration, std::move(callback));
    return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float seconds, std::function<void()> callback) const {
    TweenManager* m = Manager();
    if (TweenNode* seq = Node()) m->InsertCallback(*seq, seconds, std::move(callback));
    return *this;
}

}  // namespace engine
