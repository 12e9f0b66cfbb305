#pragma once
// Conversions between the engine's math types and Bullet's, for the physics module's
// own sources (nothing outside src/engine/physics includes Bullet).
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

inline btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 ToVec3(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// Absolute scale with no zero axis, so shapes never collapse.
inline Vec3 ShapeScale(Vec3 lossyScale) {
    Vec3 s = glm::abs(lossyScale);
    return glm::max(s, Vec3(1e-4f));
}

inline bool NearlyEqual(Vec3 a, Vec3 b, float epsilon = 1e-5f) {
    Vec3 d = glm::abs(a - b);
    return d.x <= epsilon && d.y <= epsilon && d.z <= epsilon;
}

inline bool NearlyEqual(Quat a, Quat b, float epsilon = 1e-5f) {
    // q and -q are the same rotation.
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= epsilon;
}

inline bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace engine
