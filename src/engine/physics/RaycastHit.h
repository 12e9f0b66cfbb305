#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What a ray found: where, the surface normal there (facing the ray's origin), how far
// along the ray, and which collider.
struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;

    // The rigid body the hit collider moves with, or nullptr for a static collider.
    Rigidbody* rigidbody() const;
    // The hit collider's transform, or nullptr when nothing was hit.
    Transform* transform() const;
};

}  // namespace engine
