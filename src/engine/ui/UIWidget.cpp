/*
 * Converts between screen pixels, root units and a widget's local units, using the matrices and
 * origins that the layout pass stored. Pixels first become root units through the root; then the
 * origin is subtracted and the inverse matrix applied, in that order. Results therefore describe
 * the last layout, not changes made since.
 */
#include "engine/ui/UIWidget.h"

#include <cmath>
#include <glm/matrix.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/UIRoot.h"

namespace engine {

void UIWidget::SetWidth(float w) {
    // In a span of 720, asking for 680 stores -40, which the next layout adds back to the span.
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

namespace {

// The inverse of a layout matrix; a flattened one (scale 0) maps nothing anywhere.
glm::mat2 SafeInverse(const glm::mat2& m) {
    float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    if (std::abs(det) < 1e-12f) return glm::mat2(1.0f);
    return glm::inverse(m);
}

}  // namespace

Vec3 UIWidget::LocalPositionFor(Vec2 rootPoint) const {
    Vec2 local = SafeInverse(parentMatrix_) * (rootPoint - parentOrigin_) - anchorRef_;
    return {local.x, local.y, transform().localPosition().z};
}

void UIWidget::SetScreenPosition(Vec2 pixel) {
    // Before the first layout root_ is unset, so the root is looked up among the parents.
    UIRoot* r = root_ ? root_.Get() : gameObject()->GetComponentInParent<UIRoot>();
    if (!r) return;
    transform().SetLocalPosition(LocalPositionFor(r->PixelToUnits(pixel)));
}

Vec2 UIWidget::ScreenToLocal(Vec2 pixel) const {
    UIRoot* r = root_.Get();
    if (!r) return {0, 0};
    Vec2 u = r->PixelToUnits(pixel);
    return SafeInverse(worldMatrix_) * (u - origin_);
}

bool UIWidget::ContainsScreenPoint(Vec2 pixel) const {
    UIRoot* r = root_.Get();
    if (!r || !visible_) return false;
    Vec2 u = r->PixelToUnits(pixel);
    auto inside = [](const Rect& r, Vec2 p) {
        return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
    };
    if (clipped_ && !inside(clipRect_, u)) return false;
    // An unturned widget's worldRect_ is exact; a turned one's is only a bounding box, so the
    // point is tested in local units.
    if (!turned_) return inside(worldRect_, u);
    return inside(localRect(), SafeInverse(worldMatrix_) * (u - origin_));
}

}  // namespace engine
