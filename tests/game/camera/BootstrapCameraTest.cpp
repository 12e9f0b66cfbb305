// The race camera of the shipped bootstrap scene: it reads its designer values cleanly,
// survives world-scene loads and leaves exactly one working camera after each.
#include <gtest/gtest.h>

#include "engine/bus/Messenger.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/GameHarness.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/MainCamera.h"

using namespace game;
using testing_game::FreshDataDir;
using testing_game::GameHarness;

namespace {

// Every camera left in the world, hidden or not.
std::vector<engine::Camera*> AllCameras(engine::World& world) {
    return world.FindObjectsOfType<engine::Camera>(true);
}

// What the run controller does to change worlds: hide the old camera, load, tell.
void ChangeWorld(GameHarness& game, const char* sceneName) {
    MainCamera::Instance()->HideMainCamra();
    ASSERT_TRUE(game.app->world().LoadScene(sceneName)) << sceneName;
    Messenger::Broadcast(ConstantVar::Messenger_LoadedScene);
}

TEST(BootstrapCamera, TheRigReadsItsValuesAndEachWorldLeavesOneWorkingCamera) {
    engine::LogCapture log;
    GameHarness game(FreshDataDir("bootstrap-camera"));
    game.Seconds(0.3f);
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("has no field"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("cannot use the value"), std::string::npos) << line.text;
    }
    MainCamera* rig = MainCamera::Instance();
    ASSERT_NE(rig, nullptr);
    EXPECT_FLOAT_EQ(rig->boosFactorMul, 1.5f);
    EXPECT_FLOAT_EQ(rig->positionInterpolationFactorY, 0.05f);
    EXPECT_FLOAT_EQ(rig->GetPosZ(), 0) << "no rider yet: the rig waits at the start";

    engine::World& world = game.app->world();
    // A world scene the start-up loads by itself hands over its camera the same way.
    if (!AllCameras(world).empty()) {
        ASSERT_EQ(AllCameras(world).size(), 1u);
        EXPECT_EQ(rig->mCamera.Get(), AllCameras(world)[0]);
        EXPECT_EQ(engine::Camera::main(), rig->mCamera.Get());
    }
    for (const char* scene : {"SnowScene", "CityScene", "MoonScene", "SnowScene"}) {
        SCOPED_TRACE(scene);
        ChangeWorld(game, scene);
        game.Seconds(0.2f);
        const std::vector<engine::Camera*> cameras = AllCameras(world);
        ASSERT_EQ(cameras.size(), 1u);
        engine::Camera* cam = cameras[0];
        EXPECT_EQ(rig->mCamera.Get(), cam);
        EXPECT_TRUE(cam->isActiveAndEnabled());
        EXPECT_EQ(engine::Camera::main(), cam);
        EXPECT_EQ(cam->transform().parent(), &rig->transform());
        EXPECT_FLOAT_EQ(cam->fieldOfView, rig->defaultFieldOfView);
        EXPECT_EQ(MainCamera::Instance(), rig) << "the rig outlives world loads";
    }
}

}  // namespace
