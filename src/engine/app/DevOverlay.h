#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Window;

// The developer overlay (frame rate, tuning readouts), drawn with Dear ImGui over
// everything else in a window; never the game's own screens. Components queue labels
// during the frame; the app draws and clears them after the UI. Headless runs keep the
// last frame's labels so tests can read them.
class DevOverlay {
public:
    struct Label {
        float x, y, width, height;  // screen pixels, origin top-left
        std::string text;
        Color color;
        float fontSize;
    };

    DevOverlay() = default;
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // Starts ImGui on the window's GL context; false (logged) when it cannot. The app
    // forwards the window's events (ForwardToDevOverlay in app/SdlEvents.h).
    bool Attach(Window& window);
    bool attached() const { return attached_; }

    void AddLabel(float x, float y, float width, float height, std::string_view text, Color color,
                  float fontSize);
    // Draws the queued labels (when attached) and starts the next frame's list.
    void Draw(int drawableWidth, int drawableHeight);
    const std::vector<Label>& lastFrameLabels() const { return drawn_; }

private:
    std::vector<Label> queued_;
    std::vector<Label> drawn_;
    bool attached_ = false;
};

}  // namespace engine

// The facade components queue overlay labels through (ignored when no app runs).
namespace DevOverlayLabels {
void Add(float x, float y, float width, float height, std::string_view text, engine::Color color,
         float fontSize);
}  // namespace DevOverlayLabels
