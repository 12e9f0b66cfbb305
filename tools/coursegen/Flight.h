#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace coursegen {

// The path of a rider leaving a ramp lip, frame by frame (1/60 s), following the
// riders' motion model: forward speed `speed` along the take-off pitch, 0.7 of the
// climb, gravity starting at 0.00125 a frame and reaching 0.0025 after one second,
// forward motion eased to 0.85 over 1.5 s, the pitch levelling by 1 % a frame.
// Points are relative to the lip (z forward, y up), ending at the first point at or
// below `groundY` (relative to the lip height).
struct Flight {
    std::vector<engine::Vec2> points;  // (z, y) per frame
    float seconds = 0;
    float distance = 0;  // z of the landing point
};

Flight Fly(float takeOffAngleDegrees, float lipHeight, float speed = 0.37f);

}  // namespace coursegen
