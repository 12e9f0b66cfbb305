/*
 * Turns pointer callbacks into listener calls and into a pressed or greyed look laid over the
 * widget beside the component. Pointer events change the pressed state, and ApplyLook compares the
 * look wanted with the look shown, so it can run every frame and still touch the widget just on a
 * transition. The colour and scale found at a transition are saved and put back when that look
 * ends.
 */
#include "engine/ui/UIButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIWidget.h"

namespace engine {

UIWidget* UIButton::Widget() const {
    return GetComponent<UIWidget>();
}

void UIButton::Awake() {
    if (UIWidget* w = Widget()) w->raycastTarget = true;
}

void UIButton::OnDisable() {
    SetPressed(false);
    touchId_ = -1;
    // SetPressed returns early when nothing was pressed; a greyed look still needs this call.
    ApplyLook();
}

void UIButton::LateUpdate() {
    // The look follows isEnabled, which screens flip directly.
    ApplyLook();
}

void UIButton::ApplyLook() {
    UIWidget* w = Widget();
    if (!w) return;
    bool wantPressed = pressed_ && isEnabled && isActiveAndEnabled();
    bool wantDisabled = !isEnabled && isActiveAndEnabled();
    // Leaving here on no change keeps the tint from being multiplied in again each frame.
    if (wantPressed == looksPressed_ && wantDisabled == looksDisabled_) return;
    // Back to rest first, then the new look over the colour and scale of the moment.
    if (looksPressed_ || looksDisabled_) {
        w->color = restColor_;
        if (looksPressed_) transform().SetLocalScale(restScale_);
    }
    looksPressed_ = wantPressed;
    looksDisabled_ = wantDisabled;
    if (!wantPressed && !wantDisabled) return;
    // Taken after the undo above, so going straight from pressed to disabled does not save the
    // pressed tint.
    restColor_ = w->color;
    Color tint = wantDisabled ? disabledColor : pressedColor;
    // A red of 0.5 under a pressed tint of 0.85 becomes 0.425.
    w->color = {restColor_.r * tint.r, restColor_.g * tint.g, restColor_.b * tint.b,
                restColor_.a * tint.a};
    if (wantPressed) {
        restScale_ = transform().localScale();
        transform().SetLocalScale(restScale_ * pressedScale);
    }
}

void UIButton::SetPressed(bool on) {
    if (pressed_ == on) return;
    pressed_ = on;
    ApplyLook();
    // pressed_ still follows the finger while disabled; only the listeners are left out.
    if (isEnabled) onPress.Invoke(on);
}

void UIButton::OnPointerDown(const UIPointer& p) {
    touchId_ = p.fingerId;
    SetPressed(true);
}

void UIButton::OnPointerUp(const UIPointer&) {
    touchId_ = -1;
    SetPressed(false);
}

void UIButton::OnPointerClick(const UIPointer&) {
    if (isEnabled && isActiveAndEnabled()) onClick.Invoke();
}

void UIButton::OnPointerCancel(const UIPointer&) {
    touchId_ = -1;
    SetPressed(false);
}

bool UIButton::WantsDrag() const {
    return !onDrag.empty() || !onDragStart.empty() || !onDragEnd.empty();
}

void UIButton::OnDragStart(const UIPointer& p) {
    if (isEnabled) onDragStart.Invoke(p);
}

void UIButton::OnDrag(const UIPointer& p) {
    if (isEnabled) onDrag.Invoke(p);
}

void UIButton::OnDragEnd(const UIPointer& p) {
    if (isEnabled) onDragEnd.Invoke(p);
}

void UIInputSurface::Awake() {
    if (UIWidget* w = GetComponent<UIWidget>()) w->raycastTarget = true;
}

void UIInputSurface::OnPointerDown(const UIPointer& p) {
    // Counted per finger, since MultiTouch lets several hold the surface at once.
    ++pressedCount_;
    onPress.Invoke(p);
}

void UIInputSurface::OnPointerUp(const UIPointer& p) {
    if (pressedCount_ > 0) --pressedCount_;
    onRelease.Invoke(p);
}

}  // namespace engine
