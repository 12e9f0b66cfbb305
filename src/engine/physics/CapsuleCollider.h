#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis (`direction` 0 = x, 1 = y, 2 = z). `height` is the
// full length including both caps; shorter than two radii it is a sphere.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);

protected:
    btCollisionShape* CreateShape(Vec3 scale, std::unique_ptr<btCollisionShape>& owned) override;

private:
    friend void RegisterPhysicsComponents();
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
