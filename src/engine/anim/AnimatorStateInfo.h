#pragma once
#include <string_view>

namespace engine {

// A snapshot of one state of an Animator layer.
struct AnimatorStateInfo {
    std::string_view name;     // empty when there is no such state (no controller, no fade)
    float normalizedTime = 0;  // passes through the state: the whole part counts finished loops
    float length = 0;          // seconds of one pass at speed 1
    float speed = 1;           // the state's speed times its speed parameter
    bool loop = false;

    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

}  // namespace engine
