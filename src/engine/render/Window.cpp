/*
 * Opens an SDL window with an OpenGL context and keeps the rest of the engine told of its pixel
 * size. Create acquires the video subsystem, the window and the context in that order, undoing the
 * earlier steps if a later one fails, and the destructor releases them in reverse. Afterwards size
 * events go through ProcessEvent to CheckSize, which updates Screen before it calls the listeners.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/render/Screen.h"

namespace engine {

bool Window::DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as not set.
        if (value && *value) return true;
    }
    return false;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video (") + SDL_GetError() + ")";
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Anti-aliasing happens in the renderer's own target, so it can change at run time.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* sdlWindow =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!sdlWindow) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) {
        // The error text is copied before the cleanup calls, which could replace SDL's last error.
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it. From here on the destructor
    // owns the cleanup.
    std::unique_ptr<Window> window(new Window());
    window->window_ = sdlWindow;
    window->context_ = context;
    window->hidden_ = options.hidden;
    // The swap interval below applies to the current context, so this has to come first.
    SDL_GL_MakeCurrent(sdlWindow, context);
    if (options.vsync) {
        // Adaptive first (tears instead of stalling when late), then plain.
        window->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    window->ReadSize();
    Screen::SetSize(window->drawableWidth_, window->drawableHeight_);
    return window;
}

// The context goes before the window it draws to. SDL counts subsystem starts, so this quit
// balances the one start made in Create.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SetTitle(std::string_view title) {
    // A string_view need not end in a null character, which SDL requires, hence the copy.
    std::string t(title);
    SDL_SetWindowTitle(window_, t.c_str());
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::ReadSize() {
    SDL_GetWindowSize(window_, &width_, &height_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
}

void Window::CheckSize() {
    int w = drawableWidth_, h = drawableHeight_;
    ReadSize();
    // Only a change in pixels counts; width_ and height_ may change without a notification.
    if (w == drawableWidth_ && h == drawableHeight_) return;
    Screen::SetSize(drawableWidth_, drawableHeight_);
    // This walks the list itself, so a listener must not add or remove listeners while it is being
    // called.
    for (auto& [id, listener] : listeners_) listener(drawableWidth_, drawableHeight_);
}

bool Window::ProcessEvent(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_))
        return false;
    // SDL can send both events for one resize. The second finds the size unchanged in CheckSize,
    // so listeners hear of it once, though both calls return true.
    if (event.window.event != SDL_WINDOWEVENT_SIZE_CHANGED &&
        event.window.event != SDL_WINDOWEVENT_RESIZED)
        return false;
    CheckSize();
    return true;
}

int Window::AddResizeListener(ResizeListener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    // Ids start at 1 and count up, so 0 never names a listener. Removing an unknown id does
    // nothing.
    return nextListener_++;
}

void Window::RemoveResizeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
