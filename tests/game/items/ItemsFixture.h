#pragma once
// A small world for the course items and the themed worlds: the engine services an app
// installs (bus, tweens, physics, input, saves, shader globals, resources over a
// throw-away content folder) and frames run in the app's order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/NullAudio.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/PrefabBuilder.h"
#include "engine/content/ResourceService.h"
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
#include "game/services/SoundsManager.h"

namespace items_test {

struct ItemsFixture : ::testing::Test, testing_game::TempContentWorld {
    void SetUp() override { OpenContent("pd_items_"); }
    void TearDown() override { CloseContent(); }

    // A new start of the game on the same saves: a fresh world.
    void Relaunch() { NewWorld(); }

    // A live copy of a prefab written as JSON, as the pools make them. The template must
    // build without a single content warning.
    engine::GameObject* Spawn(const std::string& json, engine::Transform* parent = nullptr) {
        engine::World templates;
        engine::PrefabBuilder builder(templates, "test prefab");
        engine::GameObject* original = builder.BuildPrefab(json);
        EXPECT_NE(original, nullptr);
        EXPECT_EQ(builder.warningCount(), 0) << json;
        if (!original) return nullptr;
        return world->Instantiate(original, parent);
    }

    // The sound manager with a one-shot entry for every kind a course item names.
    game::SoundsManager* MakeSounds() {
        engine::GameObject* go = world->CreateObject("SoundsManager");
        auto* sounds = go->AddComponent<game::SoundsManager>();
        using game::SoundsType;
        for (SoundsType type : {SoundsType::hitItem0, SoundsType::hitItem1, SoundsType::hitItem2,
                                SoundsType::hitItem3, SoundsType::hitItem4}) {
            game::SoundData data;
            data.type = type;
            data.audioClip = std::string(game::EnumNameOf(type));
            sounds->audioDataArray.push_back(data);
        }
        world->Birth(go);
        return sounds;
    }
    // How often a clip was started.
    int Plays(const std::string& clip) const {
        int n = 0;
        for (const auto& r : audio.records())
            n += r.kind == engine::NullAudio::Record::Kind::Play && r.clip == clip;
        return n;
    }

    // One frame as the app runs it; `events` is the input arriving during the frame.
    void Frame(float dt = kFrame, const std::function<void()>& events = {}) {
        engine::Clock& clock = world->clock();
        clock.BeginFrame(dt);
        input.BeginFrame();
        if (events) events();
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
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until `seconds` more of game time have passed.
    void Seconds(float seconds) {
        const double until = world->clock().time + seconds;
        while (world->clock().time < until - 1e-6) Frame();
    }
};

}  // namespace items_test
