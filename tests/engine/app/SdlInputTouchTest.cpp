// Event sequences -> touches per frame: the phases, ids, positions and deltas game
// code sees, whatever device the finger came from.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/SdlEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/input/Input.h"

using engine::InputService;
using engine::Key;
using engine::SdlInput;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Default screen: 540 x 960, so window row y is screen y 959 - y.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    // SDL_Event is a union, so the type decides which member may be filled: motion events keep
    // their position in motion, presses and releases in button. For motion the button argument is
    // ignored.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}
SDL_Event MouseDown(int x, int y) {
    return Mouse(SDL_MOUSEBUTTONDOWN, x, y);
}
SDL_Event MouseUp(int x, int y) {
    return Mouse(SDL_MOUSEBUTTONUP, x, y);
}
SDL_Event MouseMove(int x, int y) {
    return Mouse(SDL_MOUSEMOTION, x, y);
}

// Coordinates run from 0 to 1 across the window with y from the top. The default device is an
// ordinary touch screen; passing SDL_MOUSE_TOUCHID instead marks a finger that SDL made from the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float nx, float ny, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}
SDL_Event FingerDown(SDL_FingerID f, float nx, float ny) {
    return Finger(SDL_FINGERDOWN, f, nx, ny);
}
SDL_Event FingerMove(SDL_FingerID f, float nx, float ny) {
    return Finger(SDL_FINGERMOTION, f, nx, ny);
}
SDL_Event FingerUp(SDL_FingerID f, float nx, float ny) {
    return Finger(SDL_FINGERUP, f, nx, ny);
}

// The joystick id matters when a pad is unplugged: the removal event must name the same id to lift
// the finger that pad holds.
SDL_Event Pad(Uint8 button, bool down, SDL_JoystickID which = 3) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = which;
    e.cbutton.button = button;
    return e;
}

// One touch as game code should see it: the position counts from the bottom left, and the delta is
// the movement since the frame before, not since the last event.
struct Expect {
    int id;
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
};
// The events arrive after BeginFrame and the touches are compared once all of them are handled. An
// empty event list is still a frame, which is how a case shows a held finger turning Stationary or
// an ended one disappearing. The order of the touches is checked too.
struct Frame {
    std::vector<SDL_Event> events;
    std::vector<Expect> touches;
};
// The frames of a case run in order on one service, so each depends on the fingers left by those
// before it. The multi-touch setting is applied before the first frame.
struct Case {
    std::string name;
    bool multiTouch;
    std::vector<Frame> frames;
};

// Turns a phase into text so a failed comparison prints "Moved" and not a bare number. A value
// outside the enum gives "?".
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
    }
    return "?";
}

// One-letter names keep each row of the table on one line.
constexpr auto B = TouchPhase::Began;
constexpr auto M = TouchPhase::Moved;
constexpr auto S = TouchPhase::Stationary;
constexpr auto E = TouchPhase::Ended;
const Vec2 kZero{0, 0};
// Finger positions are normalised over the window: 0.5 of 539 and 959.
const Vec2 kCentreFinger{269.5f, 479.5f};

