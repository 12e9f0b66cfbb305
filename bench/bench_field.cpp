// A whole level with the largest field (24 robots and the player) on the shipped
// content, headless, raced by the autopilot from the first press to the finish (a
// second race, after a first one made everything a race loads once): the
// cost of each frame (median and worst), the heap allocations per frame after the
// warm-up (every operator new in the process is counted; the target is 0), and the
// same frames' physics queries asked again on their own, so the frame's cost above the
// floor of its queries reads as a ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/App.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "game/GameComponents.h"
#include "game/autopilot/Autopilot.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Player.h"
#include "game/riders/RobotManager.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_FieldLevel(benchmark::State& state) {
    const fs::path saves =
        fs::temp_directory_path() / ("pd_bench_field_" + std::to_string(::getpid()));
    for (auto _ : state) {
        fs::remove_all(saves);
        fs::create_directories(saves);
        {
            // Level 1: an ordinary level with the whole field.
            auto store = engine::SqlitePreferencesStore::Open(saves / "prefs.sqlite");
            store->SetInt(game::ConstantVar::PlayerPrefs_CurrentLevel, 1);
        }
        game::RegisterGameComponents();
        engine::AppOptions options;
        options.headless = true;
        options.dataDir = saves.string();
        options.contentDir = PD_CONTENT_DIR;
        options.seed = 99;
        auto app = std::make_unique<engine::App>(options);
        if (!app->Init() || !app->LoadStartScene("Bootstrap")) {
            state.SkipWithError("the game did not start");
            return;
        }
        engine::PhysicsWorld* physics = engine::PhysicsWorld::Current();
        std::vector<engine::PhysicsWorld::QueryRecord> queries;
        queries.reserve(1 << 14);

        // The first race is the warm-up: the world loads, every sound, effect and pool
        // copy a race uses is made once. Then the level restarts and the second race is
        // measured after its own first seconds (the field placed, the start).
        bool ended = false;
        {
            game::Autopilot warmUp(*app, 3, false);
            app->onInput = [&warmUp](engine::App&) { warmUp.AfterFrame(); };
            for (int frame = 0; frame < 60 * 150 && !warmUp.raceEnded(); ++frame) app->Frame();
            app->onInput = nullptr;
            game::GameController::Instance()->RestartGame();
            for (int frame = 0; frame < 30; ++frame) app->Frame();
        }
        game::Autopilot pilot(*app, 4, false);
        app->onInput = [&pilot](engine::App&) { pilot.AfterFrame(); };
        constexpr int kWarmUp = 120;
        std::vector<double> frameMicros;
        std::vector<double> queryMicros;
        frameMicros.reserve(60 * 150);
        queryMicros.reserve(60 * 150);
        long long allocations = 0;
        long long allocatingFrames = 0;
        long long queryCount = 0;
        int robotsAtStart = 0;
        for (int frame = 0; frame < 60 * 150 && !pilot.raceEnded(); ++frame) {
            const bool measured = frame >= kWarmUp;
            if (frame == kWarmUp)
                if (const auto* robots = game::RobotManager::InstanceOrNull())
                    robotsAtStart = static_cast<int>(robots->GetSpawnRobotList().size());
            queries.clear();
            if (physics) physics->SetQueryLog(&queries);
            const long long before = AllocationCount();
            const auto t0 = Clock::now();
            app->Frame();
            const auto t1 = Clock::now();
            const long long allocated = AllocationCount() - before;
            if (physics) physics->SetQueryLog(nullptr);
            if (!measured) continue;
            allocations += allocated;
            if (allocated > 0) ++allocatingFrames;
            // What the frame left for the physics mirror to catch up on is the frame's
            // cost, not the replay's.
            const auto s0 = Clock::now();
            physics->SyncTransforms();
            const auto s1 = Clock::now();
            // The same queries again, alone, against the world as the frame left it.
            const auto q0 = Clock::now();
            for (const auto& q : queries) physics->Replay(q);
            const auto q1 = Clock::now();
            frameMicros.push_back(Micros((t1 - t0) + (s1 - s0)));
            queryMicros.push_back(Micros(q1 - q0));
            queryCount += static_cast<long long>(queries.size());
        }
        ended = pilot.raceEnded();
        app->onInput = nullptr;
        const game::PlayerManager* players = game::PlayerManager::InstanceOrNull();
        const game::Player* player = players ? players->player.Get() : nullptr;
        double frameTotal = 0, queryTotal = 0;
        for (double v : frameMicros) frameTotal += v;
        for (double v : queryMicros) queryTotal += v;
        const double frames = static_cast<double>(frameMicros.size());
        state.counters["frames"] = frames;
        state.counters["robots"] = robotsAtStart;
        state.counters["race_ended"] = ended ? 1 : 0;
        state.counters["player_z"] = player ? player->transform().position().z : 0;
        state.counters["frame_median_us"] = Median(frameMicros);
        state.counters["frame_worst_us"] =
            frameMicros.empty() ? 0 : *std::max_element(frameMicros.begin(), frameMicros.end());
        state.counters["frame_mean_us"] = frames > 0 ? frameTotal / frames : 0;
        state.counters["queries_per_frame"] =
            frames > 0 ? static_cast<double>(queryCount) / frames : 0;
        state.counters["query_floor_median_us"] = Median(queryMicros);
        state.counters["frame_over_query_floor"] = queryTotal > 0 ? frameTotal / queryTotal : 0;
        state.counters["allocations_per_frame"] =
            frames > 0 ? static_cast<double>(allocations) / frames : 0;
        state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
        const game::LevelManager* levels = game::LevelManager::InstanceOrNull();
        // A fall takes a fresh rider (and body) for the revive: those frames allocate.
        state.counters["player_falls"] = levels ? levels->totalFallDownCount : 0;
        state.counters["counting"] = AllocationCounting() ? 1 : 0;
        app.reset();
    }
    fs::remove_all(saves);
}
BENCHMARK(BM_FieldLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
