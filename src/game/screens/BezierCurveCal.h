#pragma once
#include "game/foundation/EngineTypes.h"

namespace game {

// Points on the curved paths of flying rewards.
struct BezierCurveCal {
    // The quadratic Bezier point at `t` through start, middle and end: the lerp at t of
    // the lerps at t of start to middle and middle to end.
    static Vec3 GetCurvePos(Vec3 start, Vec3 middle, Vec3 end, float t) {
        const Vec3 a = start + (middle - start) * t;
        const Vec3 b = middle + (end - middle) * t;
        return a + (b - a) * t;
    }
};

}  // namespace game
