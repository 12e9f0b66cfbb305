// A rider's body in a steady run allocates nothing a frame: the speed and turn it is fed,
// its own update, its fake shadow and the animator playing its clips.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "BodyFixture.h"

namespace body_test {
namespace {

struct BodyAllocation : BodyFixture {};

TEST_F(BodyAllocation, ASteadyRunAllocatesNothingAFrame) {
    if (!AllocationCounting()) GTEST_SKIP() << "allocation counting is off in this build";
    game::Person* rider = nullptr;
    game::PersonEntity* body = SpawnBody({0, 0, 0}, &rider);
    ASSERT_NE(body, nullptr);
    body->Init(rider);
    body->isShowPoorShadow = true;
    body->shadow.Get()->SetActive(true);
    rider->isMove = true;
    body->ChangeAnimatorState(game::PersonAnimatorState::Run);
    auto step = [&](int i) {
        body->UpdateSpeed(0.5f + 0.4f * static_cast<float>(i % 10) / 10);
        body->UpdateTurn(static_cast<float>(i % 7) / 7 - 0.5f);
        Frame();
    };
    for (int i = 0; i < 120; ++i) step(i);  // warm: fades over, buffers grown
    const long long before = AllocationCount();
    for (int i = 0; i < 300; ++i) step(i);
    EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
}  // namespace body_test
