#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/MeshShapeData.h"

namespace engine {

MeshCollider::MeshCollider() = default;

MeshCollider::MeshCollider(const MeshCollider& other) : Collider(other) {
    // A prefab's fields are taken in here, once, so all its copies share one mesh.
    other.Mesh();
    mesh_ = other.mesh_;
}

MeshCollider::~MeshCollider() {
    // The shape in the simulation may be the shared tree this collider holds last.
    LeaveWorld();
}

const std::vector<Vec3>& MeshCollider::vertices() const {
    static const std::vector<Vec3> kNone;
    const MeshShapeData* mesh = Mesh();
    return mesh ? mesh->vertices() : kNone;
}

const std::vector<uint32_t>& MeshCollider::indices() const {
    static const std::vector<uint32_t> kNone;
    const MeshShapeData* mesh = Mesh();
    return mesh ? mesh->indices() : kNone;
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    // Out of the simulation first: its shape may be the tree of the old mesh.
    ShapeChanged();
    contentVertices_.clear();
    contentIndices_.clear();
    mesh_ = std::make_shared<const MeshShapeData>(std::move(vertices), std::move(indices));
}

const MeshShapeData* MeshCollider::Mesh() const {
    // Taking in content fields changes no value anyone can see, only where it is kept.
    if (!contentVertices_.empty() || !contentIndices_.empty())
        const_cast<MeshCollider*>(this)->TakeContentFields();
    return mesh_.get();
}

void MeshCollider::TakeContentFields() {
    // A field left unwritten keeps what the mesh had.
    std::vector<Vec3> vertices =
        contentVertices_.empty() && mesh_ ? mesh_->vertices() : std::move(contentVertices_);
    std::vector<uint32_t> indices =
        contentIndices_.empty() && mesh_ ? mesh_->indices() : std::move(contentIndices_);
    contentVertices_.clear();
    contentIndices_.clear();
    // A shape in use may be the old mesh's tree: out of the simulation with it first.
    if (hasShape()) ShapeChanged();
    mesh_ = std::make_shared<const MeshShapeData>(std::move(vertices), std::move(indices));
}

btCollisionShape* MeshCollider::CreateShape(Vec3 scale, std::unique_ptr<btCollisionShape>& owned) {
    const MeshShapeData* mesh = Mesh();
    btBvhTriangleMeshShape* tree = mesh ? mesh->tree() : nullptr;
    if (!tree) {
        Debug::LogError("MeshCollider on " +
                        (gameObject() ? gameObject()->name() : std::string("?")) + ": " +
                        (mesh ? mesh->problem() : "needs three indices per triangle, has 0"));
        return nullptr;
    }
    if (NearlyEqual(scale, Vec3(1.0f))) return tree;  // the shared tree itself
    owned = std::make_unique<btScaledBvhTriangleMeshShape>(tree, ToBt(scale));
    return owned.get();
}

}  // namespace engine
