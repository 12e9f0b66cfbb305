#include "engine/ui/UIWidget.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIRoot.h"

namespace engine {

void UIWidget::SetWidth(float w) {
    size.x = w - anchorSpan_.x;
    if (laidOut_) rectSize_.x = w;
}

void UIWidget::SetHeight(float h) {
    size.y = h - anchorSpan_.y;
    if (laidOut_) rectSize_.y = h;
}

Rect UIWidget::localRect() const {
    Vec2 s = actualSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec3 UIWidget::LocalPositionFor(Vec2 rootPoint) const {
    Vec2 sc = parentScale_;
    if (sc.x == 0) sc.x = 1;
    if (sc.y == 0) sc.y = 1;
    Vec2 local = (rootPoint - parentOrigin_) / sc - anchorRef_;
    return {local.x, local.y, transform().localPosition().z};
}

void UIWidget::SetScreenPosition(Vec2 pixel) {
    UIRoot* r = root_ ? root_.Get() : gameObject()->GetComponentInParent<UIRoot>();
    if (!r) return;
    transform().SetLocalPosition(LocalPositionFor(r->PixelToUnits(pixel)));
}

Vec2 UIWidget::ScreenToLocal(Vec2 pixel) const {
    UIRoot* r = root_.Get();
    if (!r) return {0, 0};
    Vec2 u = r->PixelToUnits(pixel);
    Vec2 sc = worldScale_;
    if (sc.x == 0) sc.x = 1;
    if (sc.y == 0) sc.y = 1;
    return (u - origin_) / sc;
}

bool UIWidget::ContainsScreenPoint(Vec2 pixel) const {
    UIRoot* r = root_.Get();
    if (!r || !visible_) return false;
    Vec2 u = r->PixelToUnits(pixel);
    auto inside = [](const Rect& r, Vec2 p) {
        return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
    };
    return inside(worldRect_, u) && (!clipped_ || inside(clipRect_, u));
}

}  // namespace engine
