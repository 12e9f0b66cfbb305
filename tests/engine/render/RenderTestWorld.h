/*
 * Builds a world with its render services installed as the current ones for as long as the struct
 * lives, and offers short ways to fill it and to run a frame. The services are in place before the
 * constructor registers the render components, so objects added later find them.
 */
#pragma once
// A world with render services of its own, so tests never share registrations.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/ShaderGlobals.h"

namespace engine::test {

struct RenderTestWorld {
    World world;
    // Each guard is declared after the service it installs: members are destroyed in reverse
    // order, so a service is uninstalled before it is destroyed. Keep the pairs in this order.
    ScopedService<World> installedWorld{&world};
    RenderScene scene;
    ScopedService<RenderScene> installedScene{&scene};
    ShaderGlobals globals;
    ScopedService<ShaderGlobals> installedGlobals{&globals};
    RenderAssets assets{PD_TEST_CONTENT_DIR};
    ScopedService<RenderAssets> installedAssets{&assets};
    ScreenState screen;
    ScopedService<ScreenState> installedScreen{&screen};
    RandomService random{5};
    ScopedService<RandomService> installedRandom{&random};

    RenderTestWorld() { RegisterRenderComponents(); }

    // The clock moves first so the updates see this frame's time; destroyed objects are flushed
    // last, after the updates have run. The clock's timeScale applies to dt.
    void Frame(float dt = 1.0f / 60.0f) {
        world.clock().BeginFrame(dt);
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        world.FlushDestroyed();
    }

    Camera* AddCamera(Vec3 position, Vec3 euler = {0, 0, 0}, int width = 540, int height = 960) {
        GameObject* go = world.NewGameObject("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        Camera* cam = go->AddComponent<Camera>();
        cam->SetTargetSize(width, height);
        return cam;
    }

    // Uses CreateObject and a later Birth so that the mesh and material descriptions are set
    // before the renderer is born.
    MeshRenderer* AddMesh(const std::string& name, Vec3 position, nlohmann::json mesh,
                          nlohmann::json material = nullptr, int layer = 0) {
        GameObject* go = world.CreateObject(name);
        go->SetLayer(layer);
        go->transform().SetPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->meshDescription = std::move(mesh);
        r->materialDescription = std::move(material);
        world.Birth(go);
        return r;
    }

    Light* AddSun(Vec3 euler = {45, 30, 0}) {
        GameObject* go = world.NewGameObject("Sun");
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Light>();
    }
};

// Box(2) gives {"primitive": "box", "size": [2, 2, 2]}.
inline nlohmann::json Box(float size = 1) {
    return {{"primitive", "box"}, {"size", {size, size, size}}};
}

}  // namespace engine::test
