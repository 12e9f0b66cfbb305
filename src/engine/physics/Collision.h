#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point where two colliders touch, seen from the receiving collider: the normal
// points from the other collider toward this one (the way this one is pushed out).
struct ContactPoint {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float separation = 0;  // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other collider, where they touch and how fast
// they met. Valid only during the callback.
struct Collision {
    static constexpr int kMaxContacts = 4;

    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the rigid body the other collider moves with, if any
    // This body's velocity minus the other's, taken before the step that brought them
    // together (so it is the speed of the impact, not what was left after it).
    Vec3 relativeVelocity{0, 0, 0};
    Vec3 normal{0, 0, 0};  // average of the contact normals, from the other toward this one
    ContactPoint contacts[kMaxContacts];
    int contactCount = 0;

    GameObject* gameObject() const;  // the other collider's object
    Transform* transform() const;    // the other collider's transform
    const ContactPoint& GetContact(int index) const { return contacts[index]; }
};

}  // namespace engine
