#include "engine/anim/AnimationEventQueue.h"

#include <cmath>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/GameObject.h"

namespace engine {

void AnimationEventQueue::Push(const AnimationEvent* event) {
    if (count_ < kCapacity)
        events_[count_++] = event;
    else
        ++dropped_;
}

void AnimationEventQueue::Collect(const AnimationClip* clip, double from, double to, bool looping,
                                  bool includeStart, const AnimationEvent* clipEnd) {
    if (to < from || (to == from && !includeStart)) return;
    double first = looping ? std::floor(from) : 0.0;
    double last = looping ? std::floor(to) : 0.0;
    // A step of more passes than the queue holds cannot deliver them all anyway.
    if (last - first > kCapacity) first = last - kCapacity;
    auto passed = [&](double at) {
        return (at > from || (includeStart && at == from)) && at <= to;
    };
    float length = clip ? clip->length : 0.0f;
    for (double pass = first; pass <= last; pass += 1.0) {
        if (clip) {
            for (const AnimationEvent& e : clip->events) {
                double at = pass + (length > 0 ? e.time / length : 0.0);
                if (passed(at)) Push(&e);
            }
        }
        double end = pass + 1.0;
        if (clipEnd && end > from && end <= to) Push(clipEnd);
    }
}

int AnimationEventQueue::Dispatch(GameObject& target) {
    // Receivers may change the animation (and so queue more events); deliver what this
    // frame gathered and start the next one empty.
    std::array<const AnimationEvent*, kCapacity> events = events_;
    int count = count_;
    count_ = 0;
    int unheard = 0;
    for (int i = 0; i < count; ++i) {
        bool heard = false;
        // By index: a receiver may add components while it handles the event.
        for (size_t c = 0; c < target.components().size(); ++c) {
            Component* component = target.components()[c].get();
            if (!component || !component->IsAlive() || !component->enabled()) continue;
            if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(component)) {
                receiver->OnAnimationEvent(*events[i]);
                heard = true;
            }
        }
        if (!heard && !events[i]->isClipEnd()) ++unheard;
    }
    return unheard;
}

}  // namespace engine
