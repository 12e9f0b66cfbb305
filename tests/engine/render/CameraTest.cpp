/*
 * Checks how a camera converts between world, viewport and screen points, how the world bend
 * lowers distant geometry, which meshes culling keeps, and which camera counts as the main one.
 * The conversion tests call the camera directly, while the culling tests place boxes, run
 * NullRenderer over the world and read its visible and culled counts. A camera added without a
 * size is expected to have a 540 by 960 frame, hence the screen centre of 270, 480. The bend
 * reaches the renderer through the global shader value _CurvePara, so it has to be set before
 * Render.
 */
#include <gtest/gtest.h>

#include "RenderTestWorld.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/WorldBend.h"

using namespace engine;

namespace {

struct Size {
    int width, height;
};

TEST(Camera, ScreenAndWorldPointsRoundTripAtAnyAspect) {
    // Tall, wide and square frames are all needed: swapping width and height would go unnoticed on
    // the square one.
    for (Size s :
         {Size{540, 960}, Size{1080, 1920}, Size{1920, 1080}, Size{800, 800}, Size{300, 1200}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        test::RenderTestWorld t;
        Camera* cam = t.AddCamera({1, 4.5f, -5}, {27, -5, 0}, s.width, s.height);
        cam->fieldOfView = 70;
        for (Vec3 p : {Vec3(0, 0, 10), Vec3(-3, 1, 4), Vec3(3.5f, 0, 40), Vec3(1, 4, 0)}) {
            // The z of a screen point keeps its depth. Without it a pixel would stand for a whole
            // ray, and the way back could not find the one point.
            Vec3 screen = cam->WorldToScreenPoint(p);
            Vec3 back = cam->ScreenToWorldPoint(screen);
            EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f) << p.x << " " << p.y << " " << p.z;
            Vec3 viewport = cam->WorldToViewportPoint(p);
            EXPECT_NEAR(glm::length(cam->ViewportToWorldPoint(viewport) - p), 0.0f, 1e-3f);
            // The same pixel as the GL matrices put it at.
            Vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * Vec4(p, 1);
            // Dividing by w gives -1 to 1 across the frame; half of that plus 0.5 is the share of
            // the width or height. An ndc of 0 thus lands in the middle. Screen y counts upwards,
            // so it is not flipped.
            Vec2 ndc = Vec2(clip) / clip.w;
            EXPECT_NEAR(screen.x, (ndc.x * 0.5f + 0.5f) * s.width, 0.05f);
            EXPECT_NEAR(screen.y, (ndc.y * 0.5f + 0.5f) * s.height, 0.05f);
        }
    }
}

TEST(Camera, LooksAlongPlusZWithXToTheRightAndYUp) {
    test::RenderTestWorld t;
    Camera* cam = t.AddCamera({0, 0, 0});
    Vec3 ahead = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 270, 1e-3f);
    EXPECT_NEAR(ahead.y, 480, 1e-3f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f) << "z is the distance in front of the camera";
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 270);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 480);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0) << "behind the camera";
    Ray ray = cam->ScreenPointToRay({270, 480});
    EXPECT_NEAR(glm::dot(ray.direction, Vec3(0, 0, 1)), 1.0f, 1e-5f);
}

TEST(Camera, ViewportPointsFollowTheCameraRect) {
    test::RenderTestWorld t;
    Camera* cam = t.AddCamera({0, 0, 0}, {0, 0, 0}, 1000, 500);
    cam->rect = {0.5f, 0, 0.5f, 1};  // right half of the frame
    Vec3 ahead = cam->WorldToScreenPoint({0, 0, 5});
    // The rect starts at 0.5 x 1000 = 500 and is 500 wide, so its centre is at 500 + 250 = 750,
    // counted from the left edge of the whole frame. The aspect is the rect's own: 500 / 500 = 1.
    EXPECT_NEAR(ahead.x, 750, 1e-3f);
    EXPECT_NEAR(cam->aspect(), 1.0f, 1e-6f);
    EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(ahead) - Vec3(0, 0, 5)), 0, 1e-4f);
}

