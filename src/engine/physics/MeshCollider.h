#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshShapeData;

// A triangle mesh (ramps, wedges, ground pieces), for static geometry: on a
// Rigidbody it follows its transform but is never simulated. Rays hit both faces.
// The mesh is immutable and shared: copies (Instantiate) hold the same triangles and
// the same collision tree, each at its own place and scale.
class MeshCollider : public Collider {
public:
    MeshCollider();
    // Shares the original's mesh; no triangle is copied.
    MeshCollider(const MeshCollider& other);
    ~MeshCollider() override;

    const std::vector<Vec3>& vertices() const;
    const std::vector<uint32_t>& indices() const;
    // Three indices per triangle, counter-clockwise seen from the front. Gives this
    // collider a mesh of its own; copies made before keep the old one.
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    int triangleCount() const { return static_cast<int>(indices().size() / 3); }
    // The mesh this collider shares with its copies, or nullptr before it has one.
    const MeshShapeData* sharedMesh() const { return Mesh(); }

protected:
    btCollisionShape* CreateShape(Vec3 scale, std::unique_ptr<btCollisionShape>& owned) override;
    bool CanMove() const override { return false; }

private:
    friend void RegisterPhysicsComponents();
    // The shared mesh, after taking in content fields written since the last look.
    const MeshShapeData* Mesh() const;
    void TakeContentFields();

    std::shared_ptr<const MeshShapeData> mesh_;
    // Content (prefab fields, overrides) writes "vertices" and "indices" here; the next
    // look at the mesh moves them into a new shared one. Empty otherwise; never copied.
    std::vector<Vec3> contentVertices_;
    std::vector<uint32_t> contentIndices_;
};

}  // namespace engine
