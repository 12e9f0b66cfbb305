/*
 * Builds primitive meshes from triangles computed on the fly. Each shape creates a Mesh, wraps it
 * in a FlatBuilder, feeds it corners through Tri and Quad, and returns it through Finish, which
 * names it and updates bounds and version. Corners are not shared between triangles, so each keeps
 * its own normal. The order in which corners are passed decides which way a face points, so it
 * must be kept when editing a shape. Sphere and Capsule share SpherePoint; Plane takes its height
 * noise from Hash.
 */
#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends flat triangles with their face normals.
struct FlatBuilder {
    // Held by reference, so the mesh must outlive the builder.
    Mesh& mesh;
    void Tri(Vec3 a, Vec3 b, Vec3 c, Vec2 ua = {0, 0}, Vec2 ub = {1, 0}, Vec2 uc = {1, 1}) {
        // The cross product gives both the facing and the size: its length is twice the triangle's
        // area. Swapping two corners turns the normal round.
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-12f) return;  // degenerate (e.g. at a pole): nothing to draw
        n /= len;
        // Taken before the pushes, so the three indices point at the corners about to be added.
        uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back({a, n, ua});
        mesh.vertices.push_back({b, n, ub});
        mesh.vertices.push_back({c, n, uc});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
    }
    // a b c d in order around the face.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        // Splits along the a-c diagonal; both halves keep the winding of the face and together
        // cover the UV square once.
        Tri(a, b, c, {0, 0}, {1, 0}, {1, 1});
        Tri(a, c, d, {0, 0}, {1, 1}, {0, 1});
    }
};

// Tri writes straight into the vectors, which touches neither bounds nor version, so each shape
// has to end here.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, const char* name) {
    mesh->name = name;
    mesh->RecalculateBounds();
    mesh->MarkChanged();
    return mesh;
}

// Point on a unit sphere at ring `r` of `rings` (0 = top pole) and segment `s`.
Vec3 SpherePoint(int s, int segments, int r, int rings) {
    // theta runs down from +y and phi turns from +x towards +z. Ring 2 of 4 gives theta = pi/2,
    // the equator.
    float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
    float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

// Repeatable pseudo-random value in [-1, 1] for a grid point.
float Hash(int x, int z, unsigned seed) {
    // Unsigned arithmetic wraps by definition, so large products give the same result on each run.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u +
                 seed * 2246822519u;
    // Folds the high bits down before and after multiplying, because the result is taken from the
    // low bits.
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // 24 bits fit a float exactly: 0 maps to -1 and 0xFFFFFF to 1.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::Box(Vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    FlatBuilder b{*mesh};
    Vec3 h = size * 0.5f;
    // Corners 0 to 3 go round the -z side and 4 to 7 repeat them at +z, so p[i + 4] lies straight
    // across from p[i].
    Vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                 {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    b.Quad(p[0], p[3], p[2], p[1]);  // -z
    b.Quad(p[4], p[5], p[6], p[7]);  // +z
    b.Quad(p[0], p[4], p[7], p[3]);  // -x
    b.Quad(p[1], p[2], p[6], p[5]);  // +x
    b.Quad(p[3], p[7], p[6], p[2]);  // +y
    b.Quad(p[0], p[1], p[5], p[4]);  // -y
    return Finish(mesh, "box");
}

std::shared_ptr<Mesh> MeshPrimitives::Wedge(float width, float length, float angleDegrees,
                                            float height) {
    // The clamp keeps the tangent positive and finite. A length of 4 at 30 degrees rises about
    // 2.31; a positive height skips this and leaves the angle unused.
    if (height <= 0)
        height = length * std::tan(glm::radians(std::clamp(angleDegrees, 0.5f, 85.0f)));
    auto mesh = std::make_shared<Mesh>();
    FlatBuilder b{*mesh};
    float hx = width * 0.5f, hy = height * 0.5f, hz = length * 0.5f;
    // Low edge at -z on the ground, the lip at +z on top.
    Vec3 lowL{-hx, -hy, -hz}, lowR{hx, -hy, -hz};
    Vec3 backBotL{-hx, -hy, hz}, backBotR{hx, -hy, hz};
    Vec3 lipL{-hx, hy, hz}, lipR{hx, hy, hz};
    // The slope runs from the bottom front edge to the top back edge, so there is no front face,
    // and each side is a single triangle.
    b.Quad(lowL, lipL, lipR, lowR);          // slope
    b.Quad(backBotL, backBotR, lipR, lipL);  // back face (+z)
    b.Quad(lowL, lowR, backBotR, backBotL);  // bottom
    b.Tri(lowL, backBotL, lipL);             // left side (-x)
    b.Tri(lowR, lipR, backBotR);             // right side (+x)
    return Finish(mesh, "wedge");
}

std::shared_ptr<Mesh> MeshPrimitives::Cylinder(float radius, float height, int segments) {
    // Fewer than three sides would enclose no volume.
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<Mesh>();
    FlatBuilder b{*mesh};
    float hy = height * 0.5f;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        // s + 1 is not wrapped: the last side ends at a full turn, which meets angle 0 up to float
        // rounding.
        float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        Vec3 d0{std::cos(a0) * radius, 0, std::sin(a0) * radius};
        Vec3 d1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
        Vec3 top{0, hy, 0}, bottom{0, -hy, 0};
        b.Quad(d0 + bottom, d0 + top, d1 + top, d1 + bottom);
        // The caps are fans around the axis. Top and bottom take the rim points in opposite order
        // so that one faces up and the other down.
        b.Tri(top, d1 + top, d0 + top);
        b.Tri(bottom, d0 + bottom, d1 + bottom);
    }
    return Finish(mesh, "cylinder");
}

std::shared_ptr<Mesh> MeshPrimitives::Cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<Mesh>();
    FlatBuilder b{*mesh};
    float hy = height * 0.5f;
    Vec3 apex{0, hy, 0}, bottom{0, -hy, 0};
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        Vec3 d0{std::cos(a0) * radius, -hy, std::sin(a0) * radius};
        Vec3 d1{std::cos(a1) * radius, -hy, std::sin(a1) * radius};
        // One side triangle and one base triangle per segment; the sides meet at the apex
        // position, but each has its own apex vertex and normal.
        b.Tri(d0, apex, d1);
        b.Tri(bottom, d0, d1);
    }
    return Finish(mesh, "cone");
}

