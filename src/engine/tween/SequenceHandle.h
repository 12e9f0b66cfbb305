#pragma once
#include <functional>

#include "engine/tween/TweenControl.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

// A handle to a sequence: a timeline of nested tweens and callbacks that plays as one
// tween. Build it before it starts (the frame it was made in); nested tweens are then run
// by the sequence alone and their own controls refuse. A nested tween's delay shifts its
// place in the timeline; endless loops inside a sequence run once. Sequences run linearly
// (SetEase does not apply to them).
class SequenceHandle final : public TweenControl<SequenceHandle> {
public:
    SequenceHandle() = default;

    // After everything added so far.
    SequenceHandle Append(TweenHandle tween) const;
    // At the same time as the item added last.
    SequenceHandle Join(TweenHandle tween) const;
    // At `seconds` from the sequence's start.
    SequenceHandle Insert(float seconds, TweenHandle tween) const;
    // Before everything: the rest moves later by the tween's length.
    SequenceHandle Prepend(TweenHandle tween) const;
    SequenceHandle AppendInterval(float seconds) const;
    SequenceHandle PrependInterval(float seconds) const;
    SequenceHandle AppendCallback(std::function<void()> callback) const;
    SequenceHandle InsertCallback(float seconds, std::function<void()> callback) const;

    // Seen as a plain tween, e.g. to keep in a list of tweens.
    operator TweenHandle() const { return TweenHandle(index_, id_); }

private:
    friend class Tween;
    template <class>
    friend class TweenControl;
    SequenceHandle(uint32_t index, uint64_t id) : TweenControl(index, id) {}
    bool Edit(TweenHandle tween, double at, bool append) const;
};

}  // namespace engine
