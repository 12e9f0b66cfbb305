#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float AngleBetween(Vec3 a, Vec3 b) {
    float d = glm::dot(glm::normalize(a), glm::normalize(b));
    return std::acos(std::clamp(d, -1.0f, 1.0f));
}

// Some direction at right angles to `v`.
Vec3 Perpendicular(Vec3 v) {
    Vec3 other = std::abs(v.x) < 0.9f * glm::length(v) ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::cross(v, other);
}
}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, Vec3 target,
                    float weight) {
    if (!(weight > 0)) return;
    weight = std::min(weight, 1.0f);
    Vec3 a = upper.position();
    Vec3 b = middle.position();
    Vec3 c = end.position();
    Vec3 t = glm::mix(c, target, weight);
    float upperLength = glm::length(b - a);
    float lowerLength = glm::length(c - b);
    if (upperLength < 1e-6f || lowerLength < 1e-6f) return;

    // Bend the middle joint so the limb spans exactly the distance to the target.
    float slack = 1e-4f * (upperLength + lowerLength);
    float reach = std::clamp(glm::length(t - a), std::abs(upperLength - lowerLength) + slack,
                             upperLength + lowerLength - slack);
    float current = AngleBetween(a - b, c - b);
    float wanted = std::acos(
        std::clamp((upperLength * upperLength + lowerLength * lowerLength - reach * reach) /
                       (2 * upperLength * lowerLength),
                   -1.0f, 1.0f));
    Vec3 axis = glm::cross(a - b, c - b);
    if (glm::length(axis) < 1e-6f * upperLength * lowerLength) {
        // A straight limb has no bend plane of its own: bend toward the target.
        axis = glm::cross(c - a, t - a);
        if (glm::length(axis) < 1e-9f) axis = Perpendicular(a - b);
    }
    axis = glm::normalize(axis);
    middle.SetRotation(glm::normalize(glm::angleAxis(wanted - current, axis) * middle.rotation()));

    // Swing the whole limb about the upper joint onto the target.
    Vec3 reached = end.position() - a;
    Vec3 toTarget = t - a;
    if (glm::length(reached) < 1e-6f || glm::length(toTarget) < 1e-6f) return;
    Quat swing = glm::rotation(glm::normalize(reached), glm::normalize(toTarget));
    upper.SetRotation(glm::normalize(swing * upper.rotation()));
}

}  // namespace engine
