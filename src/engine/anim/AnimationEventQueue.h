#pragma once
#include <array>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"

namespace engine {

class GameObject;

// The events an animated object passed during one evaluation, kept as pointers into
// the clips and states that own them (no copies, no allocation) and delivered once the
// pose is written, so receivers see the new pose and may freely change the animation.
class AnimationEventQueue {
public:
    static constexpr int kCapacity = 32;

    // Queues the events of `clip` (and `clipEnd`, when given, at the end of every pass)
    // passed while playback moved from normalized time `from` to `to`, where 1 is one
    // pass through the clip. `looping`: every whole number starts a new pass, so an event
    // fires once per pass even when one step jumps over several. `includeStart`: an event
    // exactly at `from` counts (the first step after entering a state). Moving backwards
    // or not at all passes nothing.
    void Collect(const AnimationClip* clip, double from, double to, bool looping, bool includeStart,
                 const AnimationEvent* clipEnd);
    void Push(const AnimationEvent* event);

    // Delivers the queued events to the enabled AnimationEventReceivers on `target`, in
    // order, and empties the queue. Returns how many keyed events no receiver heard
    // (clip ends are often of interest to nobody).
    int Dispatch(GameObject& target);
    void Clear() { count_ = 0; }

    int size() const { return count_; }
    const AnimationEvent* at(int i) const { return events_[i]; }
    // Events that did not fit in one frame since the last call (then reset to 0).
    int TakeDropped() {
        int d = dropped_;
        dropped_ = 0;
        return d;
    }

private:
    std::array<const AnimationEvent*, kCapacity> events_{};
    int count_ = 0;
    int dropped_ = 0;
};

}  // namespace engine
