#pragma once
// The engine services an app installs, for fixtures that run game components without a
// whole app: saves in memory, the bus, tweens, physics, input, shader globals, the render
// scene, silent audio and the `--set` switches. Each is installed while the object lives.
#include "engine/audio/NullAudio.h"
#include "engine/bus/MessageBus.h"
#include "engine/core/Core.h"
#include "engine/core/SettingOverrides.h"
#include "engine/input/InputService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/tween/TweenManager.h"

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

}  // namespace testing_game
