// Cost of drawing a scene the size of a race: ~300 course pieces, 14 riders of 20
// parts, their trails and snow particles. The null renderer's run is the CPU cost of
// culling, sorting and batching alone; the GL runs add Mesa llvmpipe's drawing at
// 540 x 960 and 1080 x 1920, with and without 4x MSAA, and with the world at 70 % and
// 50 % of the frame (the render scale). Counters: draw calls and
// triangles per frame. Without a display the program restarts itself under xvfb-run
// when it can, else it runs only the null renderer and says so.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "XvfbRestart.h"
#include "engine/core/Core.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"

using namespace engine;
using json = nlohmann::json;

namespace {

// A race-sized world: the camera at the start of the course looking down it.
struct RaceScene {
    // Members are destroyed in reverse order, so each ScopedService, declared right after the
    // object it installs, goes before that object does, and the world is the last to die. Keep
    // each pair together and in this order when adding a service.
    World world;
    ScopedService<World> installed{&world};
    RenderScene scene;
    ScopedService<RenderScene> installedScene{&scene};
    ShaderGlobals globals;
    ScopedService<ShaderGlobals> installedGlobals{&globals};
    RenderAssets assets;
    ScopedService<RenderAssets> installedAssets{&assets};
    RandomService random{7};
    ScopedService<RandomService> installedRandom{&random};
    // Plain pointers to objects the world created. Step() uses riders[0] and camera without a
    // check, so the constructor has to fill both before it first calls Step().
    std::vector<GameObject*> riders;
    Camera* camera = nullptr;

    // Does not call Birth: the caller does that for a course piece, or once for the whole rider
    // after its parts are attached. The position is local to the parent, and the layer comes from
    // the argument rather than the parent, so a rider's parts must be passed 12 explicitly.
    GameObject* Part(const std::string& name, Transform* parent, Vec3 at, json mesh, json material,
                     int layer = 0) {
        GameObject* go = world.CreateObject(name, parent);
        go->SetLayer(layer);
        go->transform().SetLocalPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->meshDescription = std::move(mesh);
        r->materialDescription = std::move(material);
        return go;
    }

