// A restart of a normal level: the whole 12-part course handed back and built again
// from a warm piece pool, with its content pieces placing their items. Reports the cost
// of one rebuild and the heap allocations per rebuild once the pools are warm (every
// operator new in the process is counted); the target is 0.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "game/GameComponents.h"
#include "game/course/ContentResource.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneResource.h"
#include "game/course/SceneResourcePool.h"
#include "game/course/SceneThemeController.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"
#include "game/presentation/QualityManager.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"

namespace {

namespace fs = std::filesystem;
using namespace game;

// Creates the missing parent directories first, because opening an output stream does not, so
// callers can name a path of any depth. An existing file is overwritten, and the temporary stream
// closes it before the function returns.
void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Gives comma-separated JSON objects without the enclosing brackets, or an empty string for a
// count of 0. Positions follow from the index: x cycles through -3 to 3 and z grows by 3, so index
// 8 lands at x = -2, z = 24.
std::string Children(const std::string& prefix, int count) {
    std::string json;
    for (int i = 0; i < count; ++i) {
        if (i) json += ",";
        json += R"({"name": ")" + prefix + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i % 7 - 3) + ", 0, " + std::to_string(i * 3) + "]}";
    }
    return json;
}

// Five part indices of two roads, two decorations and two content pieces (plus one
// steep one) each; a content piece places eight items, coins and boxes.
void WriteTheme(const fs::path& resources) {
    const std::string theme = "1.Scene Resources/SnowScene/";
    // Runs on across all five parts, so the fifteen content pieces get distinct names, C0 to C14.
    int pieces = 0;
    for (int p = 0; p < 5; ++p) {
        const std::string part = "Road" + std::to_string(p + 1) + "/";
        for (int v = 0; v < 2; ++v) {
            const std::string n = std::to_string(p) + "_" + std::to_string(v);
            WriteFile(resources / (theme + "Art/" + part + "Road/R" + n + ".json"),
                      R"({"name": "R)" + n + R"(", "components": [{"type": "RoadResouce"}],
                          "children": [)" +
                          Children("Ground", 4) + "]}");
            // Children creates Tree0 to Tree11; the names listed in the fields must be among them,
            // and the other eight are plain children no list mentions.
            WriteFile(resources / (theme + "Art/" + part + "Decoration/D" + n + ".json"),
                      R"({"name": "D)" + n + R"(", "components": [{"type": "DecorationResource",
                          "fields": {"smallItem": ["Tree0", "Tree1"], "middleItem": ["Tree2"],
                                     "itemWithContent": ["Tree3"]}}],
                          "children": [)" +
                          Children("Tree", 12) + "]}");
        }
        // The repeated entry is deliberate in effect: it writes two pieces to Config and one to
        // Config_high. Part 0, for instance, gets C0 and C1 in the first and C2 in the second.
        for (const char* folder : {"Config/", "Config/", "Config_high/"}) {
            const std::string n = "C" + std::to_string(pieces++);
            std::string items;
            for (int i = 0; i < 8; ++i) {
                if (i) items += ",";
                // Indices 3 and 7 take id 201 and the rest 101, so a piece holds six coins and two
                // boxes, 4 units apart from z = 0 to 28. The "Items" parent is the child object
                // written with the piece below.
                items += R"({"id": )" + std::string(i % 4 == 3 ? "201" : "101") +
                         R"(, "localPosition": [0, 0, )" + std::to_string(i * 4) +
                         R"(], "parent": "Items"})";
            }
            WriteFile(resources / (theme + folder + part + n + ".json"),
                      R"({"name": ")" + n + R"(", "components": [{"type": "ContentResource",
                          "fields": {"contentItemDataArr": [)" +
                          items + R"(]}}],
                          "children": [{"name": "Items"}]})");
        }
    }
    // The ids tie three places together: the item data in the content pieces, this table's prefab
    // names, and the id field in each prefab. Changing one means changing all, including the ids
    // the warm-up asks the pool for.
    WriteFile(resources / "DataTable/ContentResource.csv",
              "*,id,prefabPath\n*,101,Coin\n*,201,Box\n");
    WriteFile(
        resources / "1.Scene Resources/_ContentItem/Coin.json",
        R"({"name": "Coin", "components": [{"type": "ContentItem", "fields": {"id": 101}}]})");
    WriteFile(resources / "1.Scene Resources/_ContentItem/Box.json",
              R"({"name": "Box", "components": [{"type": "ContentItem", "fields": {"id": 201}},
                  {"type": "BoxItem"}]})");
    WriteFile(resources / "1.Scene Resources/_ContentItem/TY_yaoShi.json", R"({"name": "Key"})");
    WriteFile(resources / "3.Effect/SuccessEffect.json", R"({"name": "SuccessEffect"})");
    WriteFile(resources / "1.Scene Resources/Bonus/B0.json",
              R"({"name": "B0", "components": [{"type": "ContentResource"}]})");
}

