#pragma once
// A small world with the engine services an app installs (bus, tweens, physics, random,
// animations and resources over the shipped content) in which the generated rider body
// is spawned from its template, as the pool makes them.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/tween/TweenManager.h"
#include "game/GameComponents.h"
#include "game/foundation/ConstantVar.h"
#include "game/riders/Person.h"
#include "game/riders/PersonEntity.h"

namespace body_test {

struct BodyFixture : ::testing::Test {
    engine::LogCapture log;
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> installedPrefs{&store};
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installedBus{&bus};
    engine::TweenManager tweens;
    engine::ScopedService<engine::TweenManager> installedTweens{&tweens};
    engine::PhysicsWorld physics;
    engine::ScopedService<engine::PhysicsWorld> installedPhysics{&physics};
    engine::RandomService random{7};
    engine::ScopedService<engine::RandomService> installedRandom{&random};
    engine::ShaderGlobals shaderGlobals;
    engine::ScopedService<engine::ShaderGlobals> installedShaderGlobals{&shaderGlobals};
    engine::RenderScene renderScene;
    engine::ScopedService<engine::RenderScene> installedRenderScene{&renderScene};
    engine::ResourceService resources{PD_TEST_CONTENT_DIR};
    engine::ScopedService<engine::ResourceService> installedResources{&resources};
    engine::RenderAssets renderAssets{PD_TEST_CONTENT_DIR};
    engine::ScopedService<engine::RenderAssets> installedRenderAssets{&renderAssets};
    engine::AnimationLibrary animations{&resources};
    engine::ScopedService<engine::AnimationLibrary> installedAnimations{&animations};
    engine::World world;
    engine::ScopedService<engine::World> installedWorld{&world};
    engine::ScopedService<engine::Clock> installedClock{&world.clock()};

    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        engine::RegisterRenderComponents();
        engine::RegisterAnimComponents();
        engine::RegisterPhysicsComponents();
        game::RegisterGameComponents();
    }

    // The shipped body loads and plays without a single warning or error.
    void TearDown() override {
        for (const auto& line : log.Lines())
            EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    }

    // A live body from the shipped template, standing at `at`, under a rider object
    // carrying a Person (not initialised: the tests drive the body directly).
    template <class P = game::Person>
    game::PersonEntity* SpawnBody(engine::Vec3 at = {0, 0, 0}, P** rider = nullptr) {
        engine::GameObject* original = resources.LoadPrefab(game::ConstantVar::Path_Person);
        EXPECT_NE(original, nullptr);
        if (!original) return nullptr;
        engine::GameObject* riderObject = world.CreateObject("Rider");
        auto* person = riderObject->AddComponent<P>();
        person->SetEnabled(false);  // no motion: the tests pose the body themselves
        riderObject->transform().SetPosition(at);
        world.Birth(riderObject);
        engine::GameObject* body = world.Instantiate(original, &riderObject->transform());
        EXPECT_NE(body, nullptr);
        if (!body) return nullptr;
        body->transform().SetLocalPosition({0, 0, 0});
        if (rider) *rider = person;
        return body->GetComponent<game::PersonEntity>();
    }

    // One frame as the app runs it.
    void Frame(float dt = kFrame) {
        engine::Clock& clock = world.clock();
        clock.BeginFrame(dt);
        const int steps = clock.TakeFixedSteps();
        for (int i = 0; i < steps; ++i) {
            world.RunFixedUpdate();
            physics.Step(clock.fixedDeltaTime);
            physics.DispatchContacts();
        }
        world.RunUpdate();
        world.RunInvokes();
        tweens.Update(clock.deltaTime, clock.unscaledDeltaTime);
        world.RunLateUpdate();
        world.FlushDestroyed();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(float seconds) {
        const double until = world.clock().time + seconds;
        while (world.clock().time < until - 1e-6) Frame();
    }
};

}  // namespace body_test
