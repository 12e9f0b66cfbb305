// A race with its snow on asks nothing of the heap once warm: trails, puffs, plumes and
// landing bursts come from the pool and go back to it. Each allocation of the measured
// frames is sorted by its call stack, so the effects are judged on their own.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AllocationCounter.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameHarness.h"
#include "game/autopilot/Autopilot.h"
#include "game/presentation/TrailManager.h"
#include "game/riders/Player.h"
#include "game/run/PlayerManager.h"
#include "game/scenario/CourseScenario.h"

namespace {

// Whether a call-stack line (the program exports its symbols, so lines carry mangled
// names) is in the effects' code: the trail manager, particles and ribbons, the general
// pool, the push collider and the player's effect steps.
bool InEffects(const char* frame) {
    static const char* const kMarks[] = {"TrailManager",
                                         "ParticleSystem",
                                         "TrailRenderer",
                                         "4game4Pool",
                                         "PersonCollider",
                                         "6Player14ShowSpeedSmoke",
                                         "6Player14HideSpeedSmoke",
                                         "6Player15ShowSpeedEffect",
                                         "6Player15HideSpeedEffect",
                                         "6Player17UpdateNormalSmoke",
                                         "6Player15HideNormalSmoke",
                                         "6Player13ShowDownSmoke",
                                         "6Player13ShowKeyEffect",
                                         "6Player18PlayCompleteEffect",
                                         "6Player11DeadEffects",
                                         "6Player12ResetEffects",
                                         "6Player18TakePersonCollider",
                                         "6Player20ReturnPersonCollider"};
    for (const char* mark : kMarks)
        if (std::strstr(frame, mark)) return true;
    return false;
}

long long gEffectAllocations = 0;
bool gTrace = false;

// Sorts each allocation of the measured frames: the effects' own, or another part's
// (printed with PD_TRACE_ALLOCATIONS set, to be found).
void SortAllocation(std::size_t size) {
    void* frames[40];
    const int n = backtrace(frames, 40);
    char** lines = backtrace_symbols(frames, n);  // malloc, not operator new
    bool effects = false;
    for (int i = 0; lines && i < n && !effects; ++i) effects = InEffects(lines[i]);
    if (effects) ++gEffectAllocations;
    if (gTrace) {
        dprintf(2, "%s allocation of %zu bytes\n", effects ? "effects" : "other", size);
        backtrace_symbols_fd(frames, n, 2);
    }
    std::free(lines);
}

TEST(EffectAllocations, ARaceWithItsEffectsAllocatesNothingOnceWarm) {
    if (!AllocationCounting()) GTEST_SKIP() << "allocations are not counted in this build";
    testing_game::GameHarness game(scenario_test::SavesAtLevel("effects-allocation", 3));
    game::Autopilot pilot(*game.app, 5, false);
    game.app->onInput = [&pilot](engine::App&) { pilot.AfterFrame(); };
    // Warm: the race has started and every kind of effect has been taken once.
    game.Seconds(9.0f);
    game::TrailManager* trails = game::TrailManager::Instance();
    ASSERT_NE(trails, nullptr);
    ASSERT_FALSE(pilot.raceEnded());

    int framesWithTrails = 0, framesWithPuffs = 0, framesWithPlumes = 0, frames = 0;
    long long allocated = 0;
    gTrace = std::getenv("PD_TRACE_ALLOCATIONS") != nullptr;
    gEffectAllocations = 0;
    SetAllocationObserver(SortAllocation);
    // Racing frames only: the frame that ends the race (a finish saves the progress, a
    // fall opens its screens) is the run's bookkeeping, not its snow.
    for (int i = 0; i < 12 * 60 && !pilot.raceEnded(); ++i) {
        const game::Player* player = game::PlayerManager::Instance()->player.Get();
        const bool racing = player && !player->GetIsDead() && !player->IsWin();
        const long long before = AllocationCount();
        game.Frames(1);
        player = game::PlayerManager::Instance()->player.Get();
        if (!racing || !player || player->GetIsDead() || player->IsWin()) continue;
        allocated += AllocationCount() - before;
        ++frames;
        if (!trails->TrailsOf(player->personEntityStr.Get()).empty()) ++framesWithTrails;
        for (const auto& ps : trails->currNormalSmokePS)
            if (ps.Get() && ps.Get()->particleCount() > 0) {
                ++framesWithPuffs;
                break;
            }
        if (trails->speedSmokeL.Get() && trails->speedSmokeL.Get()->activeInHierarchy())
            ++framesWithPlumes;
    }
    SetAllocationObserver(nullptr);
    game.app->onInput = nullptr;
    EXPECT_EQ(gEffectAllocations, 0) << "over " << frames << " race frames";
    // What else allocates is another part's to remove; it is told, not judged, here.
    std::printf("race frames %d: %lld allocations in all, %lld of them the effects'\n", frames,
                allocated, gEffectAllocations);
    // The frames measured did show the effects.
    EXPECT_GT(frames, 4 * 60);
    EXPECT_GT(framesWithTrails, frames / 5);
    EXPECT_GT(framesWithPuffs, frames / 5);
    EXPECT_GT(framesWithPlumes, 0) << "no boost in the window: measure a longer one";
}

}  // namespace
