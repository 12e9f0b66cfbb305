#include <gtest/gtest.h>

#include "engine/physics/PhysicsComponents.h"
#include "engine/tween/Tween.h"
#include "game/GameHarness.h"

using testing_game::FreshDataDir;
using testing_game::GameHarness;

namespace {

// The app's frame runs physics in fixed steps and tweens after the delayed calls.
TEST(AppFrame, FixedStepsMoveBodiesAndTweensRunEveryFrame) {
    GameHarness game(FreshDataDir("app-frame"));
    // The start-up world scene replaces every object not kept across loads: build on it,
    // once the loading screen has brought it in.
    game.Seconds(2.0f);
    engine::World& world = game.app->world();
    // Off to the side of the course, where the player's rider stands at the origin.
    engine::GameObject* ground = world.NewGameObject("Ground");
    ground->transform().SetPosition({40, 0, 0});
    ground->SetLayer(9);
    ground->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    engine::GameObject* box = world.NewGameObject("Box");
    box->transform().SetPosition({40, 5, 0});
    box->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    box->AddComponent<engine::Rigidbody>();
    float value = 0;
    engine::Tween::To(box, &value, 10.0f, 1.0f).SetEase(engine::Ease::Linear);

    game.Seconds(0.5f);
    EXPECT_NEAR(value, 5.0f, 0.2f);
    EXPECT_LT(box->transform().position().y, 5.0f);  // falling
    game.Seconds(2.5f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_NEAR(box->transform().position().y, 1.0f, 0.05f);  // resting on the ground's top face

    engine::RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({40, 3, 0}, engine::Vectors::down, 5, 1 << 9, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3);
}

}  // namespace

#include "engine/core/QualitySettings.h"
#include "game/presentation/QualityManager.h"

namespace {

// `--quality Poor` reaches the game as this override.
TEST(AppFrame, AForcedQualityClassSetsFrameRateShadowsAndTheHeadlessStep) {
    GameHarness game(FreshDataDir("forced-quality"),
                     {{"QualityManager.forcedQuality", "\"Poor\""}});
    game.Frames(2);
    ASSERT_NE(game::QualityManager::Instance(), nullptr);
    EXPECT_EQ(game::QualityManager::Instance()->currQuality, game::QualityManager::Quality::Poor);
    EXPECT_FLOAT_EQ(game::QualityManager::Instance()->GetTimeScale(), 2.0f);
    EXPECT_EQ(game.app->world().clock().targetFrameRate, 30);
    EXPECT_FALSE(game.app->qualitySettings().shadows);
    EXPECT_EQ(game.app->qualitySettings().antiAliasing, 0);
    double before = game.app->world().clock().time;
    game.Frames(30);
    EXPECT_NEAR(game.app->world().clock().time - before, 1.0, 1e-4);  // 30 fps: one second
}

}  // namespace

namespace {

TEST(AppFrame, AMistypedSwitchOnTheCommandLineIsReported) {
    engine::Logger log;
    engine::ScopedService<engine::Logger> installed(&log);
    engine::LogCapture capture;
    GameHarness game(FreshDataDir("mistyped-switch"), {{"GameController.isNewVeiw", "false"},
                                                       {"ABTest.IsEndlessMode", "true"},
                                                       {"LevelManager.isAlwaysKey", "true"},
                                                       {"Nobody.knows", "1"}});
    EXPECT_TRUE(
        capture.Contains("--set GameController.isNewVeiw: no designer or experiment switch"));
    EXPECT_TRUE(capture.Contains("--set Nobody.knows: no designer or experiment switch"));
    EXPECT_FALSE(capture.Contains("--set ABTest.IsEndlessMode"));
    EXPECT_FALSE(capture.Contains("--set LevelManager.isAlwaysKey"));
}

}  // namespace
