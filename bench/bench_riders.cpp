// 25 riders running down a course of the game's own road and ramp pieces, with the
// physics stepping under them: the cost of one frame and the heap allocations per frame
// once every rider has taken off and landed a few times (every operator new in the
// process is counted); the target is 0.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/PrefabBuilder.h"
#include "engine/content/ResourceService.h"
#include "engine/content/Resources.h"
#include "engine/core/Core.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/tween/TweenManager.h"
#include "game/GameComponents.h"
#include "game/foundation/Pool.h"
#include "game/presentation/QualityManager.h"
#include "game/riders/Person.h"
#include "game/riders/Point.h"

namespace {

namespace fs = std::filesystem;
using namespace game;

// Counts its take-offs and landings, so the report shows the frames measured had them.
struct BenchRider : Person {
    // Both counts run from the rider's creation, warm-up included, so the benchmark reports
    // differences rather than these totals.
    long long takeOffs = 0;
    long long landings = 0;
    // The override only adds the count; the call to Person keeps the rider's real behaviour, and
    // its cost, in the measured frame.
    void OnStartFalling() override {
        ++takeOffs;
        Person::OnStartFalling();
    }
    void OnGround() override {
        ++landings;
        Person::OnGround();
    }
};

constexpr int kRiders = 25;
constexpr int kPieces = 12;
constexpr float kPieceLength = 50.4f;

void BM_RidersFrame(benchmark::State& state) {
    // The game's pieces, and a contact-point template beside them.
    const fs::path root =
        fs::temp_directory_path() / ("pd_bench_riders_" + std::to_string(::getpid()));
    // The library may enter this function several times in one process with the same pid, and
    // creating the symlink again would throw if the old tree were still there. remove_all deletes
    // the link itself and does not follow it into the real content.
    fs::remove_all(root);
    fs::create_directories(root / "resources" / "other");
    fs::create_directory_symlink(fs::path(PD_CONTENT_DIR) / "resources" / "1.Scene Resources",
                                 root / "resources" / "1.Scene Resources");
    // The temporary stream closes at the end of this statement, so the template is fully written
    // before the resource service is created.
    std::ofstream(root / "resources" / "other" / "Point.json")
        << R"({"name": "Point", "components": [{"type": "Point"}]})";

    // Services are locals, destroyed in reverse order: the world goes before the physics, tweens,
    // bus and resources declared above it, and each installation ends before its service does.
    engine::Logger quiet;
    quiet.SetEcho(false);
    engine::ScopedService<engine::Logger> installedLog(&quiet);
    engine::ResourceService resources(root);
    engine::ScopedService<engine::ResourceService> installedResources(&resources);
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installedBus(&bus);
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> installedPrefs(&store);
    engine::TweenManager tweens;
    engine::ScopedService<engine::TweenManager> installedTweens(&tweens);
    engine::PhysicsWorld physics;
    engine::ScopedService<engine::PhysicsWorld> installedPhysics(&physics);
    engine::World world;
    engine::ScopedService<engine::World> installedWorld(&world);
    // The installed clock is the world's own, the same one frame() advances, so game code and the
    // loop agree on the time.
    engine::ScopedService<engine::Clock> installedClock(&world.clock());
    engine::RegisterPhysicsComponents();
    RegisterGameComponents();

    GameObject* managers = world.CreateObject("Managers");
    managers->AddComponent<QualityManager>()->forcedQuality = "VeryGood";
    managers->AddComponent<Pool>();
    world.Birth(managers);

    // Roads of three styles, every other piece with a ramp placed as the content pieces
    // place them (low, mid, big and high ramps in turn).
    const char* roads[] = {"1.Scene Resources/SnowScene/Art/Road1/Road/R1_0_Groomed",
                           "1.Scene Resources/SnowScene/Art/Road1/Road/R1_1_Powder",
                           "1.Scene Resources/SnowScene/Art/Road1/Road/R1_2_Express"};
    const char* ramps[] = {
        "1.Scene Resources/_ContentItem/Slope_Low", "1.Scene Resources/_ContentItem/Slope_Mid",
        "1.Scene Resources/_ContentItem/Slope_Big", "1.Scene Resources/_ContentItem/Slope_High"};
    // A path that does not load places nothing and raises no error.
    auto place = [&](const char* path, Vec3 at) {
        if (GameObject* original = Resources::Load(path)) {
            GameObject* copy = world.Instantiate(original, nullptr);
            copy->transform().SetPosition(at);
        }
    };
    for (int i = 0; i < kPieces; ++i) {
        // Roads cycle through the three styles. Odd pieces also get a ramp 9 units in: i = 1, 3, 5
        // and 7 take the four kinds in turn, 9 and 11 the first two again.
        place(roads[i % 3], Vec3(0, 0, i * kPieceLength));
        if (i % 2 == 1) place(ramps[(i / 2) % 4], Vec3(0, 0, i * kPieceLength + 9));
    }

    // The template lives in a world of its own that frame() does not run; only its copies in the
    // main world are updated.
    engine::World templates;
    engine::PrefabBuilder builder(templates, "bench rider");
    // Kinematic and without gravity, so the rider's own code moves it, not the solver. The box is
    // 1.6 high and centred at 0.8, which puts its bottom at the rider's origin.
    GameObject* riderTemplate = builder.BuildPrefab(
        R"({"name": "Rider", "layer": 12, "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
            {"type": "BoxCollider", "fields": {"size": [0.6, 1.6, 0.6], "center": [0, 0.8, 0]}}]})");
    std::vector<BenchRider*> riders;
    // The start of the last piece, 11 * 50.4 = 554.4, so a rider turns back before the road runs
    // out.
    const float end = (kPieces - 1) * kPieceLength;
    for (int i = 0; i < kRiders; ++i) {
        GameObject* go = world.Instantiate(riderTemplate, nullptr);
        // Five lanes from x = -3 to 3, and 20 units between riders along the course: the last
        // starts at z = 481, still short of the end. The spread keeps them from all meeting a ramp
        // in the same frame.
        go->transform().SetPosition(Vec3(-3 + (i % 5) * 1.5f, 0, 1 + i * 20.0f));
        auto* rider = go->AddComponent<BenchRider>();
        // The collider is handed over before Init(); moving and full speed are set after it, as
        // they are after ResetPerson() in the loop below.
        rider->mCollider = go->GetComponent<engine::BoxCollider>();
        rider->Init();
        rider->isMove = true;
        rider->currSpeed = rider->MaxSpeed;
        riders.push_back(rider);
    }

    engine::Clock& clock = world.clock();
    auto frame = [&] {
        clock.BeginFrame(1.0f / 60);
        // The clock decides how many fixed steps this frame owes. Each one runs the fixed updates,
        // then the physics, then delivers the contacts of that step, so contacts from different
        // steps are not mixed.
        const int steps = clock.TakeFixedSteps();
        for (int s = 0; s < steps; ++s) {
            world.RunFixedUpdate();
            physics.Step(clock.fixedDeltaTime);
            physics.DispatchContacts();
        }
        world.RunUpdate();
        world.RunInvokes();
        tweens.Update(clock.deltaTime, clock.unscaledDeltaTime);
        world.RunLateUpdate();
        world.FlushDestroyed();
        // A rider at the end of the course starts again at the top.
        for (BenchRider* rider : riders) {
            if (rider->transform().position().z < end) continue;
            Vec3 p = rider->transform().position();
            // Keeps the lane in x but clears height and rotation, so nothing is left over from the
            // last jump.
            rider->transform().SetPositionAndRotation(Vec3(p.x, 0, 1), engine::QuatIdentity());
            rider->ResetPerson(false);
            rider->isMove = true;
            rider->currSpeed = rider->MaxSpeed;
        }
    };
    // Warm-up: every rider over every ramp at least once (the course takes ~31 s).
    for (int i = 0; i < 60 * 70; ++i) frame();

    long long allocations = 0;
    long long frames = 0;
    long long takeOffs = 0, landings = 0;
    // Subtracting the totals here and adding them after the loop leaves only the measured part: 75
    // before and 100 after report 25.
    for (BenchRider* rider : riders) {
        takeOffs -= rider->takeOffs;
        landings -= rider->landings;
    }
    for (auto _ : state) {
        // Read right around frame(), so allocations by the benchmark loop itself do not count.
        const long long before = AllocationCount();
        frame();
        allocations += AllocationCount() - before;
        ++frames;
    }
    for (BenchRider* rider : riders) {
        takeOffs += rider->takeOffs;
        landings += rider->landings;
    }
    state.counters["allocations_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["riders"] = kRiders;
    state.counters["take_offs"] = static_cast<double>(takeOffs);
    state.counters["landings"] = static_cast<double>(landings);
    // Reported beside allocations_per_frame because a 0 there means something only while this is
    // 1.
    state.counters["counting"] = AllocationCounting() ? 1 : 0;
    fs::remove_all(root);
}
BENCHMARK(BM_RidersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
