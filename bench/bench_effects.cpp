// Cost of a field's snow: 14 riders at full speed, each leaving its two grooves (renewed
// every 2 s, the old ones fading where they were left until the last rider is 10 units
// past), the leader throwing up powder and, every other second, its boost plumes — the
// shipped effect templates through the trail manager and the pool. Per frame: the world
// update (particles and ribbons stepping) and the null renderer's batching of what they
// draw. Counters: live particles, ribbon segments, heap allocations per frame once warm.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/tween/TweenManager.h"
#include "game/GameComponents.h"
#include "game/foundation/Pool.h"
#include "game/presentation/QualityManager.h"
#include "game/presentation/TrailManager.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/Player.h"
#include "game/run/PlayerManager.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kRiders = 14;

struct SnowField {
    engine::RenderScene scene;
    engine::ScopedService<engine::RenderScene> installedScene{&scene};
    engine::ShaderGlobals globals;
    engine::ScopedService<engine::ShaderGlobals> installedGlobals{&globals};
    engine::RenderAssets assets{PD_CONTENT_DIR};
    engine::ScopedService<engine::RenderAssets> installedAssets{&assets};
    engine::ResourceService resources{PD_CONTENT_DIR};
    engine::ScopedService<engine::ResourceService> installedResources{&resources};
    engine::RandomService random{7};
    engine::ScopedService<engine::RandomService> installedRandom{&random};
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installedBus{&bus};
    engine::TweenManager tweens;
    engine::ScopedService<engine::TweenManager> installedTweens{&tweens};
    // The world goes first, while the services its components leave are still there.
    engine::World world;
    engine::ScopedService<engine::World> installedWorld{&world};
    engine::ScopedService<engine::Clock> installedClock{&world.clock()};
    engine::NullRenderer renderer;

    game::TrailManager* trails = nullptr;
    game::Player* last = nullptr;  // stands in for the player: the last of the field
    std::vector<game::PersonEntity*> bodies;
    std::vector<float> timers;
    float boostTimer = 0;

    SnowField() {
        engine::RegisterRenderComponents();
        game::RegisterGameComponents();
        GameObject* cam = world.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>()->fieldOfView = 70;
        world.Birth(cam);
        GameObject* m = world.CreateObject("Managers");
        m->AddComponent<game::QualityManager>()->forcedQuality = "VeryGood";
        m->AddComponent<game::Pool>();
        trails = m->AddComponent<game::TrailManager>();
        auto* players = m->AddComponent<game::PlayerManager>();
        world.Birth(m);
        GameObject* p = world.CreateObject("Player");
        last = p->AddComponent<game::Player>();
        last->SetEnabled(false);
        world.Birth(p);
        players->player = last;
        for (int i = 0; i < kRiders; ++i) {
            GameObject* go = world.CreateObject("Body");
            auto* body = go->AddComponent<game::PersonEntity>();
            auto node = [&](const char* name, Vec3 at) {
                GameObject* n = world.CreateObject(name, &go->transform());
                n->transform().SetLocalPosition(at);
                return engine::WeakRef<engine::Transform>(&n->transform());
            };
            body->trailRoot = {node("TrailLeft", {-0.12f, 0.02f, -0.5f}),
                               node("TrailRight", {0.12f, 0.02f, -0.5f})};
            body->smokeRoot = {node("SmokeRoot", {0, 0.1f, -0.3f})};
            body->speedSmokeRoot = {node("L", {-0.32f, 0.2f, -0.1f}),
                                    node("R", {0.32f, 0.2f, -0.1f})};
            world.Birth(go);
            go->transform().SetPosition(
                {static_cast<float>(i % 5) * 1.6f - 3.2f, 0, 20 - 1.5f * static_cast<float>(i)});
            bodies.push_back(body);
            timers.push_back(0.1f * static_cast<float>(i));
        }
        trails->ShowNormalSmoke(bodies[0]);
    }

    void Frame() {
        const float dt = 1.0f / 60;
        world.clock().BeginFrame(dt);
        for (size_t i = 0; i < bodies.size(); ++i) {
            engine::Transform& t = bodies[i]->transform();
            Vec3 p = t.position();
            p.z += 0.32f;
            t.SetPosition(p);
            timers[i] += dt;
            if (timers[i] > 2.0f || trails->TrailsOf(bodies[i]).empty()) {
                trails->HideTrail(bodies[i]);
                trails->ShowTrail(bodies[i]);
                timers[i] = 0;
            }
        }
        last->transform().SetPosition(bodies.back()->transform().position());
        boostTimer += dt;
        if (boostTimer > 2.0f) boostTimer = 0;
        if (boostTimer < 0.001f) trails->ShowSpeedSmoke(bodies[0]);
        if (boostTimer > 0.8f && boostTimer < 0.8f + dt) trails->HideSpeedSmoke();
        world.RunUpdate();
        world.RunInvokes();
        tweens.Update(dt, dt);
        world.RunLateUpdate();
        world.FlushDestroyed();
        // The camera rides behind the leader.
        if (engine::Camera* cam = engine::Camera::main()) {
            cam->transform().SetPosition(bodies[0]->transform().position() + Vec3(1, 4.5f, -5));
            cam->transform().SetEulerAngles({27, -5, 0});
        }
        renderer.Render(world, 540, 960);
    }
};

void BM_SnowOfAField(benchmark::State& state) {
    SnowField field;
    for (int i = 0; i < 600; ++i) field.Frame();  // warm: every kind taken, lists at size
    long long allocations = 0, frames = 0, particles = 0, segments = 0;
    for (auto _ : state) {
        const long long before = AllocationCount();
        field.Frame();
        allocations += AllocationCount() - before;
        ++frames;
        particles += field.renderer.stats().particles;
        segments += field.renderer.stats().trailSegments;
    }
    const double n = static_cast<double>(frames);
    state.counters["particles"] = static_cast<double>(particles) / n;
    state.counters["trail_segments"] = static_cast<double>(segments) / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_SnowOfAField)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
