#pragma once
#include "engine/core/Math.h"

namespace engine {

// One touch as the UI hands it to a widget.
struct UIPointer {
    int fingerId = -1;
    Vec2 position{0, 0};       // screen pixels, origin bottom-left, y up
    Vec2 delta{0, 0};          // pixels moved since the last event of this touch
    Vec2 pressPosition{0, 0};  // where it went down
    float pixelsPerUnit = 1;   // of the root it landed on
    // Movement since the press in UI units.
    Vec2 totalDeltaUnits() const { return (position - pressPosition) / pixelsPerUnit; }
    Vec2 deltaUnits() const { return delta / pixelsPerUnit; }
};

// What a component implements to take touches (mixed into a Component on a widget's
// object or an ancestor of the widget that was touched). The UI finds, for a touch
// that begins on a widget, the nearest such component from that widget upwards (the
// press handler) and, from there upwards, the nearest that wants drags. A touch that
// moves further than the drag threshold becomes a drag: when the drag handler is not
// the press handler (a button inside a scroll view), the button is cancelled and the
// scroll view drags instead. A click is a release without a drag, on the widget that
// was pressed.
class UIPointerHandler {
public:
    virtual ~UIPointerHandler() = default;
    virtual void OnPointerDown(const UIPointer&) {}
    // The touch ended (after a drag too).
    virtual void OnPointerUp(const UIPointer&) {}
    virtual void OnPointerClick(const UIPointer&) {}
    // A handler above took the touch as a drag: no up or click follows.
    virtual void OnPointerCancel(const UIPointer&) {}
    virtual bool WantsDrag() const { return false; }
    // UI units the touch must move before it is a drag (negative: the UI's default).
    virtual float DragThreshold() const { return -1; }
    virtual void OnDragStart(const UIPointer&) {}
    virtual void OnDrag(const UIPointer&) {}
    virtual void OnDragEnd(const UIPointer&) {}
    // Whether another finger may press while one already holds this handler.
    virtual bool MultiTouch() const { return false; }
};

}  // namespace engine
