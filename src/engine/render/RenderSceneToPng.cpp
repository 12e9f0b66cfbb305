/*
 * Steps a world and renders it without a visible window, then saves the final picture. A small
 * hidden window supplies the GL context, the renderer draws at the requested size, and the pixels
 * are read back once the loop ends. Each setup stage returns early with its own status and
 * message.
 */
#include "engine/render/RenderSceneToPng.h"

#include <algorithm>

#include "engine/core/Service.h"
#include "engine/core/World.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"

namespace engine {

OffscreenResult RenderSceneToPng(World& world, int width, int height, int frames,
                                 const std::string& file, const RenderQuality* quality,
                                 const OverlayFiller& overlay) {
    OffscreenResult result;
    WindowOptions options;
    options.title = "offscreen";
    options.width = 64;  // only the GL context is needed; the frame is drawn offscreen
    options.height = 64;
    options.hidden = true;
    options.resizable = false;
    options.vsync = false;
    if (!Window::DisplayAvailable()) {
        result.status = OffscreenStatus::NoDisplay;
        result.message = "no display (set DISPLAY, or run under xvfb-run)";
        return result;
    }
    std::string error;
    std::unique_ptr<Window> window = Window::Create(options, error);
    if (!window) {
        result.status = OffscreenStatus::Failed;
        result.message = "a display is there but GL did not start: " + error;
        return result;
    }
    // Declared after the window, so it is destroyed first, while the GL context still exists.
    GlRenderer renderer;
    if (!renderer.Initialize(error)) {
        result.status = OffscreenStatus::Failed;
        result.message = "the GL renderer did not start: " + error;
        return result;
    }
    renderer.SetPresentToWindow(false);
    if (quality) renderer.SetQuality(*quality);
    Screen::SetSize(width, height);
    // Installs `world` only when no world is current, and removes it again when this function
    // returns.
    std::unique_ptr<ScopedService<World>> installed;
    if (!CurrentWorld()) installed = std::make_unique<ScopedService<World>>(&world);
    // Zero or negative `frames` still renders one frame, so there is something to read back.
    for (int i = 0; i < std::max(frames, 1); ++i) {
        world.clock().BeginFrame(1.0f / 60.0f);
        // A frame may owe no fixed step or several; the clock decides.
        for (int s = world.clock().TakeFixedSteps(); s > 0; --s) world.RunFixedUpdate();
        world.RunUpdate();
        world.RunInvokes();
        world.RunLateUpdate();
        // Destruction comes before drawing, so objects destroyed in this frame are gone from its
        // picture.
        world.FlushDestroyed();
        if (overlay) overlay(renderer.overlay(), width, height);
        renderer.Render(world, width, height);
    }
    result.stats = renderer.stats();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgba, w, h) || !ImageIO::WritePng(file, w, h, rgba.data())) {
        result.status = OffscreenStatus::Failed;
        result.message = "could not read or write the frame to " + file;
        return result;
    }
    result.status = OffscreenStatus::Saved;
    result.message = file;
    return result;
}

}  // namespace engine