// Rows flip y: a press at window row 200 is at 959 - 200 = 759. In the drag, two moves end at
// (110, 190), which is (110, 769), so the frame has a single delta of (10, 10); the release at x
// 112 adds its own (2, 0). One touch shows one phase per frame, so when edges collide the later
// one waits. A tap is Began, then Ended in the next frame, and a release followed by a press shows
// Ended first and the new Began a frame later.
std::vector<Case> Cases() {
    // An id stays taken through the frame that shows its Ended. A finger landing in that same
    // frame therefore gets id 1, while one landing a frame later can reuse 0. Touches are listed
    // in order of arrival, not by id: finger 903 takes id 0 but comes after id 1. The pad's centre
    // is half the screen size, (270, 480), while a finger at 0.5 is scaled over the last pixel
    // index and gives (269.5, 479.5). SDL's marker ids tell apart the copies it makes between
    // mouse and touch, so one contact counts once.
    return {
        {"mouse press, hold, drag, release",
         true,
         {
             {{MouseDown(100, 200)}, {{0, B, {100, 759}, kZero}}},
             {{}, {{0, S, {100, 759}, kZero}}},
             {{MouseMove(105, 195), MouseMove(110, 190)}, {{0, M, {110, 769}, {10, 10}}}},
             {{MouseUp(112, 190)}, {{0, E, {112, 769}, {2, 0}}}},
             {{}, {}},
         }},
        {"mouse motion without a button is no touch", true, {{{MouseMove(10, 10)}, {}}}},
        {"a tap inside one frame is seen as Began, then Ended",
         true,
         {
             {{MouseDown(50, 60), MouseUp(50, 60)}, {{0, B, {50, 899}, kZero}}},
             {{}, {{0, E, {50, 899}, kZero}}},
             {{}, {}},
         }},
        {"release and press again inside one frame keeps both edges",
         true,
         {
             {{MouseDown(10, 10)}, {{0, B, {10, 949}, kZero}}},
             {{MouseUp(10, 10), MouseDown(20, 10)}, {{0, E, {10, 949}, kZero}}},
             {{}, {{0, B, {20, 949}, kZero}}},
             {{}, {{0, S, {20, 949}, kZero}}},
         }},
        {"moving away and back inside one frame is Stationary",
         true,
         {
             {{MouseDown(10, 10)}, {{0, B, {10, 949}, kZero}}},
             {{MouseMove(30, 10), MouseMove(10, 10)}, {{0, S, {10, 949}, kZero}}},
         }},
        {"two fingers keep their own ids; a new finger takes the lowest free id",
         true,
         {
             {{FingerDown(901, 0.5f, 0.5f)}, {{0, B, kCentreFinger, kZero}}},
             {{FingerDown(902, 0.0f, 1.0f)}, {{0, S, kCentreFinger, kZero}, {1, B, {0, 0}, kZero}}},
             {{FingerUp(901, 0.5f, 0.5f), FingerMove(902, 1.0f, 1.0f)},
              {{0, E, kCentreFinger, kZero}, {1, M, {539, 0}, {539, 0}}}},
             {{FingerDown(903, 0.0f, 0.0f)}, {{1, S, {539, 0}, kZero}, {0, B, {0, 959}, kZero}}},
         }},
        {"multi-touch off: a second finger is ignored for its whole life",
         false,
         {
             {{FingerDown(901, 0.5f, 0.5f)}, {{0, B, kCentreFinger, kZero}}},
             {{FingerDown(902, 0.0f, 0.0f)}, {{0, S, kCentreFinger, kZero}}},
             {{FingerMove(902, 1.0f, 0.0f), FingerUp(902, 1.0f, 0.0f)},
              {{0, S, kCentreFinger, kZero}}},
             {{FingerUp(901, 0.5f, 0.5f)}, {{0, E, kCentreFinger, kZero}}},
             {{FingerDown(903, 0.0f, 0.0f)}, {{0, B, {0, 959}, kZero}}},
         }},
        {"multi-touch off: a finger landing as the only one lifts waits a frame",
         false,
         {
             {{FingerDown(901, 0.5f, 0.5f)}, {{0, B, kCentreFinger, kZero}}},
             {{FingerUp(901, 0.5f, 0.5f), FingerDown(902, 0.0f, 0.0f)},
              {{0, E, kCentreFinger, kZero}}},
             {{}, {{1, B, {0, 959}, kZero}}},
         }},
        {"gamepad A is a touch at the screen centre",
         true,
         {
             {{Pad(SDL_CONTROLLER_BUTTON_A, true)}, {{0, B, {270, 480}, kZero}}},
             {{}, {{0, S, {270, 480}, kZero}}},
             {{Pad(SDL_CONTROLLER_BUTTON_A, false)}, {{0, E, {270, 480}, kZero}}},
             {{}, {}},
         }},
        {"mouse held while a finger holds id 0 gets the next id",
         true,
         {
             {{FingerDown(901, 0.5f, 0.5f)}, {{0, B, kCentreFinger, kZero}}},
             {{MouseDown(1, 1)}, {{0, S, kCentreFinger, kZero}, {1, B, {1, 958}, kZero}}},
             {{MouseUp(1, 1)}, {{0, S, kCentreFinger, kZero}, {1, E, {1, 958}, kZero}}},
         }},
        {"mouse events that SDL makes from fingers, and fingers made from the mouse, count once",
         true,
         {
             {{FingerDown(901, 0.5f, 0.5f),
               Mouse(SDL_MOUSEBUTTONDOWN, 269, 479, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
              {{0, B, kCentreFinger, kZero}}},
             {{MouseDown(5, 5), Finger(SDL_FINGERDOWN, 0, 0.01f, 0.01f, SDL_MOUSE_TOUCHID)},
              {{0, S, kCentreFinger, kZero}, {1, B, {5, 954}, kZero}}},
         }},
        {"a release with no press and moves of unknown fingers change nothing",
         true,
         {{{MouseUp(3, 3), FingerMove(42, 0.1f, 0.1f), FingerUp(42, 0.1f, 0.1f)}, {}}}},
    };
}

}  // namespace

TEST(InputTouches, EventSequencesGiveTheseTouchesPerFrame) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new service for each case starts with no fingers, so ids count from 0 again.
        InputService input;
        SdlInput sdl{input};
        input.SetMultiTouchEnabled(c.multiTouch);
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            // This ends the frame before: deltas restart, ended touches go and edges that were
            // held back come out. Events handled before it would count for the wrong frame.
            input.BeginFrame();
            for (const SDL_Event& e : c.frames[f].events) sdl.Handle(e);
            const auto& want = c.frames[f].touches;
            // The count must match before the loop, or GetTouch would be asked for an index that
            // is not there.
            ASSERT_EQ(input.touchCount(), static_cast<int>(want.size()));
            for (size_t i = 0; i < want.size(); ++i) {
                Touch t = input.GetTouch(static_cast<int>(i));
                EXPECT_EQ(t.fingerId, want[i].id) << "touch " << i;
                EXPECT_STREQ(PhaseName(t.phase), PhaseName(want[i].phase)) << "touch " << i;
                EXPECT_FLOAT_EQ(t.position.x, want[i].position.x) << "touch " << i;
                EXPECT_FLOAT_EQ(t.position.y, want[i].position.y) << "touch " << i;
                EXPECT_FLOAT_EQ(t.deltaPosition.x, want[i].delta.x) << "touch " << i;
                EXPECT_FLOAT_EQ(t.deltaPosition.y, want[i].delta.y) << "touch " << i;
            }
        }
    }
}

