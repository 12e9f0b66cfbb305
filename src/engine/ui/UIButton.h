#pragma once
#include "engine/core/Component.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UIPointer.h"

namespace engine {

class UIWidget;

// Makes the widget on its object (or `target`'s) a button: it takes touches, shows
// being pressed (tint and a small squash) and tells its listeners:
//   onPress(true) when a finger goes down on it, onPress(false) when that finger lifts
//   or a scroll view above takes the touch as a drag;
//   onClick when it is released on the button without having been dragged;
//   onDrag(pointer) while the touch moves (only when someone listens to onDrag: then
//   the button keeps its drags instead of passing them to a scroll view above).
// A disabled button (`isEnabled` false) still takes touches, so nothing under it reacts,
// but tells no one and looks greyed.
class UIButton : public Component, public UIPointerHandler {
public:
    bool isEnabled = true;
    Color pressedColor{0.85f, 0.85f, 0.85f, 1};
    Color disabledColor{0.55f, 0.55f, 0.55f, 1};
    float pressedScale = 0.94f;  // 1: no squash

    UIEvent<> onClick;
    UIEvent<bool> onPress;
    UIEvent<const UIPointer&> onDrag;
    UIEvent<const UIPointer&> onDragStart;
    UIEvent<const UIPointer&> onDragEnd;

    void SetEnabled(bool on) { isEnabled = on; }
    bool pressed() const { return pressed_; }
    // The finger holding the button, or -1.
    int touchId() const { return touchId_; }

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerDown(const UIPointer& p) override;
    void OnPointerUp(const UIPointer& p) override;
    void OnPointerClick(const UIPointer& p) override;
    void OnPointerCancel(const UIPointer& p) override;
    bool WantsDrag() const override;
    void OnDragStart(const UIPointer& p) override;
    void OnDrag(const UIPointer& p) override;
    void OnDragEnd(const UIPointer& p) override;

    UIButton() = default;
    UIButton(const UIButton& o)
        : Component(o),
          isEnabled(o.isEnabled),
          pressedColor(o.pressedColor),
          disabledColor(o.disabledColor),
          pressedScale(o.pressedScale) {}

private:
    void SetPressed(bool on);
    void ApplyLook();
    UIWidget* Widget() const;
    bool pressed_ = false;
    int touchId_ = -1;
    bool looksPressed_ = false, looksDisabled_ = false;
    Color restColor_{1, 1, 1, 1};
    Vec3 restScale_{1, 1, 1};
};

// A full-screen (by default) surface that takes every touch nothing above it took, each
// finger on its own: press, drag (every move, no threshold) and release with the
// touch's id. The race's touch control sits on one.
class UIInputSurface : public Component, public UIPointerHandler {
public:
    UIEvent<const UIPointer&> onPress;
    UIEvent<const UIPointer&> onDrag;
    UIEvent<const UIPointer&> onRelease;

    void Awake() override;
    // Fingers holding the surface now.
    int pressedCount() const { return pressedCount_; }

    void OnPointerDown(const UIPointer& p) override;
    void OnPointerUp(const UIPointer& p) override;
    bool WantsDrag() const override { return true; }
    float DragThreshold() const override { return 0; }
    void OnDrag(const UIPointer& p) override { onDrag.Invoke(p); }
    bool MultiTouch() const override { return true; }

    UIInputSurface() = default;
    UIInputSurface(const UIInputSurface& o) : Component(o) {}

private:
    int pressedCount_ = 0;
};

}  // namespace engine
