#pragma once
// A themed world with the real course through it, as a race shows it: the world scene
// from the shipped content, the course managers the bootstrap scene carries (built here
// with the bootstrap's values) laying the theme's course, or a bonus level, through the
// piece pool, and the world's "Main Camera" at the race camera's follow pose behind a
// rider. The visual test and the race-view benchmark look at the same thing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/anim/AnimationLibrary.h"
#include "engine/bus/MessageBus.h"
#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPreferencesStore.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/tween/TweenManager.h"
#include "game/course/SceneGenerateManager.h"
#include "game/course/SceneThemeController.h"
#include "game/presentation/MainCamera.h"

namespace pd_support {

// Which course the managers build.
struct RaceCourse {
    game::SceneThemeController::ThemeType theme = game::SceneThemeController::ThemeType::Snow;
    bool bonusLevel = false;  // the bonus level: no road, four bonus pieces
    uint64_t seed = 1;        // the dice of the piece draws, so a picture can be redrawn
    int level = 3;            // an ordinary level: not the tutorial (0)
    // The run controller's view switch, as the bootstrap ships it: the camera close
    // behind the rider's head; false: the classic view high behind the rider.
    bool newView = true;
};

struct RaceScene {
    // The services outlive the world: its colliders and renderers leave them when the
    // world goes.
    engine::PhysicsWorld physics;
    engine::ScopedService<engine::PhysicsWorld> installedPhysics{&physics};
    engine::RenderScene scene;
    engine::ScopedService<engine::RenderScene> installedScene{&scene};
    engine::ShaderGlobals globals;
    engine::ScopedService<engine::ShaderGlobals> installedGlobals{&globals};
    engine::RenderAssets assets;
    engine::ScopedService<engine::RenderAssets> installedAssets{&assets};
    engine::MessageBus bus;
    engine::ScopedService<engine::MessageBus> installedBus{&bus};
    engine::MemoryPreferencesStore prefs;
    engine::ScopedService<engine::PreferencesStore> installedPrefs{&prefs};
    engine::RandomService random{1};
    engine::ScopedService<engine::RandomService> installedRandom{&random};
    engine::TweenManager tweens;
    engine::ScopedService<engine::TweenManager> installedTweens{&tweens};
    engine::ResourceService resources;
    engine::ScopedService<engine::ResourceService> installedResources{&resources};
    engine::AnimationLibrary animations{&resources};
    engine::ScopedService<engine::AnimationLibrary> installedAnimations{&animations};
    engine::World world;
    engine::ScopedService<engine::World> installedWorld{&world};
    engine::ScopedService<engine::Clock> installedClock{&world.clock()};

    game::SceneGenerateManager* course = nullptr;
    game::MainCamera* rig = nullptr;  // the race camera, whose follow pose the pictures take

    // Registers the engine's and the game's components (so the world's own components
    // and the pieces' colliders run as in the game) and points the assets at `contentRoot`.
    explicit RaceScene(const std::filesystem::path& contentRoot);

    bool Load(std::string_view sceneName) { return resources.LoadScene(world, sceneName); }

    // Builds the bootstrap's course managers and race camera and lets them lay the
    // course: they start, and the first build runs 0.1 s later. false, with the reason,
    // when no course came out (no parts, or no bonus pieces on a bonus level).
    bool BuildCourse(const RaceCourse& wanted, std::string& error);

    // The race camera's rig where it follows a rider standing at `rider`, and the
    // world's "Main Camera" at the rig's follow pose (its pose once the race has started,
    // with the view presets of the run controller applied); false when the world has no
    // camera or no course was built.
    bool PlaceCamera(engine::Vec3 rider);

    // One frame of 1/60 s: updates, delayed calls, late updates, destruction.
    void Frame();
};

}  // namespace pd_support
