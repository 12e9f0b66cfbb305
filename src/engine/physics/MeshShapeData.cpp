/*
 * Holds one triangle mesh and builds its Bullet tree on the first call to tree(). The constructor
 * checks the arrays and keeps the result in problem_; while that text is not empty, tree() returns
 * nullptr and Bullet never sees the arrays.
 */
#include "engine/physics/MeshShapeData.h"

#include <btBulletCollisionCommon.h>

#include <utility>

#include "engine/physics/BulletMath.h"

namespace engine {

static_assert(sizeof(Vec3) == 3 * sizeof(btScalar),
              "vertices are handed to Bullet as packed floats");

namespace {

std::string ProblemOf(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices) {
    if (indices.empty() || indices.size() % 3 != 0)
        return "needs three indices per triangle, has " + std::to_string(indices.size());
    // An index equal to the vertex count is already out: with 3 vertices, 2 is the last valid one.
    for (uint32_t i : indices)
        if (i >= vertices.size())
            return "index " + std::to_string(i) + " is past the " +
                   std::to_string(vertices.size()) + " vertices";
    for (const Vec3& v : vertices)
        if (!IsFinite(v)) return "a vertex is not a finite number";
    return {};
}

}  // namespace

// The check reads the members, since the parameters have been moved from; both vectors must
// therefore be declared before problem_.
MeshShapeData::MeshShapeData(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
    : vertices_(std::move(vertices)),
      indices_(std::move(indices)),
      problem_(ProblemOf(vertices_, indices_)) {}

MeshShapeData::~MeshShapeData() = default;

btBvhTriangleMeshShape* MeshShapeData::tree() const {
    if (tree_ || !problem_.empty()) return tree_.get();
    // Bullet takes the arrays as writable but only reads a static mesh.
    arrays_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3),
        reinterpret_cast<int*>(const_cast<uint32_t*>(indices_.data())),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(vertices_.size()),
        reinterpret_cast<btScalar*>(const_cast<Vec3*>(vertices_.data())),
        static_cast<int>(sizeof(Vec3)));
    // The tree refers to arrays_, which points into the two vectors, so all of them must stay in
    // place while it lives.
    tree_ = std::make_unique<btBvhTriangleMeshShape>(arrays_.get(), true, true);
    return tree_.get();
}

}  // namespace engine
