/*
 * Translates SDL events into calls on the input service, the ad card and the developer overlay.
 * SdlInput::Handle feeds the game: mouse, fingers and a pad's A button all become pointers, told
 * apart by kind, device id and finger id, so a release must carry the same three as its press.
 * AdOverlayTakesEvent answers whether a card on screen claims an event, which is of use only if
 * asked before the event goes to Handle. SdlInput also owns the gamepads it opens.
 */
#include "engine/app/SdlEvents.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>

#include <string>

#include "engine/app/AdOverlay.h"
#include "engine/app/DevOverlay.h"
#include "engine/core/Log.h"
#include "engine/input/InputService.h"

namespace engine {

using Pointer = InputService::Pointer;

// Letters, digits and function keys are mapped by offset: SDLK_c is 2 past SDLK_a and becomes
// Key::A + 2. This relies on Key listing A to Z, Alpha0 to Alpha9 and F1 to F12 in order without
// gaps. Other keys need a case below.
Key SdlInput::KeyFromSdl(int code) {
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_BACKQUOTE:
            return Key::BackQuote;
        case SDLK_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        default:
            // An unlisted key still yields a value, so callers get Key::None and not an error.
            return Key::None;
    }
}

// Closes the pads still open, so it has to run before SDL's game-controller subsystem is shut
// down.
SdlInput::~SdlInput() {
    for (auto*& c : controllers_) {
        if (c) SDL_GameControllerClose(c);
        c = nullptr;
    }
}

void SdlInput::ControllerAdded(int deviceIndex) {
    // Opening needs the game-controller subsystem; events built by tests have none.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    // Takes the first free slot and makes one attempt. If opening fails the slot stays null and
    // can serve the next pad; with all four slots taken the loop ends and the new pad is left
    // unopened.
    for (auto*& c : controllers_) {
        if (c) continue;
        c = SDL_GameControllerOpen(deviceIndex);
        if (!c) Debug::LogWarning(std::string("Gamepad could not be opened: ") + SDL_GetError());
        return;
    }
}

void SdlInput::ControllerRemoved(int instanceId) {
    // A pad unplugged with A held must not leave a finger on the screen.
    input_.PointerUp(Pointer::Gamepad, instanceId, 0, input_.ScreenCentre());
    for (auto*& c : controllers_) {
        // Slots are filled in order of arrival and say nothing about ids, so the pad is found by
        // asking SDL for each open one's instance id. The null check comes first because slots can
        // be empty anywhere in the array.
        if (c && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instanceId) {
            SDL_GameControllerClose(c);
            c = nullptr;
        }
    }
}

// Each case returns once its event is dealt with, and event types not listed are ignored.
void SdlInput::Handle(const SDL_Event& event) {
    InputService& in = input_;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also send mouse events; the finger events already count.
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 p = in.FromWindow(static_cast<float>(event.button.x),
                                         static_cast<float>(event.button.y));
            // The position is updated for any button, ahead of the press itself, so the two agree
            // even if no motion event came first.
            in.SetMousePosition(p);
            if (event.button.button == SDL_BUTTON_LEFT) {
                if (down)
                    in.PointerDown(Pointer::Mouse, 0, 0, p);
                else
                    in.PointerUp(Pointer::Mouse, 0, 0, p);
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                // The input service's numbers differ from SDL's, where middle is 2 and right is 3,
                // so they are written out and not passed through.
                in.SetMouseButton(1, down);
            } else if (event.button.button == SDL_BUTTON_MIDDLE) {
                in.SetMouseButton(2, down);
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            const Vec2 p = in.FromWindow(static_cast<float>(event.motion.x),
                                         static_cast<float>(event.motion.y));
            in.SetMousePosition(p);
            // Sent whether or not the button is down. The zeros match the ids used for the left
            // button's press and release.
            in.PointerMove(Pointer::Mouse, 0, 0, p);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL can also turn mouse clicks into fingers; the mouse already counts.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            const Vec2 p = in.FromNormalized(event.tfinger.x, event.tfinger.y);
            // Both ids go along with each call, so several fingers at once, even on different
            // touch devices, stay separate and each release finds its own press.
            const int64_t device = event.tfinger.touchId;
            const int64_t finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN)
                in.PointerDown(Pointer::Finger, device, finger, p);
            else if (event.type == SDL_FINGERMOTION)
                in.PointerMove(Pointer::Finger, device, finger, p);
            else
                in.PointerUp(Pointer::Finger, device, finger, p);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) return;  // held keys report one press
            // Keys without a mapping are passed on as Key::None, for press and release alike.
            in.InjectKey(KeyFromSdl(event.key.keysym.sym), event.type == SDL_KEYDOWN);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                // The pad's instance id serves as the device, so two pads pressing A are two
                // pointers. ControllerRemoved uses the same id to lift the pointer of a pad that
                // is pulled out.
                case SDL_CONTROLLER_BUTTON_A:
                    if (down)
                        in.PointerDown(Pointer::Gamepad, event.cbutton.which, 0, in.ScreenCentre());
                    else
                        in.PointerUp(Pointer::Gamepad, event.cbutton.which, 0, in.ScreenCentre());
                    return;
                // Both buttons arrive as the same Escape key that the keyboard sends.
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                    in.InjectKey(Key::Escape, down);
                    return;
                default:
                    return;
            }
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL puts different numbers in `which`: a device index when a pad is added, needed to
            // open it, but an instance id when one is removed, which is what the open pads are
            // matched against.
            ControllerAdded(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            ControllerRemoved(event.cdevice.which);
            return;
        case SDL_WINDOWEVENT:
            // SDL sends this one for each change of size, by the user or by the program, whereas
            // its RESIZED event covers outside changes alone. data1 is the width and data2 the
            // height.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                in.SetScreenSize(event.window.data1, event.window.data2);
            return;
        default:
            return;
    }
}

// With no card up, everything goes to the game. Otherwise true means the event is used up, even
// when it hit none of the card's buttons.
bool AdOverlayTakesEvent(DesktopHost& host, const SDL_Event& event, int width, int height) {
    if (host.overlay().kind == DesktopHost::Overlay::Kind::None) return false;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Other mouse buttons do nothing on the card but are still kept from the game.
            if (event.button.button == SDL_BUTTON_LEFT)
                AdOverlay::Press(host, static_cast<float>(event.button.x),
                                 static_cast<float>(event.button.y), width, height);
            return true;
        case SDL_FINGERDOWN:
            // Finger positions run from 0 to 1, so they are scaled to the window units the mouse
            // uses: 0.5 across a width of 540 is 270.
            AdOverlay::Press(host, event.tfinger.x * static_cast<float>(width),
                             event.tfinger.y * static_cast<float>(height), width, height);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            // A closes a finished video, B skips one still running.
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A) host.PressClose();
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B) host.PressSkip();
            return true;
        // Moves are swallowed so that nothing under the card follows the pointer.
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERBUTTONUP:
            return true;
        // Releases reach the game, so a finger held when the card came up is let go.
        default:
            // Keys, window size changes and pads being plugged in or pulled out take this path
            // too, so the input service keeps up with them while a card is showing.
            return false;
    }
}

// ImGui has no context to receive events until Attach succeeds, hence the check. Whether ImGui
// made use of the event is not reported back, so the overlay never withholds input from the game.
void ForwardToDevOverlay(const DevOverlay& overlay, const SDL_Event& event) {
    if (overlay.attached()) ImGui_ImplSDL2_ProcessEvent(&event);
}

}  // namespace engine
