// One whole level of the real game, headless, autoplayed from the first press to the
// finish on the shipped content: the median and worst cost of a frame and of the
// player rider's own per-frame steps in it, and the heap allocations per frame once the
// race is warm (every operator new in the process is counted); the target is 0. The
// frame that crosses the finish line (progress saved, finish effects started) is
// reported on its own.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/app/App.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/SqlitePreferencesStore.h"
#include "game/GameComponents.h"
#include "game/autopilot/Autopilot.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Player.h"
#include "game/riders/RiderComponents.h"
#include "game/run/GameController.h"
#include "game/run/PlayerManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The player rider with a stopwatch on its two per-frame steps. It takes the place of
// the game's rider under the registered name, so the pool spawns it from the template.
struct TimedPlayer : game::Player {
    double* sink = nullptr;  // microseconds of this frame's steps go here
    void Update() override {
        const auto start = Clock::now();
        Player::Update();
        Add(start);
    }
    void LateUpdate() override {
        const auto start = Clock::now();
        Player::LateUpdate();
        Add(start);
    }
    void Add(Clock::time_point start) const {
        if (sink) *sink += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
};

// With PD_BENCH_TRACE_ALLOCATIONS set, every allocation of a warm frame prints its call
// stack to stderr (module offsets for addr2line): how the allocations are found.
void PrintAllocation(std::size_t size) {
    void* frames[24];
    const int n = backtrace(frames, 24);
    dprintf(2, "allocation of %zu bytes\n", size);
    backtrace_symbols_fd(frames, n, 2);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1)))];
}

constexpr double kWarmUpSeconds = 10;  // the start, the first jumps and landings
constexpr double kMaxSeconds = 120;    // a race takes under a minute

void BM_AutoplayedLevel(benchmark::State& state) {
    const fs::path dataDir =
        fs::temp_directory_path() / ("pd_bench_level_" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    {
        // The first ordinary level, as a player who has finished the tutorial.
        auto store = engine::SqlitePreferencesStore::Open(dataDir / "prefs.sqlite");
        if (!store) {
            state.SkipWithError("cannot write the saves");
            return;
        }
        store->SetInt(game::ConstantVar::PlayerPrefs_CurrentLevel, 1);
    }

    game::RegisterGameComponents();
    game::PersonFields(engine::ComponentRegistry::Instance().Register<TimedPlayer>("Player"))
        .Field("sensititityPara",
               static_cast<float TimedPlayer::*>(&game::Player::sensititityPara));

    engine::AppOptions options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.contentDir = PD_CONTENT_DIR;
    options.seed = 1234;
    auto app = std::make_unique<engine::App>(options);
    if (!app->Init() || !app->LoadStartScene("Bootstrap")) {
        state.SkipWithError("the game did not start");
        return;
    }
    const bool again = state.range(0) == 1;
    auto pilot = std::make_unique<game::Autopilot>(*app, 11, false);
    app->onInput = [&pilot](engine::App&) { pilot->AfterFrame(); };
    if (again) {
        // A whole race first, unmeasured; then the restart a result screen asks for and
        // the same level again, every pool and list of the course and the riders warm.
        while (!pilot->raceEnded() && app->world().clock().time < kMaxSeconds) app->Frame();
        for (int i = 0; i < 120; ++i) app->Frame();
        if (game::GameController* run = game::GameController::Instance()) run->RestartGame();
        for (int i = 0; i < 30; ++i) app->Frame();
        pilot = std::make_unique<game::Autopilot>(*app, 12, false);
    }
    const double raceStart = app->world().clock().time;
    // The first race counts from 10 s in (the start, the first jumps and landings); the
    // race again counts from its first frame.
    const double measureFrom = raceStart + (again ? 0.0 : kWarmUpSeconds);

    std::vector<double> frameMicros, playerMicros;
    frameMicros.reserve(static_cast<size_t>(kMaxSeconds * 60) + 1);
    playerMicros.reserve(frameMicros.capacity());
    long long allocations = 0, allocatingFrames = 0, worstAllocations = 0, measured = 0;
    long long finishAllocations = 0;
    double finishMicros = 0, finishPlayerMicros = 0;
    double playerThisFrame = 0;
    bool timedRider = false;
    const bool trace = std::getenv("PD_BENCH_TRACE_ALLOCATIONS") != nullptr;
    auto riderNow = [] {
        const game::PlayerManager* players = game::PlayerManager::InstanceOrNull();
        return players ? players->player.Get() : nullptr;
    };
    for (auto _ : state) {
        while (!pilot->raceEnded() && app->world().clock().time < raceStart + kMaxSeconds) {
            auto* rider = dynamic_cast<TimedPlayer*>(riderNow());
            if (rider) {
                rider->sink = &playerThisFrame;
                timedRider = true;
            }
            playerThisFrame = 0;
            const bool warm = app->world().clock().time >= measureFrom;
            if (trace) SetAllocationObserver(warm ? PrintAllocation : nullptr);
            const long long before = AllocationCount();
            const auto start = Clock::now();
            app->Frame();
            const double micros =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            const long long allocated = AllocationCount() - before;
            if (!warm) continue;
            ++measured;
            // The frame that crosses the line saves the progress and starts the finish
            // effects: counted on its own, apart from the race.
            if (rider && rider->IsWin()) {
                finishAllocations += allocated;
                finishMicros = std::max(finishMicros, micros);
                finishPlayerMicros = std::max(finishPlayerMicros, playerThisFrame);
                continue;
            }
            frameMicros.push_back(micros);
            if (rider) playerMicros.push_back(playerThisFrame);
            allocations += allocated;
            allocatingFrames += allocated > 0 ? 1 : 0;
            worstAllocations = std::max(worstAllocations, allocated);
        }
    }
    SetAllocationObserver(nullptr);
    const game::Player* player = riderNow();
    if (!timedRider) state.SkipWithError("the timed rider was not the one spawned");
    if (!player || !player->IsWin()) state.SkipWithError("the autopilot did not finish the level");

    const double frameMedian = Percentile(frameMicros, 0.5);
    const double playerMedian = Percentile(playerMicros, 0.5);
    state.counters["frames_measured"] = static_cast<double>(measured);
    state.counters["frame_median_us"] = frameMedian;
    state.counters["frame_worst_us"] = Percentile(frameMicros, 1.0);
    state.counters["player_median_us"] = playerMedian;
    state.counters["player_worst_us"] = Percentile(playerMicros, 1.0);
    state.counters["player_share_of_frame"] = frameMedian > 0 ? playerMedian / frameMedian : 0;
    state.counters["allocations_per_frame"] =
        measured ? static_cast<double>(allocations) / static_cast<double>(measured) : 0;
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["worst_frame_allocations"] = static_cast<double>(worstAllocations);
    state.counters["finish_frame_allocations"] = static_cast<double>(finishAllocations);
    state.counters["finish_frame_us"] = finishMicros;
    state.counters["finish_player_us"] = finishPlayerMicros;
    state.counters["race_seconds"] = app->world().clock().time - raceStart;
    state.counters["finished"] = player && player->IsWin() ? 1 : 0;
    state.counters["counting"] = AllocationCounting() ? 1 : 0;
    app->onInput = nullptr;
    app.reset();
    fs::remove_all(dataDir);
}
// 0: the first level after the game starts; 1: the same level raced again after a restart.
BENCHMARK(BM_AutoplayedLevel)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
