#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` (full edge lengths) around the collider's centre.
class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void SetSize(Vec3 size);

protected:
    btCollisionShape* CreateShape(Vec3 scale, std::unique_ptr<btCollisionShape>& owned) override;

private:
    friend void RegisterPhysicsComponents();
    Vec3 size_{1, 1, 1};
};

}  // namespace engine
