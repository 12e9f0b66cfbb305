#pragma once
#include <string>

#include "engine/render/RenderTypes.h"

namespace engine {

class World;

// How an offscreen render went.
enum class OffscreenStatus {
    Saved,      // the PNG was written
    NoDisplay,  // no video device or no usable GL here (tests skip on this)
    Failed,     // it rendered but could not save, or the renderer would not start (logged)
};

struct OffscreenResult {
    OffscreenStatus status = OffscreenStatus::Failed;
    std::string message;
    RenderStats stats;  // of the last frame
};

// Runs `world` for `frames` frames of 1/60 s (updates, late updates, destruction) and
// renders each one with the GL renderer into an offscreen target of width x height
// (under a hidden window, so it works under Xvfb at any size), then writes the last
// frame to `file` as PNG. `quality` null keeps the renderer's defaults.
OffscreenResult RenderSceneToPng(World& world, int width, int height, int frames,
                                 const std::string& file, const RenderQuality* quality = nullptr);

}  // namespace engine