std::shared_ptr<Mesh> MeshPrimitives::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    // Two rings are the least that work: one row touching each pole.
    rings = std::max(rings, 2);
    auto mesh = std::make_shared<Mesh>();
    FlatBuilder b{*mesh};
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and bb lie on the upper ring, c and d below them on the next, in order around the
            // face.
            Vec3 a = SpherePoint(s, segments, r, rings) * radius;
            Vec3 bb = SpherePoint(s + 1, segments, r, rings) * radius;
            Vec3 c = SpherePoint(s + 1, segments, r + 1, rings) * radius;
            Vec3 d = SpherePoint(s, segments, r + 1, rings) * radius;
            // At a pole two of the four corners fall together, so one triangle is enough. Leaving
            // the other to Tri's area test is not reliable, since sin(kPi) need not be exactly
            // zero. The defaults of 12 segments and 8 rings give 12 x (1 + 6 x 2 + 1) = 168
            // triangles.
            if (r == 0)
                b.Tri(a, c, d);
            else if (r == rings - 1)
                b.Tri(a, bb, d);
            else
                b.Quad(a, bb, c, d);
        }
    return Finish(mesh, "sphere");
}

std::shared_ptr<Mesh> MeshPrimitives::Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    // Clearing the lowest bit rounds down, so 7 rings become 6.
    rings = std::max(rings, 2) & ~1;  // even, so the equator splits the two caps
    // Height 3 with radius 0.5 leaves 1 on each side of the middle. A height below twice the
    // radius gives 0, a plain sphere taller than asked for.
    float half = std::max(height * 0.5f - radius, 0.0f);  // half the straight part
    auto mesh = std::make_shared<Mesh>();
    FlatBuilder b{*mesh};
    auto point = [&](int s, int r, float offset) {
        return SpherePoint(s, segments, r, rings) * radius + Vec3(0, offset, 0);
    };
    for (int r = 0; r < rings; ++r) {
        // Rows of the upper cap sit `half` up, rows of the lower cap `half` down.
        float offset = r < rings / 2 ? half : -half;
        for (int s = 0; s < segments; ++s) {
            Vec3 a = point(s, r, offset), bb = point(s + 1, r, offset);
            Vec3 c = point(s + 1, r + 1, offset), d = point(s, r + 1, offset);
            if (r == 0)
                b.Tri(a, c, d);
            else if (r == rings - 1)
                b.Tri(a, bb, d);
            else
                b.Quad(a, bb, c, d);
        }
    }
    if (half > 0)
        for (int s = 0; s < segments; ++s)  // the straight band between the caps
            b.Quad(point(s, rings / 2, half), point(s + 1, rings / 2, half),
                   point(s + 1, rings / 2, -half), point(s, rings / 2, -half));
    return Finish(mesh, "capsule");
}

std::shared_ptr<Mesh> MeshPrimitives::Plane(Vec2 size, int subdivisionsX, int subdivisionsZ,
                                            float jitter, unsigned seed) {
    int nx = std::max(subdivisionsX, 1), nz = std::max(subdivisionsZ, 1);
    auto mesh = std::make_shared<Mesh>();
    FlatBuilder b{*mesh};
    // Neighbouring quads recompute their shared corners; as the result depends only on grid
    // position and seed, they agree and no cracks open.
    auto point = [&](int ix, int iz) {
        float x = (static_cast<float>(ix) / static_cast<float>(nx) - 0.5f) * size.x;
        float z = (static_cast<float>(iz) / static_cast<float>(nz) - 0.5f) * size.y;
        // The border stays at y = 0. With a single subdivision on either axis each point is on the
        // border, so jitter has no effect.
        bool edge = ix == 0 || iz == 0 || ix == nx || iz == nz;
        float y = (jitter > 0 && !edge) ? Hash(ix, iz, seed) * jitter : 0.0f;
        return Vec3(x, y, z);
    };
    for (int iz = 0; iz < nz; ++iz)
        for (int ix = 0; ix < nx; ++ix) {
            Vec3 a = point(ix, iz), bb = point(ix + 1, iz), c = point(ix + 1, iz + 1),
                 d = point(ix, iz + 1);
            // UVs run from 0 to 1 across the whole plane, which is why Quad, restarting them per
            // face, is not used.
            Vec2 ua{static_cast<float>(ix) / nx, static_cast<float>(iz) / nz};
            Vec2 uc{static_cast<float>(ix + 1) / nx, static_cast<float>(iz + 1) / nz};
            Vec2 ub{uc.x, ua.y}, ud{ua.x, uc.y};
            // Alternate the diagonal so the facets do not all lean one way.
            if ((ix + iz) % 2 == 0) {
                // Going from a to d first, towards +z, makes the normals point up. Even cells are
                // cut from a to c, odd ones from bb to d.
                b.Tri(a, d, c, ua, ud, uc);
                b.Tri(a, c, bb, ua, uc, ub);
            } else {
                b.Tri(a, d, bb, ua, ud, ub);
                b.Tri(bb, d, c, ub, ud, uc);
            }
        }
    return Finish(mesh, "plane");
}

}  // namespace engine