TEST(InputTouches, InjectedTouchesBehaveLikeDeviceTouches) {
    InputService input;
    SdlInput sdl{input};
    input.BeginFrame();
    // Injection keeps the caller's id 5, whereas device fingers are given the lowest free one.
    input.InjectTouchBegin(5, {100, 100});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 5);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.InjectTouchEnd(5);  // same frame: seen next frame
    input.BeginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, Vec2(100, 100));

    // Per-frame deltas over several frames of a drag.
    input.BeginFrame();
    input.InjectTouchBegin(2, {0, 0});
    // The deltas are (3, 0), (0, 4), (0, 0) and (-4, 0). The repeated point gives the zero delta,
    // so that frame must be Stationary even though a move was sent.
    const Vec2 path[] = {{3, 0}, {3, 4}, {3, 4}, {-1, 4}};
    Vec2 last{0, 0};
    for (Vec2 p : path) {
        input.BeginFrame();
        input.InjectTouchMove(2, p);
        // FindTouch looks up by finger id, while GetTouch takes a position in the list.
        const Touch* t = input.FindTouch(2);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->deltaPosition, p - last);
        EXPECT_EQ(t->phase, p == last ? TouchPhase::Stationary : TouchPhase::Moved);
        last = p;
    }
    input.BeginFrame();
    // The end carries a position of its own, so the last frame still has movement: from (-1, 4) to
    // (10, 4) is (11, 0).
    input.InjectTouchEnd(2, {10, 4});
    EXPECT_EQ(input.FindTouch(2)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.FindTouch(2)->deltaPosition, Vec2(11, 0));
}

TEST(InputTouches, NeverMoreTouchesThanAPhoneReports) {
    InputService input;
    SdlInput sdl{input};
    input.BeginFrame();
    // Three more fingers than there are slots, all in one frame; the extra ones are dropped
    // without pushing out those already down.
    for (int i = 0; i < InputService::kMaxTouches + 3; ++i)
        sdl.Handle(FingerDown(100 + i, 0.1f, 0.1f));
    EXPECT_EQ(input.touchCount(), InputService::kMaxTouches);
    // Releasing everything, including the ones that found no slot, leaves nothing stuck.
    for (int i = 0; i < InputService::kMaxTouches + 3; ++i)
        sdl.Handle(FingerUp(100 + i, 0.1f, 0.1f));
    // Two frames are needed because each finger went down and up within one: the first shows the
    // held-back Ended, the second has removed it.
    input.BeginFrame();
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTouches, GetTouchOutOfRangeLogsAndGivesNoTouch) {
    // The capture has to exist before the call that logs, or the message would be missed.
    engine::LogCapture log;
    InputService input;
    SdlInput sdl{input};
    // No finger is down, so even index 0 is out of range. The caller gets a touch with finger id
    // -1, not a crash or a leftover finger.
    Touch t = input.GetTouch(0);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_TRUE(log.Contains("Input.GetTouch: index out of range: 0"));
}

TEST(InputTouches, GamepadUnpluggedWithAHeldLiftsTheFinger) {
    InputService input;
    SdlInput sdl{input};
    input.BeginFrame();
    sdl.Handle(Pad(SDL_CONTROLLER_BUTTON_A, true, 9));
    input.BeginFrame();
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // The same id as in the press above, which ties the removal to the finger held by that pad.
    removed.cdevice.which = 9;
    sdl.Handle(removed);
    ASSERT_EQ(input.touchCount(), 1);
    // Removal acts as the release that the pad can no longer send; without it the touch would stay
    // down for good.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(InputTouches, FingerPositionsFollowTheWindowSize) {
    InputService input;
    SdlInput sdl{input};
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // Sizes one above a round number make the last index 1080 and 1920, so the expected positions
    // come out whole.
    resize.window.data1 = 1081;
    resize.window.data2 = 1921;
    input.BeginFrame();
    sdl.Handle(resize);
    // The finger lands in the same frame as the resize and must already use the new size: x is
    // 0.25 * 1080 = 270, and y, flipped from the top, is 1920 - 0.75 * 1920 = 480.
    sdl.Handle(FingerDown(1, 0.25f, 0.75f));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 270);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 480);
}
