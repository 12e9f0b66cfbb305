#pragma once
// A small race for the camera: the run controller and level manager, a player manager
// with a rider the test moves by hand, the camera rig, and a world camera adopted the
// way a loaded world scene hands it over. Frames run in the app's order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/bus/MessageBus.h"
#include "engine/bus/Messenger.h"
#include "engine/core/Core.h"
#include "engine/core/SettingOverrides.h"
#include "engine/host/ScriptedHost.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderScene.h"
#include "engine/tween/TweenManager.h"
#include "game/GameComponents.h"
#include "game/foundation/ConstantVar.h"
#include "game/presentation/MainCamera.h"
#include "game/riders/Person.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/Player.h"
#include "game/run/GameController.h"
#include "game/run/LevelManager.h"
#include "game/run/PlayerManager.h"

namespace camera_test {

using engine::Vec3;
using game::ConstantVar;
using View = game::GameController::NewViewType;

// Euler angles compared as directions, so 359.9 and -0.1 are the same.
inline float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

struct CameraFixture : ::testing::Test {
    engine::LogCapture log;
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> installedPrefs{&store};
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installedBus{&bus};
    engine::TweenManager tweens;
    engine::ScopedService<engine::TweenManager> installedTweens{&tweens};
    engine::ScriptedHost host;
    engine::ScopedService<engine::HostActivity> installedHost{&host};
    engine::RenderScene renderScene;
    engine::ScopedService<engine::RenderScene> installedRenderScene{&renderScene};
    engine::SettingOverrides settings;
    engine::ScopedService<engine::SettingOverrides> installedSettings{&settings};
    std::unique_ptr<engine::World> ownedWorld;
    engine::World* world = nullptr;
    std::unique_ptr<engine::ScopedService<engine::World>> installedWorld;
    std::unique_ptr<engine::ScopedService<engine::Clock>> installedClock;

    game::GameController* run = nullptr;
    game::LevelManager* levels = nullptr;
    game::PlayerManager* players = nullptr;
    game::MainCamera* rig = nullptr;
    game::Player* player = nullptr;
    game::Person* rider = nullptr;  // the player's motion: its boost and body

    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        game::RegisterGameComponents();
        TearDownWorld();
    }
    void TearDown() override {
        installedClock.reset();
        installedWorld.reset();
        ownedWorld.reset();
    }

    // A fresh world, for a table case of its own: the rig's presets run once, when it
    // first runs.
    void TearDownWorld() {
        TearDown();
        tweens.KillEverything();
        ownedWorld = std::make_unique<engine::World>();
        world = ownedWorld.get();
        installedWorld = std::make_unique<engine::ScopedService<engine::World>>(world);
        installedClock = std::make_unique<engine::ScopedService<engine::Clock>>(&world->clock());
        run = nullptr;
        levels = nullptr;
        players = nullptr;
        rig = nullptr;
        player = nullptr;
        rider = nullptr;
        host.ClearCalls();
        log.Clear();
    }

    // The managers and the rig, the camera switches set before anything first runs.
    // With `withPlayer` a rider stands at the origin.
    void Boot(bool isNewView = false, View view = View::None, bool withPlayer = true) {
        engine::GameObject* managers = world->CreateObject("Managers");
        run = managers->AddComponent<game::GameController>();
        run->isNewView = isNewView;
        run->newViewType = view;
        levels = managers->AddComponent<game::LevelManager>();
        players = managers->AddComponent<game::PlayerManager>();
        world->Birth(managers);
        levels->currLevel = 3;  // an ordinary level, not the tutorial (after its saves load)
        engine::GameObject* rigObject = world->CreateObject("MainCamera");
        rig = rigObject->AddComponent<game::MainCamera>();
        world->Birth(rigObject);
        if (withPlayer) SpawnPlayer();
        Frame();  // first run: presets, start message
    }

    // The player's rider with its motion beside it, switched off: the test moves it.
    void SpawnPlayer() {
        engine::GameObject* go = world->NewGameObject("Player");
        player = go->AddComponent<game::Player>();
        rider = go->AddComponent<game::Person>();
        rider->SetEnabled(false);
        players->player = engine::WeakRef<game::Player>(player);
    }
    // The rider's boost in units of the full boost speed.
    void SetBoost(float factor) { rider->currBoostSpeed = factor * game::Person::maxBoostSpeed; }

    // A world scene's own camera, as content writes it: a root named "Main Camera".
    engine::Camera* AddWorldCamera(Vec3 position = Vec3(1, 4.5f, -5)) {
        engine::GameObject* go = world->NewGameObject("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition(position);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->fieldOfView = 50;
        return cam;
    }
    // A world scene has loaded: the camera is adopted 0.1 s later.
    engine::Camera* LoadWorldCamera() {
        engine::Camera* cam = AddWorldCamera();
        Messenger::Broadcast(ConstantVar::Messenger_LoadedScene);
        Seconds(0.15f);
        return cam;
    }

    engine::Transform& CameraTransform() { return rig->mCamera.Get()->transform(); }
    float Fov() { return rig->mCamera.Get()->fieldOfView; }
    Vec3 RigLocal() { return rig->transform().localPosition(); }
    void PlacePlayer(Vec3 p) { player->transform().SetPosition(p); }

    // One frame as the app runs it.
    void Frame(float dt = kFrame) {
        engine::Clock& clock = world->clock();
        clock.BeginFrame(dt);
        world->RunUpdate();
        world->RunInvokes();
        tweens.Update(clock.deltaTime, clock.unscaledDeltaTime);
        world->RunLateUpdate();
        world->FlushDestroyed();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until `seconds` more of real time have passed.
    void Seconds(float seconds) {
        const double until = world->clock().unscaledTime + seconds;
        while (world->clock().unscaledTime < until - 1e-6) Frame();
    }
};

inline void ExpectVecNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
inline void ExpectEulerNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_LE(AngleGap(actual.x, expected.x), tolerance) << what << " pitch " << actual.x;
    EXPECT_LE(AngleGap(actual.y, expected.y), tolerance) << what << " yaw " << actual.y;
    EXPECT_LE(AngleGap(actual.z, expected.z), tolerance) << what << " roll " << actual.z;
}

}  // namespace camera_test
