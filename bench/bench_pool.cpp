// The general pool in a steady race: effects handed out, returned after a delay and
// handed out again, frame after frame. Reports the frame cost and the heap allocations
// per frame once warm (every operator new in the process is counted); the target is 0.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "AllocationCounter.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "game/foundation/Pool.h"

namespace {

using game::Pool;
using game::Pool_Type;

// A rider-sized effect: a root and 39 objects in chains of five below it.
std::string FortyObjectPrefab() {
    std::string json = R"({"name": "Spark", "children": [)";
    for (int chain = 0; chain < 8; ++chain) {
        if (chain) json += ",";
        std::string nested;
        for (int depth = 4; depth >= 0; --depth) {
            std::string name = "\"P" + std::to_string(chain) + "_" + std::to_string(depth) + "\"";
            nested = nested.empty() ? "{\"name\": " + name + "}"
                                    : "{\"name\": " + name + ", \"children\": [" + nested + "]}";
        }
        json += nested;
    }
    return json + "]}";
}

void PoolSteadyRecycle(benchmark::State& state, const std::string& prefab) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("pd_bench_pool_" + std::to_string(::getpid()));
    fs::create_directories(root / "resources/3.Effect");
    std::ofstream(root / "resources/3.Effect/Spark.json") << prefab;

    engine::Logger quiet;
    quiet.SetEcho(false);
    engine::ScopedService<engine::Logger> installedLog(&quiet);
    engine::ResourceService resources(root);
    engine::ScopedService<engine::ResourceService> installed(&resources);
    engine::World world;
    engine::ScopedService<engine::World> installedWorld(&world);
    Pool* pool = world.NewGameObject("Pool")->AddComponent<Pool>();
    pool->Preload(Pool_Type::NormalSmoke, "3.Effect/Spark", 32);

    auto frame = [&] {
        // Two sprays a frame, each returned 0.5 s later, as the snow trails do.
        for (int i = 0; i < 2; ++i)
            pool->Despawn(Pool_Type::NormalSmoke, pool->GetItem(Pool_Type::NormalSmoke), 0.5f);
        world.clock().BeginFrame(1.0f / 60);
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        world.FlushDestroyed();
    };
    for (int i = 0; i < 120; ++i) frame();  // warm: the stack and the delayed list at full size

    long long before = AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(frames ? frames : 1);
    std::error_code ec;
    fs::remove_all(root, ec);
}

void BM_PoolSteadyRecycle(benchmark::State& state) {
    PoolSteadyRecycle(state, R"({"name": "Spark"})");
}
BENCHMARK(BM_PoolSteadyRecycle);

// The same with a 40-object piece: switching a tree off and on and moving it home
// must not allocate either.
void BM_PoolSteadyRecycleFortyObjects(benchmark::State& state) {
    PoolSteadyRecycle(state, FortyObjectPrefab());
}
BENCHMARK(BM_PoolSteadyRecycleFortyObjects);

}  // namespace

BENCHMARK_MAIN();
