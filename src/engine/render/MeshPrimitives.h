#pragma once
#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

// Low-poly primitive meshes. Every face has its own corners and its face normal, so
// they shade flat. Triangles wind so that (b - a) x (c - a) points out of the surface.
// Each primitive is centred on the middle of its bounds; y is up.
class MeshPrimitives {
public:
    static std::shared_ptr<Mesh> Box(Vec3 size);
    // A ramp: the base is `width` x `length`, the slope rises towards +z by `angleDegrees`
    // and ends in a vertical back face (the lip). Height = length x tan(angle), unless
    // `height` > 0 overrides it (then the angle follows from it).
    static std::shared_ptr<Mesh> Wedge(float width, float length, float angleDegrees,
                                       float height = 0);
    // Along y; `segments` sides around (at least 3).
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 12);
    // Along y, the apex up; `segments` sides around.
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 12);
    // `segments` around, `rings` from pole to pole.
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 12, int rings = 8);
    // Along y; `height` is the whole length including both caps.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 12,
                                         int rings = 8);
    // Flat on y = 0, facing up, `size.x` by `size.y` (x by z), cut into a grid of
    // quads. `jitter` > 0 moves inner grid points up and down by up to that much
    // (repeatably, from `seed`) for a faceted snow field.
    static std::shared_ptr<Mesh> Plane(Vec2 size, int subdivisionsX = 1, int subdivisionsZ = 1,
                                       float jitter = 0, unsigned seed = 1);
};

}  // namespace engine
