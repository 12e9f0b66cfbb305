/*
 * Keeps a bar's foreground and thumb in step with a snapped value and reports changes. SetValue,
 * Start and LateUpdate all end in ForceUpdate, where `shown_` remembers the value last displayed,
 * so a direct write to `value` is noticed on a later update. The slider adds input: it converts a
 * pointer position to a fraction of the background's rectangle and passes it to SetValue.
 */
#include "engine/ui/UIProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

namespace engine {

UIWidget* UIProgressBar::Background() const {
    return GetComponent<UIWidget>();
}

float UIProgressBar::Snap(float v) const {
    v = std::clamp(v, 0.0f, 1.0f);
    // Five steps give 0, 0.25, 0.5, 0.75 and 1: 0.6 * 4 = 2.4 rounds to 2, which is 0.5.
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        v = std::round(v * steps) / steps;
    }
    return v;
}

void UIProgressBar::SetValue(float v) {
    value = Snap(v);
    ForceUpdate();
}

void UIProgressBar::Start() {
    ForceUpdate();
}

void UIProgressBar::LateUpdate() {
    if (Snap(value) != shown_) ForceUpdate();
}

void UIProgressBar::ForceUpdate() {
    value = Snap(value);
    // `shown_` starts at -1, so the first display sends no event.
    const bool changed = shown_ >= 0 && value != shown_;
    shown_ = value;
    UIWidget* back = Background();
    const bool horizontal =
        direction == UIBarDirection::LeftToRight || direction == UIBarDirection::RightToLeft;
    const bool inverted =
        direction == UIBarDirection::RightToLeft || direction == UIBarDirection::TopToBottom;
    if (UIWidget* fg = foreground.Get()) {
        if (auto* sprite = dynamic_cast<UISprite*>(fg);
            sprite && sprite->type == UISpriteType::Filled) {
            sprite->fillAmount = value;
            sprite->fillDirection =
                horizontal ? UIFillDirection::Horizontal : UIFillDirection::Vertical;
            sprite->invertFill = inverted;
        } else if (back) {
            if (horizontal)
                fg->SetWidth(back->width() * value);
            else
                fg->SetHeight(back->height() * value);
        }
    }
    if (Transform* t = thumb.Get(); t && back) {
        // Along the background, in its local units (its pivot at the origin).
        Rect r = back->localRect();
        // An inverted bar fills from the far end, so at value 0.25 the thumb sits at 0.75 of the
        // length.
        float f = inverted ? 1 - value : value;
        Vec3 p = t->localPosition();
        if (horizontal)
            p.x = r.x + r.width * f;
        else
            p.y = r.y + r.height * f;
        t->SetLocalPosition(p);
    }
    // Comes last, with `shown_` already updated, so a listener that sets the same value again
    // causes no second event.
    if (changed) onChange.Invoke(value);
}

void UISlider::Awake() {
    if (UIWidget* w = Background()) w->raycastTarget = true;
}

void UISlider::SetFromPointer(const UIPointer& p) {
    UIWidget* back = Background();
    if (!back) return;
    Vec2 local = back->ScreenToLocal(p.position);
    Rect r = back->localRect();
    const bool horizontal =
        direction == UIBarDirection::LeftToRight || direction == UIBarDirection::RightToLeft;
    const bool inverted =
        direction == UIBarDirection::RightToLeft || direction == UIBarDirection::TopToBottom;
    // The rectangle's origin depends on the pivot: from x -100 with width 200, a local x of 50
    // gives 0.75. A background without length gives 0 instead of dividing by zero, and positions
    // past the ends are clamped by Snap.
    float f = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                         : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    SetValue(inverted ? 1 - f : f);
}

}  // namespace engine
