// A steady frame of tweens must allocate nothing (the program counts every operator new).
#include "AllocationCounter.h"
#include "TweenFixture.h"

using namespace engine;

namespace {

using TweenAllocation = TweenFixture;

// Returns how far the program-wide counter moved while fn ran. The std::function is built before
// the first reading, so its own storage is not counted.
long long CountAllocations(const std::function<void()>& fn) {
    const long long before = AllocationCount();
    fn();
    return AllocationCount() - before;
}

TEST_F(TweenAllocation, SteadyFramesAllocateNothing) {
    if (!AllocationCounting()) GTEST_SKIP() << "allocations are not counted in this build";
    auto* owner = world.NewGameObject("rider")->AddComponent<TweenHolder>();
    Transform* t = &world.NewGameObject("crown")->transform();
    float fov = 0, alpha = 0;
    int frames = 0;
    Color tint{};
    // Sized once up front, since the tweens keep pointers to the elements and a reallocation would
    // leave them dangling.
    std::vector<float> speeds(200, 0.0f);
    for (float& s : speeds) Tween::To(owner, &s, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    Tween::To(owner, &owner->count, 100, 2.0f).SetLoops(-1);
    Tween::Scale(t, 1.05f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Tween::LocalRotate(t, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360).SetLoops(-1);
    Tween::ColorTo(nullptr, &tint, Color{1, 0, 0, 1}, 0.7f).SetLoops(-1, LoopType::Yoyo);
    Tween::To(nullptr, &fov, 1.0f, 0.3f).SetLoops(-1).OnUpdate([&frames] { ++frames; });
    Tween::Sequence(owner)
        .Append(Tween::To(owner, &alpha, 1.0f, 0.25f))
        .AppendCallback([&frames] { ++frames; })
        .Append(Tween::To(owner, &alpha, 0.0f, 0.25f))
        .SetLoops(-1, LoopType::Restart);
    // Work done only in the first frames after creation falls outside the measured part.
    Step(1.0f / 60, 10);  // warm up
    EXPECT_EQ(CountAllocations([&] { Step(1.0f / 60, 600); }), 0);
    // OnUpdate alone gives one count in each of the 610 steps, which shows that the callbacks
    // really ran while allocations were counted.
    EXPECT_GT(frames, 600);
}

TEST_F(TweenAllocation, FinishedTweensGiveTheirSlotsBack) {
    float v = 0;
    for (int i = 0; i < 100; ++i) Tween::To(nullptr, &v, 1.0f, 0.1f);
    Step(0.1f);
    // The peak so far is 100 tweens at once, so batches of 50 fit if finished slots are reused.
    const int pool = tweens.PoolSize();
    // Churn: short tweens made and finished every frame reuse the same slots.
    for (int frame = 0; frame < 200; ++frame) {
        for (int i = 0; i < 50; ++i) Tween::To(nullptr, &v, 1.0f, 0.05f);
        // The step equals the duration, so each batch ends in the frame that made it.
        Step(0.05f);
    }
    EXPECT_EQ(tweens.PoolSize(), pool);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
