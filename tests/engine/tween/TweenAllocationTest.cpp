// Counts heap allocations with a replaced global operator new: a steady frame of tweens
// must allocate nothing.
#include <cstdlib>
#include <new>

#include "TweenFixture.h"

// The replacement pairs malloc with free on purpose; GCC cannot see that once inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
bool gCounting = false;
long gAllocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace engine;

namespace {

using TweenAllocation = TweenFixture;

long CountAllocations(const std::function<void()>& fn) {
    gAllocations = 0;
    gCounting = true;
    fn();
    gCounting = false;
    return gAllocations;
}

TEST_F(TweenAllocation, SteadyFramesAllocateNothing) {
    auto* owner = world.NewGameObject("rider")->AddComponent<TweenHolder>();
    Transform* t = &world.NewGameObject("crown")->transform();
    float fov = 0, alpha = 0;
    int frames = 0;
    Color tint{};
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
    Step(1.0f / 60, 10);  // warm up
    EXPECT_EQ(CountAllocations([&] { Step(1.0f / 60, 600); }), 0);
    EXPECT_GT(frames, 600);
}

TEST_F(TweenAllocation, FinishedTweensGiveTheirSlotsBack) {
    float v = 0;
    for (int i = 0; i < 100; ++i) Tween::To(nullptr, &v, 1.0f, 0.1f);
    Step(0.1f);
    const int pool = tweens.PoolSize();
    // Churn: short tweens made and finished every frame reuse the same slots.
    for (int frame = 0; frame < 200; ++frame) {
        for (int i = 0; i < 50; ++i) Tween::To(nullptr, &v, 1.0f, 0.05f);
        Step(0.05f);
    }
    EXPECT_EQ(tweens.PoolSize(), pool);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

}  // namespace
