#pragma once
// A small world for riders: the engine services an app installs, the general pool with
// a contact-point template, the quality class that sets the frame factor, and frames run
// in the app's order. The content root is a throw-away folder; the real course pieces
// are reached through a link to the game's own "1.Scene Resources".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/NullAudio.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/PrefabBuilder.h"
#include "engine/content/ResourceService.h"
#include "engine/content/Resources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Core.h"
#include "engine/core/SettingOverrides.h"
#include "engine/input/InputService.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/tween/TweenManager.h"
#include "game/EngineServices.h"
#include "game/GameComponents.h"
#include "game/foundation/ConstantVar.h"
#include "game/foundation/Pool.h"
#include "game/presentation/QualityManager.h"
#include "game/riders/Person.h"
#include "game/riders/PersonEntity.h"
#include "game/riders/Point.h"

namespace riders_test {

// A rider with nothing of its own: it counts the events the motion raises.
struct TestRider : game::Person {
    int startFalling = 0;
    int firstTouch = 0;
    int grounded = 0;
    int flipAnima = 0;
    int pushes = 0;
    float pushH = 0;
    float pushV = 0;
    void OnStartFalling() override {
        ++startFalling;
        Person::OnStartFalling();
    }
    void OnFirstGroundTouching() override {
        ++firstTouch;
        Person::OnFirstGroundTouching();
    }
    void OnGround() override {
        ++grounded;
        Person::OnGround();
    }
    void PlayFlipAnima() override { ++flipAnima; }
    void Push(float h, float v) override {
        ++pushes;
        pushH = h;
        pushV = v;
    }
};

struct RidersFixture : ::testing::Test, testing_game::TempContentWorld {
    game::Pool* pool = nullptr;
    game::QualityManager* quality = nullptr;

    void SetUp() override {
        OpenContent("pd_riders_");
        std::filesystem::create_directory_symlink(
            std::filesystem::path(PD_TEST_CONTENT_DIR) / "resources" / "1.Scene Resources",
            root / "resources" / "1.Scene Resources");
        Write("resources/other/Point.json",
              R"({"name": "Point", "components": [{"type": "Point"}]})");

        engine::GameObject* managers = world->CreateObject("Managers");
        pool = managers->AddComponent<game::Pool>();
        quality = managers->AddComponent<game::QualityManager>();
        quality->forcedQuality = "VeryGood";
        world->Birth(managers);
        Frame();
    }
    void TearDown() override { CloseContent(); }

    // A live copy of a prefab written as JSON.
    engine::GameObject* Spawn(const std::string& json) {
        engine::World templates;
        engine::PrefabBuilder builder(templates, "test prefab");
        engine::GameObject* original = builder.BuildPrefab(json);
        EXPECT_NE(original, nullptr);
        EXPECT_EQ(builder.warningCount(), 0) << json;
        if (!original) return nullptr;
        return world->Instantiate(original, nullptr);
    }
    // A live copy of a content template, placed at `position`.
    engine::GameObject* Place(const std::string& resourcePath, game::Vec3 position) {
        engine::GameObject* original = Resources::Load(resourcePath);
        EXPECT_NE(original, nullptr) << resourcePath;
        if (!original) return nullptr;
        engine::GameObject* copy = world->Instantiate(original, nullptr);
        copy->transform().SetPosition(position);
        return copy;
    }
    // A solid slab on `layer` whose top face is at `top`, spanning x -50..50 and z from
    // `z0` to `z1`.
    engine::GameObject* Slab(int layer, float top, float z0 = -20, float z1 = 1000) {
        const float len = z1 - z0;
        const std::string json =
            R"({"name": "Slab", "layer": )" + std::to_string(layer) + R"(, "position": [0, )" +
            std::to_string(top) + ", " + std::to_string(z0 + len / 2) +
            R"(], "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, )" +
            std::to_string(len) + R"(], "center": [0, -0.5, 0]}}]})";
        return Spawn(json);
    }

    // A test rider at `position` with a kinematic body and a box collider, initialised
    // (points taken from the pool, reset). With `withBody` it carries a bare body.
    TestRider* MakeRider(game::Vec3 position = {0, 0, 0}, bool withBody = true) {
        engine::GameObject* go = Spawn(
            R"({"name": "Rider", "layer": 12, "components": [
                {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                {"type": "BoxCollider", "fields": {"size": [0.6, 1.6, 0.6], "center": [0, 0.8, 0]}}],
              "children": [{"name": "EntityRoot"}]})");
        go->transform().SetPosition(position);
        auto* rider = go->AddComponent<TestRider>();
        rider->mCollider = go->GetComponent<engine::BoxCollider>();
        engine::Transform* entityRoot = go->transform().GetChild(0);
        rider->entityRoot = entityRoot;
        if (withBody) {
            engine::GameObject* body = world->CreateObject("Body");
            body->transform().SetParent(entityRoot, false);
            body->AddComponent<game::PersonEntity>();
        }
        rider->Init();
        return rider;
    }

    void SetQuality(game::QualityManager::Quality q) { quality->currQuality = q; }

    void Frame(float dt = kFrame) {
        engine::Clock& clock = world->clock();
        clock.BeginFrame(dt);
        input.BeginFrame();
        const int steps = clock.TakeFixedSteps();
        for (int i = 0; i < steps; ++i) {
            world->RunFixedUpdate();
            physics.Step(clock.fixedDeltaTime);
            physics.DispatchContacts();
        }
        world->RunUpdate();
        world->RunInvokes();
        tweens.Update(clock.deltaTime, clock.unscaledDeltaTime);
        world->RunLateUpdate();
        world->FlushDestroyed();
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Frames of `dt` until `seconds` more of game time have passed.
    void Seconds(float seconds, float dt = kFrame) {
        const double until = world->clock().time + seconds;
        while (world->clock().time < until - 1e-6) Frame(dt);
    }
};

}  // namespace riders_test
