/*
 * Turns a radius, a height and an axis into a Bullet capsule. The setters store a changed value
 * and call ShapeChanged(), which passes it on to the world when the collider is in one.
 * CreateShape() works from the raw fields and does its own clean-up of bad or negative values.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height_ == height) return;
    height_ = height;
    ShapeChanged();
}

// A bad axis is logged and the old direction stays.
void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Debug::LogError("CapsuleCollider: direction must be 0, 1 or 2, not " +
                        std::to_string(axis));
        return;
    }
    if (direction_ == axis) return;
    direction_ = axis;
    ShapeChanged();
}

btCollisionShape* CapsuleCollider::CreateShape(Vec3 scale,
                                               std::unique_ptr<btCollisionShape>& owned) {
    int axis = direction_;
    // Checked again here because `scale[axis]` below needs a valid index.
    if (axis < 0 || axis > 2) {
        Debug::LogError("CapsuleCollider on " +
                        (gameObject() ? gameObject()->name() : std::string("?")) +
                        ": direction must be 0, 1 or 2; using 1");
        axis = 1;
    }
    // The cross-section is a circle, so the larger of the two scales across the axis wins: scale
    // (2, 1, 3) on axis 1 gives 3, and radius 0.5 becomes 1.5.
    float across = axis == 0
                       ? std::max(scale.y, scale.z)
                       : (axis == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y));
    float r = std::max(std::abs(radius_) * across, 1e-4f);
    float length = std::abs(height_) * scale[axis];
    // Bullet measures the straight part between the two cap centres.
    float straight = std::max(0.0f, length - 2.0f * r);
    // With that radius, height 2 leaves 2 - 3, clamped to 0: a sphere.
    if (axis == 0)
        owned = std::make_unique<btCapsuleShapeX>(r, straight);
    else if (axis == 2)
        owned = std::make_unique<btCapsuleShapeZ>(r, straight);
    else
        owned = std::make_unique<btCapsuleShape>(r, straight);
    return owned.get();
}

}  // namespace engine
