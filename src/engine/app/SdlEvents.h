#pragma once
#include <array>

#include "engine/input/Key.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class InputService;
class DesktopHost;
class DevOverlay;

// The app's side of input: turns SDL's events into InputService calls, so the input
// service (and every header the game includes) knows nothing of SDL.
// - the left mouse button is a pointer (a touch); right and middle are buttons 1 and 2;
// - finger events are touches, scaled from 0..1 of the window;
// - a gamepad's A is a touch at the screen centre, B and Back are the back key;
// - Escape and the Android back key are the back key; key repeats are ignored;
// - window size changes resize the input's screen.
// Mouse events SDL makes from fingers (and fingers made from the mouse) are dropped, so
// one press counts once. Gamepads are opened when they are plugged in and closed here.
class SdlInput {
public:
    explicit SdlInput(InputService& input) : input_(input) {}
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void Handle(const SDL_Event& event);

    // The key an SDL key code stands for (Key::None for keys the game does not use).
    static Key KeyFromSdl(int keycode);

private:
    void ControllerAdded(int deviceIndex);
    void ControllerRemoved(int instanceId);

    InputService& input_;
    static constexpr int kMaxControllers = 4;
    std::array<_SDL_GameController*, kMaxControllers> controllers_{};
};

// A press or move while one of the desktop host's ad cards is up belongs to the card:
// returns true and acts on its buttons (releases still reach the game). `width` and
// `height` are the window size the event's coordinates use.
bool AdOverlayTakesEvent(DesktopHost& host, const SDL_Event& event, int width, int height);

// Hands an event to the developer overlay's Dear ImGui (when it is attached).
void ForwardToDevOverlay(const DevOverlay& overlay, const SDL_Event& event);

}  // namespace engine