TEST(WorldBend, DropsByDepthSquaredTimesTheParameter) {
    EXPECT_FLOAT_EQ(WorldBend::Drop(10, 0.00175f), 0.175f);
    // Squaring the depth loses its sign, so a point 10 behind sinks by the same 100 x 0.00175 =
    // 0.175.
    EXPECT_FLOAT_EQ(WorldBend::Drop(-10, 0.00175f), 0.175f);
    EXPECT_FLOAT_EQ(WorldBend::Drop(0, 0.5f), 0);
    Vec3 bent = WorldBend::Bend({1, 2, 40}, 0.001f);
    EXPECT_FLOAT_EQ(bent.x, 1);
    EXPECT_FLOAT_EQ(bent.y, 2 - 1.6f);
    EXPECT_FLOAT_EQ(bent.z, 40);

    // On screen: a point 40 ahead shows as far down as an unbent point 1.6 lower.
    test::RenderTestWorld t;
    Camera* cam = t.AddCamera({0, 0, 0});
    Vec3 shown = cam->WorldToScreenPointBent({0, 2, 40}, 0.001f);
    Vec3 lower = cam->WorldToScreenPoint({0, 2 - 1.6f, 40});
    EXPECT_NEAR(shown.y, lower.y, 1e-3f);
    EXPECT_NEAR(shown.x, lower.x, 1e-3f);
}

TEST(WorldBend, CullingKeepsWhatTheBendBringsIntoView) {
    // A box above the top of the view, far enough that the bend pulls it into the picture.
    test::RenderTestWorld t;
    t.AddCamera({0, 0, 0});
    t.AddMesh("high", {0, 40, 60}, test::Box(1));  // the view top at 60 is at 34.6
    NullRenderer renderer;
    renderer.Render(t.world, 540, 960);
    EXPECT_EQ(renderer.stats().visibleRenderers, 0) << "without the bend it is out of view";
    // The box centre now appears at 40 - 28.8 = 11.2, well under the view top. Nothing else in the
    // scene changes, so only culling that allows for the bend can raise the count from 0 to 1.
    Shader::SetGlobalFloat("_CurvePara", 0.008f);  // 60^2 x 0.008 = 28.8 lower
    renderer.Render(t.world, 540, 960);
    EXPECT_EQ(renderer.stats().visibleRenderers, 1);
}

TEST(Camera, CullsByLayerDistanceMaskAndFrustum) {
    test::RenderTestWorld t;
    Camera* cam = t.AddCamera({0, 1, 0});
    cam->layerCullDistances[15] = 65;  // boxes
    cam->layerCullDistances[12] = 70;  // riders
    cam->layerCullSpherical = true;
    // Each case that is not drawn fails for one reason only, so no check can hide behind another.
    struct Case {
        const char* name;
        Vec3 at;
        int layer;
        bool drawn;
    };
    const Case cases[] = {
        {"box near", {0, 1, 60}, 15, true},        {"box beyond", {0, 1, 66}, 15, false},
        {"rider at 68", {0, 1, 68}, 12, true},     {"rider beyond", {0, 1, 71}, 12, false},
        {"other layer far", {0, 1, 300}, 3, true}, {"beyond the far plane", {0, 1, 1200}, 3, false},
        {"behind", {0, 1, -10}, 0, false},         {"off to the side", {60, 1, 10}, 0, false},
        {"masked out", {0, 1, 10}, 5, false},
    };
    cam->cullingMask &= ~(1u << 5);
    for (const Case& c : cases) t.AddMesh(c.name, c.at, test::Box(0.5f), nullptr, c.layer);
    NullRenderer renderer;
    renderer.Render(t.world, 540, 960);
    int expected = 0;
    for (const Case& c : cases) expected += c.drawn;
    // Three of the nine are drawn. A mesh hidden by the layer mask counts as culled too, which
    // makes the other number 6.
    EXPECT_EQ(renderer.stats().visibleRenderers, expected);
    EXPECT_EQ(renderer.stats().culledRenderers, static_cast<int>(std::size(cases)) - expected);
    for (const Case& c : cases) {
        // Only these two layers have a distance limit. The other undrawn cases fall to the mask,
        // the far plane or the sides of the view, so their drawn flag says nothing about this
        // query.
        if (c.layer == 15 || c.layer == 12) {
            EXPECT_EQ(cam->IsBeyondCullDistance(c.layer, c.at), !c.drawn) << c.name;
        }
    }
}

TEST(Camera, MainIsTheTaggedCameraElseTheLowestDepth) {
    test::RenderTestWorld t;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* a = t.world.NewGameObject("A");
    Camera* ca = a->AddComponent<Camera>();
    ca->depth = 3;
    GameObject* b = t.world.NewGameObject("B");
    Camera* cb = b->AddComponent<Camera>();
    cb->depth = 1;
    // No camera carries the tag yet, so depth 1 wins over depth 3. The tag then outranks depth,
    // but only while its object is active.
    EXPECT_EQ(Camera::main(), cb);
    a->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), ca);
    a->SetActive(false);
    EXPECT_EQ(Camera::main(), cb);
}

}  // namespace