    RaceScene() {
        RegisterRenderComponents();
        GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({1, 4.5f, -5});
        cam->transform().SetEulerAngles({27, -5, 0});
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 70;
        camera->farClipPlane = 400;
        camera->layerCullSpherical = true;
        // Layer 12 holds the riders and their body parts, layer 15 the boxes of kind 4. Both
        // distances are far shorter than the far plane at 400, so these objects drop out of the
        // view well before the rest of the course does.
        camera->layerCullDistances[12] = 70;
        camera->layerCullDistances[15] = 65;
        world.Birth(cam);

        GameObject* sun = world.CreateObject("Sun");
        sun->transform().SetEulerAngles({40, 60, 0});
        sun->AddComponent<Light>();
        world.Birth(sun);
        GameObject* look = world.CreateObject("World");
        auto* settings = look->AddComponent<RenderSettings>();
        settings->curvePara = 0.00175f;
        settings->fogStartDistance = 40;
        settings->fogEndDistance = 200;
        world.Birth(look);

        // Course: 300 pieces of a dozen kinds down 500 units.
        const json kinds[][2] = {
            {{{"primitive", "plane"}, {"size", {9, 10}}, {"subdivisions", 3}, {"jitter", 0.1}},
             {{"color", "#eef5fc"}}},
            {{{"primitive", "wedge"}, {"angle", 15}, {"size", {3, 0, 5}}}, {{"color", "#58b7ec"}}},
            {{{"primitive", "wedge"}, {"angle", 25}, {"size", {3, 0, 5}}}, {{"color", "#f4c344"}}},
            {{{"primitive", "wedge"}, {"angle", 35}, {"size", {3, 0, 4}}}, {{"color", "#ef6b4a"}}},
            {{{"primitive", "box"}, {"size", {1, 1, 1}}}, {{"color", "#d98a3a"}}},
            {{{"primitive", "cylinder"}, {"radius", 0.3}, {"height", 0.1}}, {{"color", "#ffd23f"}}},
            {{{"primitive", "sphere"}, {"radius", 0.6}, {"segments", 10}, {"rings", 7}},
             {{"color", "#f3f7fc"}}},
            {{{"primitive", "cone"}, {"radius", 1.1}, {"height", 1.7}, {"segments", 7}},
             {{"color", "#2c7a4b"}}},
            {{{"primitive", "cone"}, {"radius", 0.8}, {"height", 1.4}, {"segments", 7}},
             {{"color", "#318a55"}}},
            {{{"primitive", "cylinder"}, {"radius", 0.18}, {"height", 0.8}, {"segments", 6}},
             {{"color", "#7a5232"}}},
            {{{"primitive", "box"}, {"size", {2, 1.2, 4}}}, {{"color", "#4267b2"}}},
            {{{"primitive", "box"}, {"size", {0.3, 2, 0.3}}}, {{"color", "#e23b3b"}}},
        };
        // Pieces stand 500 / 300 = 1.67 units apart, the last at 498.3. Each of the 12 kinds comes
        // 25 times, 20 units apart, so the same mesh and material pairs repeat for the renderer to
        // batch.
        for (int i = 0; i < 300; ++i) {
            int kind = i % 12;
            float z = static_cast<float>(i) * (500.0f / 300.0f);
            // The sine scatters the pieces without random numbers, so the course is the same in
            // every run. For i = 7 the kind is 7, z is 11.67 and x is sin(11.9) * 7 = -4.3; planes
            // stay centred on the ground.
            float x = kind == 0 ? 0.0f
                                : std::sin(static_cast<float>(i) * 1.7f) *
                                      (kind >= 7 && kind <= 9 ? 7.0f : 3.0f);
            GameObject* piece = Part("Piece", nullptr, {x, kind == 0 ? 0.0f : 0.5f, z},
                                     kinds[kind][0], kinds[kind][1], kind == 4 ? 15 : 0);
            world.Birth(piece);
        }

        // 14 riders of 20 parts; suits differ per rider, the rest is shared.
        const char* suits[] = {"#e5393b", "#2f6fdb", "#33b36b", "#f08a24", "#8d5ad8",
                               "#ffc531", "#1fb5c9", "#e84393", "#6c5ce7", "#00b894",
                               "#d63031", "#0984e3", "#fdcb6e", "#636e72"};
        // The suits array is indexed by the rider number and has exactly 14 colours, so more
        // riders need more entries.
        for (int r = 0; r < 14; ++r) {
            GameObject* rider = world.CreateObject("Rider");
            rider->SetLayer(12);
            // Five lanes, 2.5 units between riders: r = 13 starts at x = 1, z = 34.5. Step() soon
            // replaces x with a sway but keeps the height and the spacing in z.
            rider->transform().SetPosition(
                {static_cast<float>(r % 5) - 2.0f, 1, 2.0f + static_cast<float>(r) * 2.5f});
            json suit = {{"color", suits[r]}};
            json skin = {{"color", "#ffd9b0"}};
            json dark = {{"color", "#253047"}};
            for (int p = 0; p < 20; ++p) {
                // Parts stack from -0.7 up to 0.82 around the rider's origin.
                float y = -0.7f + 0.08f * static_cast<float>(p);
                json mesh = p % 3 == 0
                                ? json{{"primitive", "capsule"}, {"radius", 0.12}, {"height", 0.5}}
                            : p % 3 == 1 ? json{{"primitive", "box"}, {"size", {0.2, 0.2, 0.3}}}
                                         : json{{"primitive", "sphere"},
                                                {"radius", 0.15},
                                                {"segments", 8},
                                                {"rings", 6}};
                // Parts 0-7 wear the rider's own colour, 8-13 skin and 14-19 dark. The last twelve
                // look the same on every rider and can be batched across riders; the first eight
                // cannot share a material with another rider.
                json material = p < 8 ? suit : (p < 14 ? skin : dark);
                Part("Bone", &rider->transform(), {0.1f * static_cast<float>(p % 4) - 0.15f, y, 0},
                     mesh, material, 12);
            }
            rider->AddComponent<BlobShadow>();
            for (float side : {-0.2f, 0.2f}) {
                GameObject* trail = world.CreateObject("Trail", &rider->transform());
                trail->transform().SetLocalPosition({side, -0.75f, -0.5f});
                trail->AddComponent<TrailRenderer>()->time = 0.8f;
            }
            GameObject* puff = world.CreateObject("Puff", &rider->transform());
            auto* ps = puff->AddComponent<ParticleSystem>();
            // At a mean life of 0.6 s the first rider keeps about 60 * 0.6 = 36 particles alive
            // and the others about 9, so the cap of 80 is not what limits them.
            ps->rateOverTime = r == 0 ? 60.0f : 15.0f;
            ps->startLifetime = FloatRange(0.4f, 0.8f);
            ps->maxParticles = 80;
            // Born only now, with parts, trails and puff attached, as none of those gets a Birth
            // call of its own.
            world.Birth(rider);
            riders.push_back(rider);
        }
        // 90 frames of 1/60 s are 1.5 s, longer than the 0.8 s a trail or the oldest particle
        // lasts, so measuring does not start on a half-filled scene.
        for (int i = 0; i < 90; ++i) Step();  // trails and particles reach their steady size
    }

