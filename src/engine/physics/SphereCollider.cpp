#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(Vec3 scale) {
    float r = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
    return new btSphereShape(std::max(r, 1e-4f));
}

}  // namespace engine
