#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace engine {

// The triangles of a MeshCollider and the collision tree over them, never changed once
// made and shared by the collider and every copy of it: Instantiate copies a pointer,
// not the arrays, and the tree is built once, the first time any of them enters a
// simulation. A copy whose object is scaled wraps the tree in a scaled view of its own.
class MeshShapeData {
public:
    MeshShapeData(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    ~MeshShapeData();
    MeshShapeData(const MeshShapeData&) = delete;
    MeshShapeData& operator=(const MeshShapeData&) = delete;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    // What is wrong with the mesh (empty when it can be used).
    const std::string& problem() const { return problem_; }
    // The unscaled tree, built on first use; nullptr when the mesh has a problem.
    btBvhTriangleMeshShape* tree() const;

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    std::string problem_;
    // Built lazily, but only once: every holder sees the same tree.
    mutable std::unique_ptr<btTriangleIndexVertexArray> arrays_;
    mutable std::unique_ptr<btBvhTriangleMeshShape> tree_;
};

}  // namespace engine
