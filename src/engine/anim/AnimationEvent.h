#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Why an event was reported: a named event keyed in a clip, or the end of a pass
// through a state's (or a legacy clip's) motion.
enum class AnimationEventKind : uint8_t { Keyed, ClipEnd };

// One event delivered to the receivers on the animated object. Keyed events come from
// the clip's "events" list; clip-end events carry the name of the state (Animator) or
// of the clip (LegacyAnimation) whose pass just ended.
struct AnimationEvent {
    std::string name;
    float time = 0;  // seconds into the clip
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
    AnimationEventKind kind = AnimationEventKind::Keyed;

    bool isClipEnd() const { return kind == AnimationEventKind::ClipEnd; }
};

}  // namespace engine
