// What the race camera shows from its poses in a shipped world: the rider (a red block
// standing in for the body) in the lower middle of the picture from the rest and follow
// poses, the sky above it. Pictures are written to the build tree for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VisualTest.h"
#include "engine/bus/MessageBus.h"
#include "engine/bus/Messenger.h"
#include "engine/content/PrefabBuilder.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSceneToPng.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/tween/TweenManager.h"
#include "game/GameComponents.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/DontDestroy.h"
#include "game/presentation/MainCamera.h"
#include "game/riders/Player.h"
#include "game/run/GameController.h"
#include "game/run/PlayerManager.h"

namespace {

constexpr int kWidth = 360, kHeight = 640;  // a phone held upright

struct CameraWorld {
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> installedPrefs{&store};
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installedBus{&bus};
    engine::TweenManager tweens;
    engine::ScopedService<engine::TweenManager> installedTweens{&tweens};
    engine::World world;
    engine::ScopedService<engine::World> installedWorld{&world};
    engine::ScopedService<engine::Clock> installedClock{&world.clock()};
    engine::RenderScene scene;
    engine::ScopedService<engine::RenderScene> installedScene{&scene};
    engine::ShaderGlobals globals;
    engine::ScopedService<engine::ShaderGlobals> installedGlobals{&globals};
    engine::RenderAssets assets;
    engine::ScopedService<engine::RenderAssets> installedAssets{&assets};
    engine::ResourceService resources{PD_TEST_CONTENT_DIR};
    game::MainCamera* rig = nullptr;

    CameraWorld() {
        engine::RegisterRenderComponents();
        game::RegisterGameComponents();
        assets.SetContentRoot(PD_TEST_CONTENT_DIR);
    }

    void Frame() {
        engine::Clock& clock = world.clock();
        clock.BeginFrame(1.0f / 60);
        world.RunUpdate();
        world.RunInvokes();
        tweens.Update(clock.deltaTime, clock.unscaledDeltaTime);
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) Frame();
    }

    // The managers, the rig, a rider block at the start, and the world loaded and adopted.
    bool Boot(const char* sceneName) {
        // Like the bootstrap's objects, these outlive the world scene's load.
        engine::GameObject* managers = world.CreateObject("Managers");
        managers->AddComponent<game::DontDestroy>();
        auto* run = managers->AddComponent<game::GameController>();
        run->isNewView = false;
        auto* players = managers->AddComponent<game::PlayerManager>();
        world.Birth(managers);
        engine::GameObject* rigObject = world.CreateObject("MainCamera");
        rigObject->AddComponent<game::DontDestroy>();
        rig = rigObject->AddComponent<game::MainCamera>();
        world.Birth(rigObject);

        engine::PrefabBuilder builder(world, "rider block");
        engine::GameObject* rider = builder.BuildPrefab(R"({"name": "Player", "components": [
            {"type": "DontDestroy"},
            {"type": "MeshRenderer", "fields": {
                "mesh": {"primitive": "box", "size": [0.8, 1.6, 0.8], "center": [0, 0.8, 0]},
                "material": {"color": "#e02020"}}}]})");
        if (!rider) return false;
        auto* player = rider->AddComponent<game::Player>();
        world.Birth(rider);
        players->player = engine::WeakRef<game::Player>(player);

        if (!resources.LoadScene(world, sceneName)) return false;
        Messenger::Broadcast(game::ConstantVar::Messenger_LoadedScene);
        Seconds(0.2f);
        return rig->mCamera.Get() != nullptr;
    }

    // Renders the current pose; the render runs no tweens, so the pose holds.
    bool Render(const std::string& file) {
        engine::OffscreenResult r = engine::RenderSceneToPng(world, kWidth, kHeight, 2, file);
        EXPECT_EQ(r.status, engine::OffscreenStatus::Saved) << r.message;
        return r.status == engine::OffscreenStatus::Saved;
    }
};

std::string PictureFile(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(PD_TEST_BINARY_DIR) / "camera-poses";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

TEST(CameraPosesVisual, TheRiderStandsInTheLowerMiddleFromTheRestAndFollowPoses) {
    PD_REQUIRE_DISPLAY_OR_SKIP();
    CameraWorld w;
    ASSERT_TRUE(w.Boot("SnowScene"));
    engine::Camera* cam = w.rig->mCamera.Get();
    const engine::Vec3 riderCentre(0, 0.8f, 0);
    cam->SetTargetSize(kWidth, kHeight);

    struct Pose {
        const char* name;
        float minY, maxY;  // where the rider shows, as a share of the height from the bottom
    } poses[] = {{"rest", 0.15f, 0.55f}, {"follow", 0.15f, 0.55f}};
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        if (std::string(pose.name) == "follow") {
            w.rig->OnGameStart();
            w.Seconds(2.1f);
            ASSERT_TRUE(w.rig->isRotate);
        }
        const engine::Vec3 onScreen = cam->WorldToViewportPoint(riderCentre);
        EXPECT_GT(onScreen.z, 0) << "in front of the camera";
        EXPECT_GT(onScreen.x, 0.2f);
        EXPECT_LT(onScreen.x, 0.8f);
        EXPECT_GT(onScreen.y, pose.minY);
        EXPECT_LT(onScreen.y, pose.maxY);
        ASSERT_TRUE(w.Render(PictureFile(pose.name)));
    }
}

}  // namespace
