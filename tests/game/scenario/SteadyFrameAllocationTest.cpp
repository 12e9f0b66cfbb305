#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "game/GameHarness.h"
#include "game/run/GameController.h"

using testing_game::FreshDataDir;
using testing_game::GameHarness;

namespace {

// Once warm, a frame of the running game asks nothing of the heap.
TEST(SteadyFrame, TheGameFrameAllocatesNothingOnceWarm) {
    if (!AllocationCounting()) GTEST_SKIP() << "allocations are not counted in this build";
    GameHarness game(FreshDataDir("steady-frame"), {{"ShowFPS.isVisible", "true"}});
    game.Frames(120);
    game::GameController::Instance()->RestartGame();  // a restart's delayed calls, then quiet
    game.Frames(60);
    const long long probe = AllocationCount();
    int* volatile sample = new int(7);  // volatile: the compiler may not drop the allocation
    delete sample;
    ASSERT_GT(AllocationCount(), probe) << "the counter must see every operator new";
    const long long before = AllocationCount();
    game.Frames(600);
    EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
