#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// One corner of a triangle. Low-poly meshes give every face its own corners so the
// face normal is the vertex normal (flat shading).
struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
    uint32_t color = 0xFFFFFFFFu;  // RGBA8 tint (r in the low byte), multiplied with the material
};

// Triangle geometry in the CPU's memory, plus the handle a GPU backend keeps for it.
class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    const Bounds& bounds() const { return bounds_; }
    // Recomputes the bounds from the vertices; call after editing them.
    void RecalculateBounds();
    // Gives every triangle its own three corners with the face normal (flat look).
    void MakeFlat();
    // Bumped when the geometry changes so a backend re-uploads it.
    unsigned version() const { return version_; }
    void MarkChanged() { ++version_; }

    // Backend data (a GPU buffer set); owned and freed by that backend.
    struct GpuHandle {
        unsigned vao = 0, vbo = 0, ibo = 0;
        unsigned uploadedVersion = 0;
        // The backend that made it (empty: none). A token, not an id from a counter, so
        // a later backend never mistakes an earlier one's handles for its own.
        std::weak_ptr<const void> owner;
    };
    mutable GpuHandle gpu;

private:
    Bounds bounds_;
    unsigned version_ = 1;
};

// Packs a colour into the RGBA8 layout of Vertex::color.
uint32_t PackColor(const Color& c);

}  // namespace engine
