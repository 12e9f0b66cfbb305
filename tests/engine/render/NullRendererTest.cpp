/*
 * Runs whole frames through NullRenderer, which draws nothing on a screen but leaves its
 * statistics and the frame data behind to be examined. The tests build a scene, step the world
 * where something has to move or be born, render, and then read batches, passes, instances and
 * dynamic vertices. They cover batching, draw order, shadows, effects, the overlay, several
 * cameras and heap use. Objects made with CreateObject get their fields first and are then handed
 * to Birth, after which frames drive their components.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "RenderTestWorld.h"
#include "engine/content/ResourceService.h"
#include "engine/core/QualitySettings.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "showcase/ShowcaseComponents.h"

using namespace engine;

namespace {

// A fresh world and renderer for each test, with one camera already in place, looking slightly
// down along +z. Tests that add cameras must count this one too.
struct Renderers : ::testing::Test {
    test::RenderTestWorld t;
    NullRenderer renderer;
    void SetUp() override { t.AddCamera({0, 4, -6}, {20, 0, 0}); }
    // The result is a reference and not a copy, so read it before the next Draw, as the shadow
    // test does with its first result.
    const RenderStats& Draw() {
        renderer.Render(t.world, 540, 960);
        return renderer.stats();
    }
};

TEST_F(Renderers, EqualMeshAndMaterialBecomeOneInstancedDraw) {
    for (int i = 0; i < 300; ++i)
        t.AddMesh("piece", {(i % 5) - 2.0f, 0, i * 0.5f}, test::Box(0.4f), {{"color", "#ffffff"}});
    for (int i = 0; i < 20; ++i)
        t.AddMesh("red", {1, 1, i * 1.0f}, test::Box(0.4f), {{"color", "#ff0000"}});
    renderer.SetQuality(RenderQuality{.shadows = false});
    const RenderStats& s = Draw();
    // The 300 white and 20 red boxes share one mesh and differ only in material, which leaves one
    // draw per colour.
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.instancedBatches, 2);
    // A box has 6 sides of 2 triangles. The count is tied to the visible boxes, so the check holds
    // however many of the 320 culling keeps.
    EXPECT_EQ(s.triangles, s.visibleRenderers * 12);
    const FrameData& f = renderer.lastFrame();
    ASSERT_EQ(f.passes.size(), 1u);
    EXPECT_EQ(f.passes[0].opaqueEnd - f.passes[0].opaqueBegin, 2u);
}

TEST_F(Renderers, TransparentDrawsAfterOpaqueFarToNear) {
    nlohmann::json glass = {{"color", "#88ccff80"}, {"mode", "transparent"}};
    // Added as near, far, middle, so neither the order of adding nor its reverse is the right one.
    t.AddMesh("near", {0, 0, 2}, test::Box(), glass);
    t.AddMesh("far", {0, 0, 30}, test::Box(), glass);
    t.AddMesh("middle", {0, 0, 10}, test::Box(), glass);
    t.AddMesh("solid", {0, 0, 5}, test::Box());
    Draw();
    const FrameData& f = renderer.lastFrame();
    const CameraPass& pass = f.passes[0];
    ASSERT_EQ(pass.opaqueEnd - pass.opaqueBegin, 1u);
    EXPECT_EQ(pass.opaqueEnd, pass.transparentBegin);
    // Equal neighbours share a draw; instances keep the far-to-near order inside it.
    int drawn = 0;
    float last = 1e9f;
    for (uint32_t i = pass.transparentBegin; i < pass.transparentEnd; ++i)
        for (uint32_t k = 0; k < f.batches[i].instanceCount; ++k) {
            // Column 3 of an instance matrix is its position. All three panes share x and y, so a
            // larger z means farther away, and the expected order is 30, 10, 2. Walking batches
            // and then their instances gives the real drawing order however the panes were
            // grouped.
            float z = f.instances[f.batches[i].firstInstance + k][3].z;
            EXPECT_LT(z, last);
            last = z;
            ++drawn;
        }
    EXPECT_EQ(drawn, 3);
}

TEST_F(Renderers, ShadowCastersOnlyWithShadowsOnElseBlobShadows) {
    t.AddSun();
    t.AddMesh("ground", {0, 0, 10}, {{"primitive", "plane"}, {"size", {40, 40}}})->castShadows =
        false;
    auto* rider = t.AddMesh("rider", {0, 1, 5}, test::Box());
    rider->gameObject()->AddComponent<BlobShadow>();
    auto* see = t.AddMesh("glass", {1, 1, 5}, test::Box(), {{"mode", "transparent"}});
    (void)see;
    const RenderStats& on = Draw();
    // The ground has casting switched off and the glass is transparent, which leaves the rider's
    // box.
    EXPECT_EQ(on.shadowDrawCalls, 1) << "only the opaque caster";
    EXPECT_TRUE(renderer.lastFrame().passes[0].shadows);
    for (const DynamicBatch& b : renderer.lastFrame().dynamicBatches)
        EXPECT_NE(b.kind, DynamicKind::BlobShadow);

    QualitySettings q;
    q.shadows = false;
    // The service holds a pointer to q, so q is declared first and outlives it. The renderer must
    // pick up the new setting on the next Draw without being told.
    ScopedService<QualitySettings> installed(&q);
    const RenderStats& off = Draw();
    EXPECT_EQ(off.shadowDrawCalls, 0);
    ASSERT_EQ(renderer.lastFrame().dynamicBatches.size(), 1u);
    EXPECT_EQ(renderer.lastFrame().dynamicBatches[0].kind, DynamicKind::BlobShadow);
    // One blob is a square made of two triangles with three vertices each.
    EXPECT_EQ(renderer.lastFrame().dynamicBatches[0].vertexCount, 6u);
}

TEST_F(Renderers, ParticlesTrailsAndOverlayAreCounted) {
    GameObject* fx = t.world.CreateObject("fx");
    fx->transform().SetPosition({0, 1, 8});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    // With a rate of 0 all particles come from this burst of 20 at time 0. Their life of 5 seconds
    // is long enough for all of them to be there after ten frames.
    ps->bursts = {{0, 20}};
    ps->startLifetime = 5.0f;
    auto* trail = fx->AddComponent<TrailRenderer>();
    t.world.Birth(fx);
    for (int i = 0; i < 10; ++i) {
        fx->transform().SetPosition({0, 1, 8 + i * 0.5f});
        t.Frame();
    }
    // Overlay calls only collect work for the next Render, which draws it and empties the list.
    // That is why the second Draw below is left with two draw calls, one for the particles and one
    // for the trail.
    renderer.overlay().DrawQuad({10, 10, 100, 50}, {0, 0, 1, 1}, nullptr, Color{});
    renderer.overlay().DrawText({10, 900}, "Hi", Color{});
    const RenderStats& s = Draw();
    EXPECT_EQ(s.particles, 20);
    EXPECT_EQ(s.trailSegments, trail->positionCount());  // head + stored points
    EXPECT_EQ(renderer.lastFrame().dynamicBatches.size(), 2u);
    EXPECT_GT(s.drawCalls, 2);
    EXPECT_TRUE(renderer.overlay().quads().empty()) << "the overlay is drawn once";
    Draw();
    EXPECT_EQ(renderer.stats().drawCalls, 2) << "particles and trail only";
}

TEST_F(Renderers, DisabledAndDestroyedRenderersLeaveTheScene) {
    auto* a = t.AddMesh("a", {0, 0, 5}, test::Box());
    auto* b = t.AddMesh("b", {0, 0, 6}, test::Box(), {{"color", "#ff0000"}});
    EXPECT_EQ(Draw().visibleRenderers, 2);
    a->SetEnabled(false);
    EXPECT_EQ(Draw().visibleRenderers, 1);
    t.world.Destroy(b->gameObject());
    // Destroy is followed by a world frame before the scene is looked at again, so that the
    // removal has been carried out.
    t.Frame();
    EXPECT_EQ(Draw().visibleRenderers, 0);
    // The disabled renderer still exists, yet it has left the list as well: the list holds what
    // may be drawn, not everything alive.
    EXPECT_TRUE(t.scene.meshRenderers().empty());
}

TEST_F(Renderers, RenderSettingsSetTheLookAndTheBend) {
    GameObject* go = t.world.CreateObject("World");
    auto* look = go->AddComponent<RenderSettings>();
    look->curvePara = 0.002f;
    look->fogStartDistance = 12;
    look->skyColor = Color{0.1f, 0.2f, 0.9f, 1};
    t.world.Birth(go);
    // Checked before any Draw, so it is Birth that has to publish the bend. The pass then has to
    // carry the same value along with the fog and the sky colour.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_CurvePara"), 0.002f);
    Draw();
    const CameraPass& pass = renderer.lastFrame().passes[0];
    EXPECT_FLOAT_EQ(pass.curvePara, 0.002f);
    EXPECT_FLOAT_EQ(pass.fogStart, 12);
    EXPECT_FLOAT_EQ(pass.clearColor.b, 0.9f);
}

TEST_F(Renderers, CamerasDrawInDepthOrder) {
    GameObject* ui = t.world.NewGameObject("Overlay Camera");
    Camera* top = ui->AddComponent<Camera>();
    top->depth = 5;
    top->clearFlags = CameraClearFlags::DepthOnly;
    GameObject* back = t.world.NewGameObject("Back Camera");
    back->AddComponent<Camera>()->depth = -1;
    Draw();
    const auto& passes = renderer.lastFrame().passes;
    // The fixture's camera makes the third pass. Depth -1 must come first and depth 5 last,
    // although they were created in the opposite order.
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].camera->gameObject()->name(), "Back Camera");
    EXPECT_EQ(passes[2].camera, top);
    back->SetActive(false);
    Draw();
    EXPECT_EQ(renderer.lastFrame().passes.size(), 2u);
}

TEST_F(Renderers, ASteadySceneRendersWithoutHeapAllocations) {
    if (!AllocationCounting()) GTEST_SKIP() << "allocations are not counted in sanitizer builds";
    t.AddSun();
    for (int i = 0; i < 200; ++i)
        t.AddMesh("piece", {(i % 5) - 2.0f, 0, i * 0.5f}, test::Box(0.4f), {{"color", "#eeeeee"}});
    for (int i = 0; i < 20; ++i)
        t.AddMesh("glass", {0, 1, i * 2.0f}, test::Box(0.3f), {{"mode", "transparent"}});
    GameObject* fx = t.world.CreateObject("fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 60;
    ps->maxParticles = 100;
    fx->AddComponent<TrailRenderer>();
    fx->AddComponent<BlobShadow>();
    t.world.Birth(fx);
    // One full frame as a game would run it: motion, simulation, overlay text and rendering. The
    // object keeps moving so that the trail and the particles stay busy, and an allocation in any
    // of these steps is counted.
    auto frame = [&](int i) {
        fx->transform().SetPosition({std::sin(i * 0.1f), 1, i * 0.2f});
        t.Frame();
        renderer.overlay().DrawText({20, 940}, "FPS 60", Color{});
        renderer.Render(t.world, 540, 960);
    };
    for (int i = 0; i < 120; ++i) frame(i);  // warm up: pools and lists reach their size
    for (bool shadows : {true, false}) {
        RenderQuality q;
        q.shadows = shadows;
        renderer.SetQuality(q);
        // Switching shadows changes which lists are filled, so one uncounted frame lets them grow.
        // The next 60 frames, 121 to 180, must then allocate nothing.
        frame(120);
        long before = AllocationCount();
        for (int i = 121; i < 181; ++i) frame(i);
        EXPECT_EQ(AllocationCount() - before, 0) << "shadows " << shadows;
    }
}

TEST(ShowcaseHeadless, LoadsAndStaysWithinTheDrawBudget) {
    test::RenderTestWorld t;
    // The component types have to be registered before the scene that uses them is loaded. The log
    // capture also starts before loading, so warnings from the load itself fail the test at the
    // end.
    showcase::RegisterShowcaseComponents();
    ResourceService resources(PD_TEST_CONTENT_DIR);
    LogCapture log;
    ASSERT_TRUE(resources.LoadScene(t.world, "Showcase"));
    NullRenderer renderer;
    // Particles and trails need some frames to build up before their counts mean anything.
    for (int i = 0; i < 30; ++i) {
        t.Frame();
        renderer.Render(t.world, 540, 960);
    }
    const RenderStats& s = renderer.stats();
    EXPECT_GT(s.visibleRenderers, 40);
    EXPECT_GT(s.shadowDrawCalls, 0);
    EXPECT_GT(s.particles, 0);
    EXPECT_GT(s.trailSegments, 3);
    EXPECT_LT(s.drawCalls, 120);
    EXPECT_GT(s.instancedBatches, 0) << "the pine trees share meshes";
    for (const auto& line : log.Lines()) EXPECT_LT(line.level, LogLevel::Warning) << line.text;
}

TEST_F(Renderers, FlatTrailsLieOnTheGroundAndStreaksFollowTheirMotion) {
    GameObject* go = t.world.CreateObject("groove");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->alignment = TrailAlignment::Up;
    trail->startWidth = trail->endWidth = 0.2f;
    trail->minVertexDistance = 0.1f;
    t.world.Birth(go);
    for (int i = 0; i < 10; ++i) {
        // Each step of 0.3 is longer than the minimum vertex distance of 0.1, so the trail gets
        // new points as it goes. It runs along z, which makes its width show up purely as a spread
        // in x, from -0.1 to 0.1.
        go->transform().SetPosition({0, 0.02f, 4 + 0.3f * static_cast<float>(i)});
        t.Frame();
    }
    Draw();
    const FrameData& f = renderer.lastFrame();
    ASSERT_FALSE(f.dynamicVertices.empty());
    float minX = 1e9f, maxX = -1e9f;
    for (const DynamicVertex& v : f.dynamicVertices) {
        EXPECT_NEAR(v.position.y, 0.02f, 1e-4f) << "flat on the snow, not turned to the camera";
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_NEAR(maxX - minX, 0.2f, 1e-3f);

    GameObject* fx = t.world.CreateObject("streaks");
    fx->transform().SetPosition({0, 2, 8});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->bursts = {{0, 1}};
    ps->startSpeed = 10.0f;
    // With no angle and no radius the single particle starts exactly at the object and flies
    // straight along its forward axis, which the turn by 90 degrees below points to +x.
    ps->shapeAngle = 0;
    ps->shapeRadius = 0;
    ps->startSize = 0.1f;
    ps->startLifetime = 5.0f;
    ps->renderMode = ParticleRenderMode::Stretched;
    ps->lengthScale = 1;
    ps->velocityScale = 0.2f;
    ps->sprite = ParticleSprite::Glint;
    fx->transform().SetEulerAngles({0, 90, 0});  // flying along +x, across the view
    t.world.Birth(fx);
    // The old trail is emptied and stopped so that the next frame's dynamic vertices belong to the
    // streak alone: one quad of 6.
    trail->Clear();
    trail->emitting = false;
    t.Frame();
    Draw();
    const FrameData& g = renderer.lastFrame();
    ASSERT_EQ(g.dynamicVertices.size(), 6u);
    ASSERT_EQ(g.dynamicBatches.size(), 1u);
    EXPECT_EQ(g.dynamicBatches[0].kind, DynamicKind::Glint);
    float lo = 1e9f, hi = -1e9f;
    for (const DynamicVertex& v : g.dynamicVertices) {
        lo = std::min(lo, v.position.x);
        hi = std::max(hi, v.position.x);
    }
    // The length is 0.1 x 1 for the size plus 10 x 0.2 = 2 for the speed, so 2.1 in all.
    EXPECT_NEAR(hi - lo, 0.1f + 10 * 0.2f, 0.05f) << "a size plus speed x velocity scale long";
    // The particle sits at the leading end. A streak centred on it would reach about 1.05 too far
    // ahead and fail here.
    EXPECT_LT(std::abs(hi - ps->particles()[0].position.x), 0.05f) << "its tail behind it";
}

}  // namespace
