#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere around the collider's centre; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    btCollisionShape* CreateShape(Vec3 scale, std::unique_ptr<btCollisionShape>& owned) override;

private:
    friend void RegisterPhysicsComponents();
    float radius_ = 0.5f;
};

}  // namespace engine
