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

#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "game/foundation/Pool.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

// Kept out of line: once inlined into callers GCC pairs malloc with delete and warns.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using game::Pool;
using game::Pool_Type;

void BM_PoolSteadyRecycle(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("pd_bench_pool_" + std::to_string(::getpid()));
    fs::create_directories(root / "resources/3.Effect");
    std::ofstream(root / "resources/3.Effect/Spark.json") << R"({"name": "Spark"})";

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

    long long before = gAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(gAllocations.load() - before) /
                                              static_cast<double>(frames ? frames : 1);
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_PoolSteadyRecycle);

}  // namespace

BENCHMARK_MAIN();
