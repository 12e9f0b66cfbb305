/*
 * Stores a sphere's radius, reporting real changes through ShapeChanged, and builds the matching
 * Bullet shape.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(Vec3 scale,
                                              std::unique_ptr<btCollisionShape>& owned) {
    float r = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 at scale (1, 3, 2) gives 1.5; the floor keeps a zero radius from making an empty
    // sphere.
    owned = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
    return owned.get();
}

}  // namespace engine
