#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {

// Touches, keys, mouse and gamepad for one frame. The app feeds it: BeginFrame() once
// at the start of every frame, then the device events of that frame through the
// Pointer... and key calls (the app's event translator makes them). Headless runs, the
// autopilot and tests inject the same input through the Inject... calls instead; both
// paths give identical touches. Nothing here knows the windowing library.
//
// Sources of touches:
// - the held left mouse button is a touch (id 0 unless another touch holds 0);
// - a gamepad's A button is a touch at the screen centre (id 0 likewise);
// - real touch screens keep a separate id per finger (the lowest id free when the
//   finger lands, as phones do), with positions scaled from the window size;
// - injected touches use the id the caller gives.
// Every touch goes through at most one of Began / Ended per frame: events that would
// make a second transition wait for the next frame. Positions are screen pixels with
// the origin at the bottom-left corner.
//
// Keyboard: Escape, the Android back key and a gamepad's B or Back button all report
// as Key::Escape (the device back key).
//
// Nothing here allocates per frame: touches live in fixed arrays.
class InputService {
public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseButtons = 3;

    InputService();
    InputService(const InputService&) = delete;
    InputService& operator=(const InputService&) = delete;

    // --- feeding ----------------------------------------------------------------
    // Rolls per-frame state: drops touches that ended last frame, turns the rest
    // Stationary, clears the key and button edges, then applies the input that had to
    // wait for this frame.
    void BeginFrame();
    // --- devices (the app's translator) ----------------------------------------
    // A pointing device that makes touches: the mouse's left button, a gamepad's A
    // button, or a finger on a touch screen (`device`, `finger` tell fingers and pads
    // apart). Down takes the lowest free touch id (the mouse and pads prefer id 0).
    enum class Pointer : uint8_t { Mouse, Gamepad, Finger };
    void PointerDown(Pointer kind, int64_t device, int64_t finger, Vec2 position);
    void PointerMove(Pointer kind, int64_t device, int64_t finger, Vec2 position);
    void PointerUp(Pointer kind, int64_t device, int64_t finger, Vec2 position);
    // The right (1) and middle (2) mouse buttons.
    void SetMouseButton(int button, bool down);
    void SetMousePosition(Vec2 position) { mousePosition_ = position; }
    // Screen position of a point in window pixels (origin top-left), and of a point in
    // 0..1 of the window; the screen centre (where a pad's press lands).
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromNormalized(float x, float y) const;
    Vec2 ScreenCentre() const;

    void InjectTouchBegin(int id, Vec2 position);
    void InjectTouchMove(int id, Vec2 position);
    // Ends the touch where it last was / at `position`.
    void InjectTouchEnd(int id);
    void InjectTouchEnd(int id, Vec2 position);
    void InjectKey(Key key, bool down);

    // The screen (window) size, in the units mouse positions come in (window
    // pixels; equal to drawable pixels unless the window asks for high DPI). Tells the
    // resize listeners when it changes.
    void SetScreenSize(int width, int height);

    // --- queries ----------------------------------------------------------------
    // Touches reported this frame, in the order they began. With multi-touch off,
    // only one touch exists at a time: a finger that lands while another touch is down
    // is ignored for its whole life.
    int touchCount() const;
    // The touch at `index` (0 .. touchCount()-1); out of range logs an error and gives
    // a default touch (fingerId -1, phase Ended).
    Touch GetTouch(int index) const;
    // The touch with that id this frame, or nullptr.
    const Touch* FindTouch(int fingerId) const;

    // Button 0 is the primary pointer: held while any touch is down (a held left
    // mouse button, a finger, the gamepad's A or an injected touch); Down/Up on the
    // frames it starts and stops being held. Buttons 1 and 2 are the right and middle
    // mouse buttons.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // The first touch's position while one is down, otherwise the last mouse position.
    Vec2 mousePosition() const;

    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;

    bool multiTouchEnabled() const { return multiTouchEnabled_; }
    void SetMultiTouchEnabled(bool enabled) { multiTouchEnabled_ = enabled; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // The screen size changed during this frame.
    bool screenResized() const { return resized_; }
    // Called with the new size whenever it changes; returns an id for removal.
    using ResizeListener = std::function<void(int width, int height)>;
    int AddResizeListener(ResizeListener listener);
    void RemoveResizeListener(int id);

private:
    enum class EventKind : uint8_t { Begin, Move, End };
    struct TouchEvent {
        int id;
        Vec2 position;
        EventKind kind;
        bool hasPosition;
    };
    struct TouchSlot {
        Touch touch;
        Vec2 framePosition;  // where the touch was when this frame began
    };
    // Down/up state with per-frame edges; a release in the frame of the press is
    // held back a frame so both edges are seen.
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
        bool pendingUp = false;
        void Press();
        void Release();
        void Roll();
    };
    // Which touch id a pointer (the mouse, a pad, a finger) is driving.
    struct SourceLink {
        Pointer kind;
        int64_t a;  // controller instance / touch device
        int64_t b;  // finger
        int id;
    };

    void ApplyTouch(const TouchEvent& event);
    void Defer(const TouchEvent& event);
    bool HasDeferred(int id) const;
    TouchSlot* FindSlot(int id);
    const TouchSlot* FindSlot(int id) const;
    const TouchSlot* ReportedSlot(int index) const;

    int FindLink(Pointer kind, int64_t a, int64_t b) const;
    bool IdBusy(int id) const;
    int AllocateId(bool preferZero) const;

    std::array<TouchSlot, kMaxTouches> slots_{};
    int slotCount_ = 0;
    static constexpr int kMaxDeferred = 64;
    std::array<TouchEvent, kMaxDeferred> deferred_{};
    int deferredCount_ = 0;
    bool heldAtFrameStart_ = false;

    static constexpr int kMaxLinks = kMaxTouches + 4;
    std::array<SourceLink, kMaxLinks> links_{};
    int linkCount_ = 0;

    std::array<ButtonState, kKeyCount> keys_{};
    std::array<ButtonState, kMouseButtons> mouseButtons_{};
    Vec2 mousePosition_{0, 0};

    bool multiTouchEnabled_ = true;
    int screenWidth_ = 540;
    int screenHeight_ = 960;
    bool resized_ = false;
    std::vector<std::pair<int, ResizeListener>> resizeListeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine
