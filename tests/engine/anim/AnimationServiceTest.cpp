// Animated content in a world nobody gave an animation library to: the animator plays
// nothing and the missing library is reported, once per animator and controller.
#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/Core.h"

using namespace engine;

namespace {

TEST(AnimationService, WithoutALibraryTheAnimatorPlaysNothingAndSaysSo) {
    ASSERT_EQ(AnimationLibrary::Current(), nullptr);
    World world;
    ScopedService<World> installedWorld{&world};
    ScopedService<Clock> installedClock{&world.clock()};
    RegisterAnimComponents();
    LogCapture log;
    GameObject* rig = world.NewGameObject("Rig");
    auto* animator = rig->AddComponent<Animator>();
    animator->SetController("showcase/anim/Arm");
    for (int i = 0; i < 3; ++i) {
        world.clock().BeginFrame(1.0f / 60.0f);
        world.RunUpdate();
    }
    EXPECT_EQ(animator->runtimeController(), nullptr);
    int said = 0;
    for (const auto& line : log.Lines())
        said += line.text.find("no animation library is installed") != std::string::npos;
    EXPECT_EQ(said, 1) << "reported once, not every frame";
}

}  // namespace
