#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"

namespace engine {

static_assert(sizeof(Vec3) == 3 * sizeof(btScalar),
              "vertices are handed to Bullet as packed floats");

MeshCollider::MeshCollider() = default;

MeshCollider::MeshCollider(const MeshCollider& other)
    : Collider(other), vertices_(other.vertices_), indices_(other.indices_) {}

MeshCollider::~MeshCollider() {
    // The scaled shape in the simulation points into the tree freed below.
    LeaveWorld();
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    // Out of the simulation first: its shape still reads the old arrays.
    ShapeChanged();
    tree_.reset();
    meshData_.reset();
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
}

bool MeshCollider::BuildTree() {
    if (tree_) return true;
    std::string who = "MeshCollider on " + (gameObject() ? gameObject()->name() : std::string("?"));
    if (indices_.empty() || indices_.size() % 3 != 0) {
        Debug::LogError(who + ": needs three indices per triangle, has " +
                        std::to_string(indices_.size()));
        return false;
    }
    for (uint32_t i : indices_) {
        if (i >= vertices_.size()) {
            Debug::LogError(who + ": index " + std::to_string(i) + " is past the " +
                            std::to_string(vertices_.size()) + " vertices");
            return false;
        }
    }
    for (const Vec3& v : vertices_) {
        if (!IsFinite(v)) {
            Debug::LogError(who + ": a vertex is not a finite number");
            return false;
        }
    }
    meshData_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), reinterpret_cast<int*>(indices_.data()),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(vertices_.size()),
        reinterpret_cast<btScalar*>(vertices_.data()), static_cast<int>(sizeof(Vec3)));
    tree_ = std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true, true);
    return true;
}

btCollisionShape* MeshCollider::CreateShape(Vec3 scale) {
    if (!BuildTree()) return nullptr;
    return new btScaledBvhTriangleMeshShape(tree_.get(), ToBt(scale));
}

}  // namespace engine
