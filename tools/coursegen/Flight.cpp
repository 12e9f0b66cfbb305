/*
 * Steps a jump from its lip at (0, 0) in sixtieths of a second until it is lipHeight below.
 */
#include "Flight.h"

#include <algorithm>
#include <cmath>

namespace coursegen {

Flight Fly(float takeOffAngleDegrees, float lipHeight, float speed) {
    Flight f;
    float pitch = takeOffAngleDegrees * 3.14159265358979f / 180.0f;
    float y = 0, z = 0, fall = 0;
    for (int frame = 1; frame < 600; ++frame) {
        float t = static_cast<float>(frame - 1);
        float gravity = 0.00125f + 0.00125f * std::min(t / 60.0f, 1.0f);
        float u = std::min(t / 90.0f, 1.0f);
        // Eases forward speed to 85% over 90 frames: at t = 45, u is 0.5 and the factor 0.8875.
        float slowDown = 1.0f - 0.15f * (1.0f - (1.0f - u) * (1.0f - u));
        z += speed * std::cos(pitch) * slowDown;
        y += speed * std::sin(pitch) * 0.7f;
        fall += gravity;
        y -= fall;
        pitch -= pitch * 0.01f;
        f.points.push_back({z, y});
        if (y <= -lipHeight) {
            f.seconds = static_cast<float>(frame) / 60.0f;
            f.distance = z;
            break;
        }
    }
    // Without a landing in 599 frames, seconds and distance keep their initial values.
    return f;
}

}  // namespace coursegen