// Times ResetToBegin alone; everything ahead of the measured loop exists to bring the pools and
// lists to their final size. The world is declared after the services installed before it, so it
// is destroyed while they still exist.
void BM_CourseRebuildFromWarmPool(benchmark::State& state) {
    fs::path root = fs::temp_directory_path() / ("pd_bench_course_" + std::to_string(::getpid()));
    // Process ids are reused, so a directory left by an earlier run that never reached its cleanup
    // could otherwise mix its files with these.
    fs::remove_all(root);
    WriteTheme(root / "resources");

    engine::Logger quiet;
    quiet.SetEcho(false);
    engine::ScopedService<engine::Logger> installedLog(&quiet);
    engine::ResourceService resources(root);
    engine::ScopedService<engine::ResourceService> installedResources(&resources);
    // The fixed seed starts the random sequence from the same state in every run, which keeps
    // results comparable.
    engine::RandomService random(7);
    engine::ScopedService<engine::RandomService> installedRandom(&random);
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installedBus(&bus);
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> installedPrefs(&store);
    // Stored before any manager is created, so whatever reads the current level during setup finds
    // 3.
    store.SetInt(ConstantVar::PlayerPrefs_CurrentLevel, 3);
    engine::World world;
    engine::ScopedService<engine::World> installedWorld(&world);
    engine::ScopedService<engine::Clock> installedClock(&world.clock());
    RegisterGameComponents();

    // Each object is filled in first and given to Birth last, so fields such as forcedQuality
    // already hold their values when Birth runs.
    GameObject* managers = world.CreateObject("Managers");
    managers->AddComponent<QualityManager>()->forcedQuality = "VeryGood";
    managers->AddComponent<LevelManager>()->isAlwaysLuckBoxNoAd = false;
    managers->AddComponent<GameController>();
    managers->AddComponent<SceneThemeController>();
    managers->AddComponent<Pool>();
    world.Birth(managers);
    GameObject* generator = world.CreateObject("SceneGenerateManager");
    auto* course = generator->AddComponent<SceneGenerateManager>();
    // Adds one default-constructed entry, so the list is not empty when the generator is born.
    course->scenePath.emplace_back();
    course->isBornAuto = true;
    course->isClearBackContent = true;
    world.Birth(generator);
    GameObject* poolNode = world.CreateObject("SceneResourcePool");
    poolNode->AddComponent<SceneResourcePool>();
    world.Birth(poolNode);

    // One frame in fixed order: clock, update, invokes, late update, and last the flush of
    // destroyed objects, so the phases before it finish first.
    auto frame = [&] {
        world.clock().BeginFrame(1.0f / 60);
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        world.FlushDestroyed();
    };
    // Twelve frames advance the clock by 0.2 s, past the point where the first build happens.
    for (int i = 0; i < 12; ++i) frame();  // the first build, 0.1 s in
    // Warm: every piece and item with as many copies as any course could ask for at once
    // (all twelve parts drawing the same piece), each used once, then a few hundred
    // rebuilds so every list and node has reached its size.
    auto* pool = SceneResourcePool::Instance();
    course->UnLoadAll();
    course->ChangeScene();
    std::vector<GameObject*> out;
    for (const std::string& key : pool->poolKeysList) {
        out.clear();
        // All twelve copies are taken before any goes back. Returning each one straight away would
        // let the pool hand out the same object again, leaving it with too few copies.
        for (int i = 0; i < 12; ++i) {
            GameObject* go = pool->GetItem(key);
            // Used once as the course uses it: keyed, and a content piece filled.
            go->GetComponent<SceneResource>()->SetKey(key);
            // Only content pieces have this component; roads and decorations are skipped here and
            // in the return loop below.
            if (auto* content = go->GetComponent<ContentResource>()) content->GenerateContentItem();
            out.push_back(go);
        }
        for (GameObject* go : out) {
            // The items are given back before the piece itself, so it does not enter the pool
            // still holding them.
            if (auto* content = go->GetComponent<ContentResource>()) content->DespawnAllItems();
            pool->Despawn(key, go);
        }
    }
    for (int id : {101, 201}) {
        out.clear();
        // 12 * 8 = 96 copies of each id covers twelve parts whose eight items all share that id.
        // That is more than these pieces need, since twelve of them hold 72 coins and 24 boxes.
        for (int i = 0; i < 12 * 8; ++i) out.push_back(pool->GetContentItem(id));
        for (GameObject* go : out) pool->DespawnContentItem(id, go);
    }
    // Repeats the same rebuild-then-frame pattern as the measured loop, so that loop meets the
    // conditions it was warmed under.
    for (int i = 0; i < 300; ++i) {
        course->ResetToBegin();
        frame();
    }

    long long allocations = 0;
    long long rebuilds = 0;
    for (auto _ : state) {
        // The count is read right around ResetToBegin, so allocations made by the frame that
        // follows are left out of the figure, just as PauseTiming leaves out its time.
        const long long before = AllocationCount();
        course->ResetToBegin();
        allocations += AllocationCount() - before;
        ++rebuilds;
        state.PauseTiming();
        frame();  // the restart's frames run between rebuilds
        state.ResumeTiming();
    }
    // The divisor falls back to 1 when the loop never ran, which avoids dividing by zero.
    state.counters["allocations_per_rebuild"] =
        static_cast<double>(allocations) / static_cast<double>(rebuilds ? rebuilds : 1);
    state.counters["parts"] = static_cast<double>(course->roadEntityQueue.size());
    // With an error_code, a failed cleanup is ignored and does not throw after the results are in.
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_CourseRebuildFromWarmPool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
