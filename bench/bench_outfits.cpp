// Dressing a rider body: one change of all three pieces (head with goggles, suit, board
// with its sticks) on the generated body, as a robot is dressed at every start of a race.
// Reports the objects a change creates and the heap allocations it makes; the cost is
// paid at a restart, never in a steady race frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderScene.h"
#include "engine/tween/TweenManager.h"
#include "game/GameComponents.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/DataManager.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/PersonEntitySkin.h"

namespace {

// Builds a world with just the services a rider body needs, puts one body in it and changes its
// three pieces once per iteration. Setup stays outside the timed loop, so loading the prefab and
// reading the key lists are in neither the time nor the allocation count.
void BM_DressBody(benchmark::State& state) {
    // Declaration order matters: locals are destroyed in reverse, so each scoped installation ends
    // before the object it points to. The animation library takes a pointer to the resources and
    // the clock comes from the world, so both must follow their source.
    engine::Logger quiet;
    quiet.SetEcho(false);
    engine::ScopedService<engine::Logger> installedLog(&quiet);
    engine::ResourceService resources(PD_CONTENT_DIR);
    engine::ScopedService<engine::ResourceService> installedResources(&resources);
    engine::RenderAssets assets(PD_CONTENT_DIR);
    engine::ScopedService<engine::RenderAssets> installedAssets(&assets);
    engine::AnimationLibrary animations(&resources);
    engine::ScopedService<engine::AnimationLibrary> installedAnimations(&animations);
    engine::RenderScene scene;
    engine::ScopedService<engine::RenderScene> installedScene(&scene);
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installedBus(&bus);
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> installedPrefs(&store);
    engine::TweenManager tweens;
    engine::ScopedService<engine::TweenManager> installedTweens(&tweens);
    engine::World world;
    engine::ScopedService<engine::World> installedWorld(&world);
    engine::ScopedService<engine::Clock> installedClock(&world.clock());
    engine::RegisterRenderComponents();
    engine::RegisterAnimComponents();
    engine::RegisterPhysicsComponents();
    game::RegisterGameComponents();
    // The library may call this function several times while it settles on an iteration count; the
    // locals are rebuilt on each call, but this static state has to be reset by hand.
    game::DataManager::Reset();

    engine::GameObject* original = resources.LoadPrefab(game::ConstantVar::Path_Person);
    engine::GameObject* body = original ? world.Instantiate(original) : nullptr;
    // A prefab that fails to load leaves `body` null, and then `skin` too, so the one check below
    // covers both.
    game::PersonEntitySkin* skin =
        body ? body->GetComponent<game::PersonEntity>()->personEntitySkin.Get() : nullptr;
    if (!skin) {
        state.SkipWithError("no rider body");
        // SkipWithError only marks the run as failed; the return is what keeps the null skin from
        // being used.
        return;
    }
    const std::vector<int> heads = game::DataManager::GetHelmetKeyList();
    const std::vector<int> suits = game::DataManager::GetClothesKeyList();
    const std::vector<int> boards = game::DataManager::GetSkateKeyList();
    // One counter walks all three lists, each wrapping at its own size: at n = 5 a list of 3 gives
    // index 2 and a list of 4 gives index 1.
    size_t n = 1;
    long long allocations = 0, created = 0, changes = 0;
    for (auto _ : state) {
        const size_t before = world.ObjectCount();
        const long long start = AllocationCount();
        skin->SetHead(heads[n % heads.size()], true, false);
        skin->SetClothes(suits[n % suits.size()], false);
        skin->SetSkate(boards[n % boards.size()], false);
        allocations += AllocationCount() - start;
        // Both counts are made signed before subtracting, so going from 40 objects to 38 adds -2
        // instead of wrapping around.
        created += static_cast<long long>(world.ObjectCount()) - static_cast<long long>(before);
        ++changes;
        ++n;
        // Runs after both counts are read, so its allocations and removals are in neither total,
        // though its time is still part of the measured iteration.
        world.FlushDestroyed();
    }
    // Averaged by hand, since a plain counter is reported as given: 250 allocations over 100
    // changes shows as 2.5.
    state.counters["allocations_per_change"] =
        static_cast<double>(allocations) / static_cast<double>(changes);
    state.counters["net_objects_per_change"] =
        static_cast<double>(created) / static_cast<double>(changes);
    state.counters["objects_on_body"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_DressBody)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
