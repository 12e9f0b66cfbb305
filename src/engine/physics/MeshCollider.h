#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace engine {

// A triangle mesh (ramps, wedges, ground pieces), for static geometry: on a
// Rigidbody it follows its transform but is never simulated. Rays hit both faces.
class MeshCollider : public Collider {
public:
    MeshCollider();
    MeshCollider(const MeshCollider& other);
    ~MeshCollider() override;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    // Three indices per triangle, counter-clockwise seen from the front.
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }

protected:
    btCollisionShape* CreateShape(Vec3 scale) override;
    bool CanMove() const override { return false; }

private:
    friend void RegisterPhysicsComponents();
    // Checks the mesh once and builds the unscaled tree that scaled shapes share.
    bool BuildTree();

    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshData_;
    std::unique_ptr<btBvhTriangleMeshShape> tree_;
};

}  // namespace engine
