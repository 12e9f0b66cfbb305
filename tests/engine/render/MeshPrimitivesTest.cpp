/*
 * Checks the generated primitive meshes, the OBJ parser, and the asset cache that turns JSON
 * descriptions into meshes and materials. Geometry is tested by walking the index list three at a
 * time and comparing normals, winding and bounds with values worked out by hand. Cache tests
 * compare pointers, since equal descriptions must yield the same object and not merely an equal
 * one. The last test follows a material from being shared to being owned by one renderer, and on
 * through a copy of that renderer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestWorld.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ObjLoader.h"

using namespace engine;

namespace {

// One primitive with the size its bounds should have. The two flags choose which checks apply,
// because a flat plane has no inside and a many-sided body only approximates its circle.
struct PrimitiveCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vec3 boundsSize;
    bool convex;  // every face points away from the centre of the bounds
    bool round;   // a polygon around y: x and z reach the radius only at some corners
};

std::vector<PrimitiveCase> Cases() {
    // A wedge given by angle rises by length x tan(angle), here 4 x tan 20 = about 1.46. The third
    // case passes an angle of 0 and a height of 1.5 instead, and must come out 1.5 high.
    float wedgeHeight = 4.0f * std::tan(glm::radians(20.0f));
    return {
        {"box", MeshPrimitives::Box({2, 1, 3}), {2, 1, 3}, true, false},
        {"wedge", MeshPrimitives::Wedge(2, 4, 20), {2, wedgeHeight, 4}, true, false},
        {"wedge by height", MeshPrimitives::Wedge(2, 4, 0, 1.5f), {2, 1.5f, 4}, true, false},
        {"cylinder", MeshPrimitives::Cylinder(0.5f, 2, 8), {1, 2, 1}, true, true},
        {"cone", MeshPrimitives::Cone(1, 3, 7), {2, 3, 2}, true, true},
        {"sphere", MeshPrimitives::Sphere(1.5f, 12, 8), {3, 3, 3}, true, true},
        {"capsule", MeshPrimitives::Capsule(0.5f, 3, 10, 6), {1, 3, 1}, true, true},
        {"plane", MeshPrimitives::Plane({10, 20}, 4, 6), {10, 0, 20}, false, false},
    };
}

TEST(MeshPrimitives, TrianglesHaveUnitOutwardFaceNormalsAndExpectedBounds) {
    for (const PrimitiveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_GT(m.triangleCount(), 0);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 center = m.bounds().center();
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vertex& a = m.vertices[m.indices[i]];
            const Vertex& b = m.vertices[m.indices[i + 1]];
            const Vertex& v = m.vertices[m.indices[i + 2]];
            EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
            // Flat: all three corners carry the face normal, which the winding agrees with.
            Vec3 face =
                glm::normalize(glm::cross(b.position - a.position, v.position - a.position));
            EXPECT_GT(glm::dot(face, a.normal), 0.999f);
            // Exact equality is meant here: corners of a flat face hold the same normal, not one
            // averaged with neighbouring faces.
            EXPECT_EQ(a.normal, b.normal);
            EXPECT_EQ(a.normal, v.normal);
            if (c.convex) {
                Vec3 mid = (a.position + b.position + v.position) / 3.0f;
                // From the centre of a convex body the middle of a face lies on the side its
                // normal points to. The small negative limit is needed for the wedge, whose slope
                // runs right through the centre of its bounds, so the product there is 0 give or
                // take rounding.
                EXPECT_GT(glm::dot(a.normal, mid - center), -1e-4f)
                    << "face " << i / 3 << " points inwards";
            } else {
                // The centre of a plane lies in the plane itself, so the test above would give 0
                // for either side. Its faces must simply point up.
                EXPECT_GT(a.normal.y, 0.99f);
            }
        }
        Vec3 size = m.bounds().size();
        EXPECT_NEAR(size.y, c.boundsSize.y, 1e-3f);
        EXPECT_NEAR(m.bounds().center().y, 0.0f, 1e-3f) << "primitives are centred";
        for (int axis : {0, 2}) {
            // Corners lie on the circle, so the size can't exceed the diameter but may fall short
            // of it. A seven-sided cone of radius 1 is only about 1.90 to 1.95 across, depending
            // on the direction, which is above the limit of 2 x 0.9 = 1.8. With an odd number of
            // sides the bounds are also off centre, so the x and z centres are checked only for
            // the other shapes.
            if (c.round) {
                EXPECT_LE(size[axis], c.boundsSize[axis] + 1e-3f);
                EXPECT_GE(size[axis], c.boundsSize[axis] * 0.9f);
            } else {
                EXPECT_NEAR(size[axis], c.boundsSize[axis], 1e-3f);
                EXPECT_NEAR(m.bounds().center()[axis], 0.0f, 1e-3f);
            }
        }
    }
}

TEST(MeshPrimitives, WedgeRisesTowardsPlusZ) {
    auto wedge = MeshPrimitives::Wedge(2, 4, 30);
    float lipHeight = 4.0f * std::tan(glm::radians(30.0f));
    // Starting far below the mesh makes the test fail if no vertex is found at one of the ends.
    // With a length of 4 the ends are at z = -2 and 2, and the lip is 4 x tan 30 = about 2.31
    // high, split evenly around y = 0.
    float maxYAtFront = -1e9f, maxYAtBack = -1e9f;
    for (const Vertex& v : wedge->vertices) {
        if (v.position.z < -1.99f) maxYAtFront = std::max(maxYAtFront, v.position.y);
        if (v.position.z > 1.99f) maxYAtBack = std::max(maxYAtBack, v.position.y);
    }
    EXPECT_NEAR(maxYAtFront, -lipHeight / 2, 1e-4f) << "the low edge lies on the base";
    EXPECT_NEAR(maxYAtBack, lipHeight / 2, 1e-4f) << "the lip is at +z";
}

TEST(MeshPrimitives, JitteredPlaneKeepsItsEdgesFlatAndRepeats) {
    auto a = MeshPrimitives::Plane({10, 10}, 5, 5, 0.5f, 3);
    auto b = MeshPrimitives::Plane({10, 10}, 5, 5, 0.5f, 3);
    ASSERT_EQ(a->vertices.size(), b->vertices.size());
    bool moved = false;
    for (size_t i = 0; i < a->vertices.size(); ++i) {
        EXPECT_EQ(a->vertices[i].position, b->vertices[i].position);
        const Vec3& p = a->vertices[i].position;
        // The plane is 10 by 10 around the origin, so a vertex is on the border when x or z is 5
        // away from the centre.
        bool edge = std::abs(std::abs(p.x) - 5) < 1e-4f || std::abs(std::abs(p.z) - 5) < 1e-4f;
        if (edge) {
            EXPECT_EQ(p.y, 0.0f);
        }
        // Without this flag a plane that ignored the jitter would pass, since a flat one also
        // repeats and has flat edges.
        if (p.y != 0) moved = true;
        EXPECT_LE(std::abs(p.y), 0.5f);
    }
    EXPECT_TRUE(moved);
}

TEST(ObjLoader, FansPolygonsAndResolvesRelativeIndices) {
    std::string error;
    // The four-cornered face fans out from its first corner into 1 4 3 and 1 3 2, and the last
    // face adds a third triangle. Negative indices count back from the newest vertex, so with four
    // vertices -4 -1 -2 means 1 4 3. Corners with and without a texture index are mixed within one
    // face on purpose.
    auto mesh = ObjLoader::Parse(
        "# a square and a triangle\n"
        "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvt 1 1\n"
        "usemtl red\n"
        "f 1/1 4 3/2 2\n"
        "f -4 -1 -2\n",
        error, "newmtl red\nKd 1 0 0\n");
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->triangleCount(), 3);
    EXPECT_EQ(mesh->vertices[0].color, PackColor(Color{1, 0, 0, 1}));
    EXPECT_NEAR(mesh->bounds().size().x, 1.0f, 1e-6f);
    // The text holds no normals, so they have to come from the faces. All points have y = 0, which
    // leaves straight up or straight down; the sign is left open.
    for (const Vertex& v : mesh->vertices) EXPECT_NEAR(std::abs(v.normal.y), 1.0f, 1e-5f);
}

TEST(ObjLoader, RejectsBrokenFiles) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule, and the parser must both return null and name the problem. The
    // first one, for instance, uses vertex 3 when only two exist.
    for (const Case& c :
         {Case{"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "out of range"}, Case{"v 0 0\n", "bad vertex"},
          Case{"v 0 0 0\nv 1 0 0\nf 1 2\n", "fewer than 3"}, Case{"# nothing\n", "no faces"},
          Case{"v 0 0 0\nf a b c\n", "bad face"}}) {
        std::string error;
        EXPECT_EQ(ObjLoader::Parse(c.text, error), nullptr) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(RenderAssets, SharesOneMeshAndMaterialPerDescription) {
    test::RenderTestWorld t;
    auto a = t.assets.MeshFrom({{"primitive", "box"}, {"size", {1, 2, 3}}});
    // The JSON library keeps object keys sorted, so the order in which they are written makes no
    // difference. A single changed number, as in c, must give another mesh.
    auto b = t.assets.MeshFrom({{"size", {1, 2, 3}}, {"primitive", "box"}});
    auto c = t.assets.MeshFrom({{"primitive", "box"}, {"size", {1, 2, 4}}});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    auto m1 = t.assets.MaterialFrom(
        {{"color", "#ff0000"}, {"mode", "additive"}, {"floats", {{"_Angle", 12}}}});
    auto m2 = t.assets.MaterialFrom(
        {{"color", "#ff0000"}, {"mode", "additive"}, {"floats", {{"_Angle", 12}}}});
    EXPECT_EQ(m1, m2);
    EXPECT_EQ(m1->mode, RenderMode::Additive);
    EXPECT_FLOAT_EQ(m1->GetFloat("_Angle"), 12);
    EXPECT_FLOAT_EQ(m1->color().r, 1);
    EXPECT_FLOAT_EQ(m1->color().g, 0);
}

TEST(RenderAssets, BadDescriptionsAreLoggedNotFatal) {
    test::RenderTestWorld t;
    // The capture has to exist before the calls whose messages it is asked for.
    LogCapture log;
    EXPECT_EQ(t.assets.MeshFrom({{"primitive", "teapot"}}), nullptr);
    EXPECT_TRUE(log.Contains("unknown mesh description"));
    EXPECT_EQ(t.assets.MeshFrom({{"obj", "../../etc/passwd"}}), nullptr);
    EXPECT_TRUE(log.Contains("resource path not allowed"));
    // This path is allowed but leads to no mesh, so it must get past the path check and fail at
    // loading, with a different message.
    EXPECT_EQ(t.assets.MeshFrom({{"obj", "showcase/none"}}), nullptr);
    EXPECT_TRUE(log.Contains("cannot load mesh"));
    // A bad material falls back to the default one, so the object still draws.
    EXPECT_EQ(t.assets.MaterialFrom({{"color", 12}}), t.assets.DefaultMaterial());
    EXPECT_TRUE(log.Contains("bad material description"));
    // A renderer with a bad mesh draws nothing and does not crash.
    auto* r = t.AddMesh("broken", {0, 0, 0}, {{"primitive", "teapot"}});
    EXPECT_EQ(r->sharedMesh(), nullptr);
}

TEST(Material, InstanceCopiesAreIndependentOfTheSharedOne) {
    test::RenderTestWorld t;
    auto* a = t.AddMesh("a", {0, 0, 0}, test::Box(), {{"color", "#00ff00"}});
    auto* b = t.AddMesh("b", {0, 0, 0}, test::Box(), {{"color", "#00ff00"}});
    ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial());
    // The first call to material() gives the renderer its own copy, and from then on
    // sharedMaterial() returns that copy as well. Calling it just to read a value would therefore
    // already end the sharing.
    a->material()->SetColor(Color{1, 0, 0, 1});
    EXPECT_NE(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_FLOAT_EQ(b->sharedMaterial()->color().g, 1);
    EXPECT_FLOAT_EQ(a->sharedMaterial()->color().r, 1);
    EXPECT_EQ(a->material(), a->material()) << "one instance per renderer";

    // A copy of a renderer with its own material starts from that look, then goes its own way.
    auto* copy = t.world.Instantiate(a->gameObject())->GetComponent<MeshRenderer>();
    EXPECT_EQ(copy->sharedMaterial(), a->sharedMaterial());
    // Until this call the copy uses the very material that a owns. Asking for material() splits
    // them again, so blue on the copy leaves a red.
    copy->material()->SetColor(Color{0, 0, 1, 1});
    EXPECT_FLOAT_EQ(a->sharedMaterial()->color().r, 1);
    EXPECT_FLOAT_EQ(copy->sharedMaterial()->color().b, 1);
}

}  // namespace
