#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// Where a touch is in its life during the current frame. A touch that begins and ends
// between two frames is still reported Began in one frame and Ended in the next, so
// a quick tap is never lost.
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

// One finger on the screen as seen this frame. Positions are screen pixels with the
// origin at the bottom-left corner (x to the right, y up), as on a phone engine.
struct Touch {
    int fingerId = -1;  // stable for the life of the touch
    Vec2 position{0, 0};
    // Movement since the previous frame (since the press for a touch that began now).
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Ended;
};

}  // namespace engine
