/*
 * Keeps a mesh's derived data in step with its geometry: bounds, face normals and packed colours.
 * MakeFlat replaces both geometry arrays, then refreshes the bounds and bumps the version itself.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

Bounds Bounds::Transformed(const Mat4& m) const {
    Vec3 c = Vec3(m * Vec4(center(), 1.0f));
    Vec3 e = extents();
    // Each world axis extent is the sum of the absolute rotated local extents.
    Vec3 we{0, 0, 0};
    // A quarter turn about z maps half extents (1, 2, 0) to (2, 1, 0); without abs, negative
    // columns would shrink the box.
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 column = Vec3(m[axis]);
        we += glm::abs(column) * e[axis];
    }
    return Bounds{c - we, c + we};
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds{};
        return;
    }
    bounds_.min = bounds_.max = vertices[0].position;
    for (const Vertex& v : vertices) bounds_.Encapsulate(v.position);
}

void Mesh::MakeFlat() {
    std::vector<Vertex> flat;
    std::vector<uint32_t> flatIndices;
    flat.reserve(indices.size());
    flatIndices.reserve(indices.size());
    // Indices must be below vertices.size(); one or two left over at the end are dropped.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        float len = glm::length(n);
        // A triangle without area has no direction to normalise, so it gets an up normal instead
        // of a division by zero.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
        a.normal = b.normal = c.normal = n;
        for (const Vertex& v : {a, b, c}) {
            flatIndices.push_back(static_cast<uint32_t>(flat.size()));
            flat.push_back(v);
        }
    }
    vertices = std::move(flat);
    indices = std::move(flatIndices);
    RecalculateBounds();
    MarkChanged();
}

uint32_t PackColor(const Color& c) {
    auto byte = [](float f) {
        // Clamps first so no channel spills into its neighbour; adding 0.5 rounds, so 0.5 becomes
        // 128.
        return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

}  // namespace engine
