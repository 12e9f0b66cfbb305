// Keys, the back key, mouse-button edges, the pointer and the screen size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/SdlEvents.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"

using engine::InputService;
using engine::Key;
using engine::SdlInput;
using engine::Vec2;

namespace {

// The event is zeroed first, so the scancode stays 0 and the key can be recognised by its keysym
// alone.
SDL_Event KeyEvent(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event PadButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 1;
    e.cbutton.button = button;
    return e;
}

// The y coordinate counts from the top of the window, as SDL reports it; the input service answers
// with y counted from the bottom.
SDL_Event MouseButton(bool down, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

}  // namespace

// Each source goes through the same four stages: pressed, held, released, gone. Down and up are
// edges that last one frame, while GetKey reports the state between them.
TEST(InputKeys, EveryBackButtonIsEscapeForOneFrame) {
    struct Row {
        const char* name;
        SDL_Event press, release;
    };
    const Row rows[] = {
        {"Escape key", KeyEvent(SDLK_ESCAPE, true), KeyEvent(SDLK_ESCAPE, false)},
        {"Android back", KeyEvent(SDLK_AC_BACK, true), KeyEvent(SDLK_AC_BACK, false)},
        {"gamepad B", PadButton(SDL_CONTROLLER_BUTTON_B, true),
         PadButton(SDL_CONTROLLER_BUTTON_B, false)},
        {"gamepad Back", PadButton(SDL_CONTROLLER_BUTTON_BACK, true),
         PadButton(SDL_CONTROLLER_BUTTON_BACK, false)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new service for each row keeps a key left held by one source from hiding the press of
        // the next.
        InputService input;
        SdlInput sdl{input};
        // BeginFrame clears the edges of the frame before, so it has to come before the events of
        // the new frame.
        input.BeginFrame();
        sdl.Handle(r.press);
        EXPECT_TRUE(input.GetKeyDown(Key::Escape));
        EXPECT_TRUE(input.GetKey(Key::Escape));
        input.BeginFrame();
        EXPECT_FALSE(input.GetKeyDown(Key::Escape)) << "a held key is pressed once";
        EXPECT_TRUE(input.GetKey(Key::Escape));
        sdl.Handle(r.release);
        EXPECT_TRUE(input.GetKeyUp(Key::Escape));
        EXPECT_FALSE(input.GetKey(Key::Escape));
        input.BeginFrame();
        EXPECT_FALSE(input.GetKeyUp(Key::Escape));
        EXPECT_EQ(input.touchCount(), 0) << "back buttons are no touch";
    }
}

TEST(InputKeys, KeyRepeatIsIgnoredAndAQuickPressIsNotLost) {
    InputService input;
    SdlInput sdl{input};
    input.BeginFrame();
    sdl.Handle(KeyEvent(SDLK_SPACE, true));
    input.BeginFrame();
    // Space is already held. If the repeat counted as a press, GetKeyDown would be true again in
    // this frame.
    sdl.Handle(KeyEvent(SDLK_SPACE, true, /*repeat*/ true));
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    // The release ends the Space press, so the quick press below starts with no key held.
    sdl.Handle(KeyEvent(SDLK_SPACE, false));

    // Press and release between two frames: down this frame, up the next.
    input.BeginFrame();
    // Both events arrive before the game can look. Reporting both edges at once, or dropping the
    // pair, would be wrong for code that polls once a frame, so the up edge is held back until the
    // next BeginFrame.
    sdl.Handle(KeyEvent(SDLK_a, true));
    sdl.Handle(KeyEvent(SDLK_a, false));
    EXPECT_TRUE(input.GetKeyDown(Key::A));
    EXPECT_FALSE(input.GetKeyUp(Key::A));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(Key::A));
    EXPECT_TRUE(input.GetKeyUp(Key::A));
    EXPECT_FALSE(input.GetKey(Key::A));
}

TEST(InputKeys, KeysMapByName) {
    struct Row {
        SDL_Keycode sym;
        Key key;
    };
    // The rows take both ends of the letter, digit and function-key ranges, where an off-by-one in
    // a range mapping would show, and a few keys that stand alone.
    const Row rows[] = {{SDLK_a, Key::A},
                        {SDLK_z, Key::Z},
                        {SDLK_0, Key::Alpha0},
                        {SDLK_9, Key::Alpha9},
                        {SDLK_F1, Key::F1},
                        {SDLK_F12, Key::F12},
                        {SDLK_LEFT, Key::LeftArrow},
                        {SDLK_RETURN, Key::Return},
                        {SDLK_BACKQUOTE, Key::BackQuote}};
    for (const Row& r : rows) {
        InputService input;
        SdlInput sdl{input};
        input.BeginFrame();
        sdl.Handle(KeyEvent(r.sym, true));
        EXPECT_TRUE(input.GetKeyDown(r.key)) << SDL_GetKeyName(r.sym);
    }
}

TEST(InputPointer, ButtonZeroIsThePrimaryPointerFromAnySource) {
    InputService input;
    SdlInput sdl{input};
    input.BeginFrame();
    // Injected positions are already in screen space: (10, 20) comes back unchanged, with no flip
    // of y.
    input.InjectTouchBegin(0, {10, 20});
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.mousePosition(), Vec2(10, 20));
    input.BeginFrame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    // A second finger joining and the first one leaving keep the button held.
    input.InjectTouchBegin(1, {30, 40});
    input.BeginFrame();
    // Button 0 stands for the touches as a group. It goes up when the last one ends, so finger 0
    // leaving gives no up edge while finger 1 is down.
    input.InjectTouchEnd(0);
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    input.BeginFrame();
    // The pointer passes to the remaining finger once the frame with the ended touch is over.
    EXPECT_EQ(input.mousePosition(), Vec2(30, 40));
    input.InjectTouchEnd(1);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST(InputPointer, RightAndMiddleButtonsAndThePointerWithoutAPress) {
    InputService input;
    SdlInput sdl{input};
    input.BeginFrame();
    sdl.Handle(MouseButton(true, SDL_BUTTON_RIGHT, 4, 9));
    EXPECT_TRUE(input.GetMouseButtonDown(1));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.touchCount(), 0) << "only the left button is a finger";
    // Window row 9 on the default 960-high screen is 959 - 9 = 950 from the bottom. The position
    // is updated although no touch exists.
    EXPECT_EQ(input.mousePosition(), Vec2(4, 950));
    sdl.Handle(MouseButton(true, SDL_BUTTON_MIDDLE, 4, 9));
    EXPECT_TRUE(input.GetMouseButton(2));
    input.BeginFrame();
    sdl.Handle(MouseButton(false, SDL_BUTTON_RIGHT, 4, 9));
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    // Button 3 was never pressed and -1 is no button at all; both simply answer false.
    EXPECT_FALSE(input.GetMouseButton(3));
    EXPECT_FALSE(input.GetMouseButtonDown(-1));
}

