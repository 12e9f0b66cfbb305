#pragma once
#include <functional>
#include <string>

#include "engine/render/RenderTypes.h"

namespace engine {

class World;
class SpriteBatch;

// How an offscreen render went.
enum class OffscreenStatus {
    Saved,      // the PNG was written
    NoDisplay,  // this process has no display at all (see Window::DisplayAvailable)
    Failed,     // a display is there but GL or a shader failed, or the PNG was not written
};

struct OffscreenResult {
    OffscreenStatus status = OffscreenStatus::Failed;
    std::string message;
    RenderStats stats;  // of the last frame
};

// Runs `world` for `frames` frames of 1/60 s (updates, late updates, destruction) and
// renders each one with the GL renderer into an offscreen target of width x height
// (under a hidden window, so it works under Xvfb at any size), then writes the last
// frame to `file` as PNG. `quality` null keeps the renderer's defaults. `overlay`, when
// set, adds the 2D pass of each frame (the UI) before it is drawn.
using OverlayFiller = std::function<void(SpriteBatch& batch, int width, int height)>;
OffscreenResult RenderSceneToPng(World& world, int width, int height, int frames,
                                 const std::string& file, const RenderQuality* quality = nullptr,
                                 const OverlayFiller& overlay = {});

}  // namespace engine
