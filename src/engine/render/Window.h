#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title = "Powder Dash";
    int width = 540;  // portrait by default
    int height = 960;
    bool resizable = true;
    bool hidden = false;  // no window on screen (screenshots, visual tests)
    bool vsync = true;    // when the driver offers it
};

// The game window with its OpenGL 3.3 core context (SDL2). Headless runs make no
// Window at all. Keeps the Screen size equal to the drawable size.
class Window {
public:
    // Opens the window and makes its context current; nullptr when there is no display
    // or no suitable GL, with the reason (one line, not logged) in `error`.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    // Whether this process was given a display to open windows on ($DISPLAY,
    // $WAYLAND_DISPLAY, or an SDL video driver named in $SDL_VIDEODRIVER). Without one
    // there is nothing to draw on; with one, a window that does not open is a fault.
    static bool DisplayAvailable();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetTitle(std::string_view title);
    // Size in screen coordinates, and of the framebuffer in pixels (larger on HiDPI).
    int width() const { return width_; }
    int height() const { return height_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    bool vsync() const { return vsync_; }
    bool hidden() const { return hidden_; }

    // Shows the frame just drawn.
    void Swap();
    // Feed every SDL event here; size changes notify the listeners. Returns true when
    // the event was about this window's size.
    bool ProcessEvent(const SDL_Event& event);
    // Re-reads the size (for events that never came) and notifies on a change.
    void CheckSize();
    using ResizeListener = std::function<void(int drawableWidth, int drawableHeight)>;
    int AddResizeListener(ResizeListener listener);
    void RemoveResizeListener(int id);

    SDL_Window* handle() const { return window_; }
    void* glContext() const { return context_; }

private:
    Window() = default;
    void ReadSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    bool vsync_ = false;
    bool hidden_ = false;
    std::vector<std::pair<int, ResizeListener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace engine