TEST(InputScreen, ResizeUpdatesTheSizeFlagsTheFrameAndTellsListeners) {
    InputService input;
    SdlInput sdl{input};
    std::vector<std::pair<int, int>> heard;
    // The listener records each call, so the size of the list shows how often it was told and not
    // just that it was.
    int id = input.AddResizeListener([&](int w, int h) { heard.emplace_back(w, h); });
    input.BeginFrame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 720;
    e.window.data2 = 1280;
    sdl.Handle(e);
    EXPECT_EQ(input.screenWidth(), 720);
    EXPECT_EQ(input.screenHeight(), 1280);
    EXPECT_TRUE(input.screenResized());
    sdl.Handle(e);  // the same size again is no change
    EXPECT_EQ(heard.size(), 1u);
    // The resized flag is an edge like a key press and lasts for one frame; the new size itself
    // stays.
    input.BeginFrame();
    EXPECT_FALSE(input.screenResized());
    input.RemoveResizeListener(id);
    // The size really changes here, so the count staying at 1 shows that the removed listener is
    // no longer called.
    input.SetScreenSize(100, 100);
    EXPECT_EQ(heard.size(), 1u);
    // One bad dimension rejects the whole call, so the width keeps the 100 set just before.
    input.SetScreenSize(0, 50);  // nonsense sizes are ignored
    EXPECT_EQ(input.screenWidth(), 100);
}
