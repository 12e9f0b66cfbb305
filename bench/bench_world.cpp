// Costs of the scene graph's own paths, the ones a field of 25 riders and pooled effects
// lean on every frame: copying a rider-sized prefab (40 objects), switching such a tree
// off and on, moving it to another parent, and destroying many objects. Heap
// allocations are counted by the replaced global operator new.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Core.h"

namespace {

using namespace engine;

// A typical part: a few designer values and a reference into its own tree.
class Part : public Component {
public:
    float speed = 1;
    int slot = 0;
    WeakRef<Transform> anchor;
    void Update() override { speed += 0.001f; }
};

void RegisterPart() {
    ComponentRegistry::Instance()
        .Register<Part>("BenchPart")
        .Field("speed", &Part::speed)
        .Field("slot", &Part::slot)
        .Field("anchor", &Part::anchor);
}

// Root + 3 limbs of 13 = 40 objects, each with a Part pointing at the root.
GameObject* MakeRig(World& world) {
    GameObject* root = world.CreateObject("Rig");
    root->AddComponent<Part>()->anchor = WeakRef<Transform>(&root->transform());
    for (int limb = 0; limb < 3; ++limb) {
        Transform* at = &root->transform();
        for (int i = 0; i < 13; ++i) {
            GameObject* bone =
                world.CreateObject("Bone" + std::to_string(limb) + "_" + std::to_string(i), at);
            bone->AddComponent<Part>()->anchor = WeakRef<Transform>(&root->transform());
            at = i % 4 == 3 ? &root->transform() : &bone->transform();
        }
    }
    world.Birth(root);
    root->SetActive(false);
    return root;
}

void BM_Instantiate40ObjectPrefab(benchmark::State& state) {
    RegisterPart();
    World world;
    ScopedService<World> installed(&world);
    GameObject* rig = MakeRig(world);
    // Warm the world's own lists with one copy made and freed.
    world.Destroy(world.Instantiate(rig));
    world.FlushDestroyed();
    long long allocations = 0;
    long long copies = 0;
    for (auto _ : state) {
        long long before = AllocationCount();
        GameObject* copy = world.Instantiate(rig);
        allocations += AllocationCount() - before;
        ++copies;
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        world.Destroy(copy);
        world.FlushDestroyed();
        state.ResumeTiming();
    }
    state.counters["objects"] = 40;
    state.counters["allocations_per_copy"] =
        static_cast<double>(allocations) / static_cast<double>(copies ? copies : 1);
}
BENCHMARK(BM_Instantiate40ObjectPrefab);

// A pooled piece handed out and returned: off, moved to another parent, on.
void BM_PooledTreeOffMoveOn(benchmark::State& state) {
    RegisterPart();
    World world;
    ScopedService<World> installed(&world);
    GameObject* home = world.NewGameObject("PoolHome");
    GameObject* course = world.NewGameObject("Course");
    GameObject* rig = world.Instantiate(MakeRig(world), &home->transform());
    auto cycle = [&] {
        rig->transform().SetParent(&course->transform());
        rig->SetActive(true);
        world.RunUpdate();
        rig->SetActive(false);
        rig->transform().SetParent(&home->transform());
    };
    for (int i = 0; i < 8; ++i) cycle();  // warm
    long long before = AllocationCount();
    long long cycles = 0;
    for (auto _ : state) {
        cycle();
        ++cycles;
    }
    state.counters["allocations_per_cycle"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(cycles ? cycles : 1);
}
BENCHMARK(BM_PooledTreeOffMoveOn);

// Destroying every one of N objects, one call each: the cost per object should not
// grow with N.
void BM_DestroyEachOfN(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        ScopedService<World> installed(world.get());
        std::vector<GameObject*> all;
        all.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            GameObject* go = world->NewGameObject("o");
            go->AddComponent<Part>();
            all.push_back(go);
        }
        state.ResumeTiming();
        // Newest first: the order that hurt most when a destroy searched the update list.
        for (int i = n - 1; i >= 0; --i) world->Destroy(all[static_cast<size_t>(i)]);
        world->FlushDestroyed();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = n;
    state.counters["seconds_per_object"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyEachOfN)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
