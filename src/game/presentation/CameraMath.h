#pragma once
#include <algorithm>
#include <cmath>

namespace game::camera_math {

// The share t is clamped to 0..1: a long frame never overshoots the target.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// The shortest way round from a to b, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Angles in degrees eased the short way round (350 to 10 goes through 0).
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace game::camera_math