    // One frame of the race: riders move on, the camera follows.
    void Step() {
        for (size_t r = 0; r < riders.size(); ++r) {
            Vec3 p = riders[r]->transform().position();
            // Read before BeginFrame below, so this is the time of the previous frame. Adding the
            // rider number to the angle keeps the riders from swaying in step.
            float t = static_cast<float>(world.clock().time);
            p.x = std::sin(t * 1.3f + static_cast<float>(r)) * 2.5f;
            p.z += 0.3f;
            // Subtracting 470 rather than setting a fixed z keeps the overshoot, and with it the
            // gaps between riders: 480.2 becomes 10.2.
            if (p.z > 480) p.z -= 470;
            riders[r]->transform().SetPosition(p);
        }
        // Only z follows, 5 units behind the first rider, so the sway does not shake the view.
        // When that rider wraps, the camera jumps back in the same frame.
        Vec3 cam = camera->transform().position();
        cam.z = riders[0]->transform().position().z - 5;
        camera->transform().SetPosition(cam);
        // The step is a fixed 1/60 s whatever the drawing costs, so slow and fast renderers see
        // the same motion per frame. Destroyed objects are flushed last, after both update passes
        // have run.
        world.clock().BeginFrame(1.0f / 60.0f);
        world.RunUpdate();
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
};

// The counters are those of the last frame rendered, not an average over the run.
void Report(benchmark::State& state, const RenderStats& s) {
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["shadow_draws"] = s.shadowDrawCalls;
    state.counters["visible"] = s.visibleRenderers;
}

// The timed loop includes Step(), so the result is the world's update plus the renderer's CPU
// work; building the scene and its warm-up stay outside.
void BM_NullRendererRace(benchmark::State& state) {
    RaceScene scene;
    NullRenderer renderer;
    for (auto _ : state) {
        scene.Step();
        renderer.Render(scene.world, 540, 960);
    }
    Report(state, renderer.stats());
}

// The world's own frame without drawing, to subtract from the runs above.
void BM_RaceFrameWithoutRendering(benchmark::State& state) {
    RaceScene scene;
    for (auto _ : state) scene.Step();
}

// The four arguments are width, height, MSAA samples and render scale in percent, in the order
// given to Args() in main. It needs a current GL context, which is why main registers it only once
// a window exists.
void BM_GlRendererRace(benchmark::State& state) {
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    RaceScene scene;
    GlRenderer renderer;
    std::string error;
    if (!renderer.Initialize(error)) {
        state.SkipWithError(("the GL renderer did not start: " + error).c_str());
        return;
    }
    // The window is just 64 x 64 and hidden: it supplies the GL context, while the frame size
    // comes from the arguments to Render.
    renderer.SetPresentToWindow(false);
    RenderQuality quality;
    quality.antiAliasing = static_cast<int>(state.range(2));
    quality.renderScale = static_cast<float>(state.range(3)) / 100.0f;  // the world's share
    quality.shadowDistance = 60;
    renderer.SetQuality(quality);
    for (int i = 0; i < 3; ++i) renderer.Render(scene.world, width, height);  // uploads
    glFinish();
    for (auto _ : state) {
        scene.Step();
        renderer.Render(scene.world, width, height);
        glFinish();  // the frame is done, not just queued
    }
    Report(state, renderer.stats());
}

}  // namespace

// These two need no GL context, so they are registered statically and run with or without a
// display.
BENCHMARK(BM_NullRendererRace)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaceFrameWithoutRendering)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Has to come before benchmark::Initialize, which removes the flags it recognises from argv; a
    // restarted process would otherwise lose them.
    pd_support::RestartUnderXvfbWithoutDisplay(argc, argv, "bench_render");
    WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    std::unique_ptr<Window> window;
    if (Window::DisplayAvailable()) {
        window = Window::Create(options, error);
        if (!window) {
            // A display is there, so the GL runs were expected: not measuring them is a fault.
            std::fprintf(stderr, "bench_render: a display is there but GL did not start: %s\n",
                         error.c_str());
            return 1;
        }
    }
    if (window) {
        // Arguments: width, height, MSAA samples, render scale in percent (the UI is
        // always at full size; the world at that share of it).
        for (int aa : {0, 4}) {
            // Two sizes for each of two MSAA settings give four runs. Registration must be
            // finished before RunSpecifiedBenchmarks.
            benchmark::RegisterBenchmark("BM_GlRendererRace", BM_GlRendererRace)
                ->Args({540, 960, aa, 100})
                ->Args({1080, 1920, aa, 100})
                ->Unit(benchmark::kMillisecond)
                ->MinTime(2.0);
        }
        // The reduced scales run without MSAA at the large size, so their baseline is the 1080 x
        // 1920 run with 0 samples and scale 100 above.
        benchmark::RegisterBenchmark("BM_GlRendererRace", BM_GlRendererRace)
            ->Args({1080, 1920, 0, 70})
            ->Args({1080, 1920, 0, 50})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    } else {
        std::fprintf(stderr, "bench_render: no display; only the null renderer is measured\n");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Each GlRenderer is local to its benchmark function and is gone by now, so the GL context
    // outlives everything that used it.
    window.reset();
    return 0;
}
