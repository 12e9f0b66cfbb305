#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// The engine services an app installs, for fixtures that run game components without a
// whole app: saves in memory, the bus, tweens, physics, input, shader globals, the render
// scene, silent audio and the `--set` switches. Each is installed while the object lives.
#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/NullAudio.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/ResourceService.h"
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
#include "game/GameComponents.h"

namespace testing_game {

struct EngineServices {
    engine::LogCapture log;
    engine::MemoryPreferencesStore store;
    engine::ScopedService<engine::PreferencesStore> installedPrefs{&store};
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installedBus{&bus};
    engine::TweenManager tweens;
    engine::ScopedService<engine::TweenManager> installedTweens{&tweens};
    engine::PhysicsWorld physics;
    engine::ScopedService<engine::PhysicsWorld> installedPhysics{&physics};
    engine::InputService input;
    engine::ScopedService<engine::InputService> installedInput{&input};
    engine::ShaderGlobals shaderGlobals;
    engine::ScopedService<engine::ShaderGlobals> installedShaderGlobals{&shaderGlobals};
    engine::RenderScene renderScene;
    engine::ScopedService<engine::RenderScene> installedRenderScene{&renderScene};
    engine::NullAudio audio;
    engine::ScopedService<engine::AudioService> installedAudio{&audio};
    engine::SettingOverrides settings;
    engine::ScopedService<engine::SettingOverrides> installedSettings{&settings};
};

// The services above plus a throw-away content folder of the test's own (resources,
// render assets and animations read from it) and a world to run the components in.
struct TempContentWorld : EngineServices {
    std::filesystem::path root;
    std::unique_ptr<engine::ResourceService> resources;
    std::unique_ptr<engine::ScopedService<engine::ResourceService>> installedResources;
    std::unique_ptr<engine::RenderAssets> renderAssets;
    std::unique_ptr<engine::ScopedService<engine::RenderAssets>> installedRenderAssets;
    std::unique_ptr<engine::AnimationLibrary> animations;
    std::unique_ptr<engine::ScopedService<engine::AnimationLibrary>> installedAnimations;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::ScopedService<engine::World>> installedWorld;
    std::unique_ptr<engine::ScopedService<engine::Clock>> installedClock;

    static constexpr float kFrame = 1.0f / 60;

    // Registers every component, makes an empty content folder named after the running
    // test (resources/ and scenes/), installs the services reading it and a fresh world.
    void OpenContent(const std::string& prefix) {
        engine::RegisterRenderComponents();
        engine::RegisterAudioComponents();
        engine::RegisterAnimComponents();
        engine::RegisterPhysicsComponents();
        game::RegisterGameComponents();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() /
               (prefix + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "resources");
        std::filesystem::create_directories(root / "scenes");
        resources = std::make_unique<engine::ResourceService>(root);
        installedResources =
            std::make_unique<engine::ScopedService<engine::ResourceService>>(resources.get());
        renderAssets = std::make_unique<engine::RenderAssets>(root.string());
        installedRenderAssets =
            std::make_unique<engine::ScopedService<engine::RenderAssets>>(renderAssets.get());
        animations = std::make_unique<engine::AnimationLibrary>(resources.get());
        installedAnimations =
            std::make_unique<engine::ScopedService<engine::AnimationLibrary>>(animations.get());
        NewWorld();
    }

    // A new start of the game on the same saves and content: a fresh world.
    void NewWorld() {
        installedClock.reset();
        installedWorld.reset();
        world = std::make_unique<engine::World>();
        world->SetSceneLoader(resources->SceneLoader());
        installedWorld = std::make_unique<engine::ScopedService<engine::World>>(world.get());
        installedClock = std::make_unique<engine::ScopedService<engine::Clock>>(&world->clock());
    }

    // The world goes first (its destroy hooks still see every service), then the content.
    void CloseContent() {
        installedClock.reset();
        installedWorld.reset();
        world.reset();
        installedAnimations.reset();
        animations.reset();
        installedRenderAssets.reset();
        renderAssets.reset();
        installedResources.reset();
        resources.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Writes <content>/<relative>, creating folders.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

}  // namespace testing_game
