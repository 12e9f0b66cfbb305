#pragma once
// A themed world loaded from the shipped content into a world of its own, with the render
// services the renderer needs, and the picture it renders.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ResourceService.h"
#include "engine/core/Core.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderScene.h"
#include "engine/render/ShaderGlobals.h"

namespace visual_test {

struct Rgb {
    float r = 0, g = 0, b = 0;
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float spread() const;  // max - min channel: 0 for a grey
    float DistanceTo(const Rgb& o) const;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Average colour of a square of pixels around (x, y), y counted from the top row.
    Rgb Average(int cx, int cy, int half) const;
    // Distinct colours among every 97th pixel, up to `cap`.
    size_t DistinctColours(size_t cap) const;
};

struct WorldScene {
    engine::World world;
    engine::ScopedService<engine::World> installedWorld{&world};
    engine::RenderScene scene;
    engine::ScopedService<engine::RenderScene> installedScene{&scene};
    engine::ShaderGlobals globals;
    engine::ScopedService<engine::ShaderGlobals> installedGlobals{&globals};
    engine::RenderAssets assets;
    engine::ScopedService<engine::RenderAssets> installedAssets{&assets};
    engine::ResourceService resources{PD_TEST_CONTENT_DIR};

    // Registers the engine's and the game's components (so the world's own components
    // run as in the game) and points the assets at the shipped content.
    WorldScene();
    bool Load(std::string_view sceneName) { return resources.LoadScene(world, sceneName); }
    // One frame of 1/60 s: updates, delayed calls, late updates, destruction.
    void Frame();
};

}  // namespace visual_test
