#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

// How a material's surface is blended into the frame.
enum class RenderMode {
    Opaque,       // depth-written, drawn first, batched by mesh and material
    Transparent,  // alpha blended, sorted back to front after the opaque pass
    Additive,     // added onto the frame (glows, sparks), no depth write
};

// Lighting model of a material.
enum class ShaderKind {
    Lit,    // ambient + one directional light + shadows + fog
    Unlit,  // flat colour (still bent and fogged like the world)
};

// A rectangle in pixels or normalised units: x, y of the lower left corner, width, height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// An axis-aligned box.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    void Encapsulate(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // The box that holds this one after `m` moved it.
    Bounds Transformed(const Mat4& m) const;
};

// What a frame cost, filled by every renderer (the null one included) for tests and
// benchmarks.
struct RenderStats {
    int drawCalls = 0;  // every draw submitted, shadow and overlay passes included
    int triangles = 0;  // triangles in those draws (instances counted)
    int shadowDrawCalls = 0;
    int visibleRenderers = 0;  // mesh renderers that passed culling, summed over cameras
    int culledRenderers = 0;   // rejected by the frustum, the layer mask or a cull distance
    int instancedBatches = 0;  // draws that carried more than one instance
    int cameras = 0;
    int particles = 0;
    int trailSegments = 0;
    void Clear() { *this = RenderStats{}; }
};

// Quality switches the game's quality classes drive at run time.
struct RenderQuality {
    bool shadows = true;        // a real shadow map for the directional light
    float shadowDistance = 40;  // how far from the camera shadows reach
    int shadowMapSize = 2048;   // texels along a side of the shadow map
    int antiAliasing = 0;       // MSAA sample count: 0, 2 or 4 (others are rounded)
    // The world is drawn at this fraction of the frame's size and scaled up; the 2D
    // overlay is always drawn at the full size, so text stays crisp. 0.25 .. 1.
    float renderScale = 1.0f;
    // Blob shadows draw only when real shadows are off, so an object never has both.
    bool blobShadowsWhenNoShadows = true;
};

// Limits a frame-time guard puts on top of the asked quality to keep frames in time. It
// only ever lowers cost: the asked quality is never raised by it.
struct RenderBudget {
    float renderScale = 1.0f;     // multiplies the asked render scale
    int maxAntiAliasing = 4;      // MSAA samples at most
    int maxShadowMapSize = 4096;  // shadow map texels along a side at most
    bool operator==(const RenderBudget&) const = default;
};

}  // namespace engine
