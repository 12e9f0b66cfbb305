/*
 * Fits the widget through Init, which both Awake and GetOffsetY call, so whichever comes first
 * does the work. The flag matters because Init multiplies the current size or scale, and a second
 * pass would fit it twice.
 */
#include "game/screens/FitScaleWidget.h"

#include "engine/render/Screen.h"
#include "game/screens/FitMath.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

void FitScaleWidget::Awake() {
    Init();
}

float FitScaleWidget::GetOffsetY() {
    Init();
    return offsetY;
}

void FitScaleWidget::Init() {
    if (isInit) return;
    isInit = true;
    if (!widget) widget = gameObject();
    GameObject* go = widget.Get();
    if (!go) return;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float k = FitMath::K(w, h);
    if (!FitMath::IsTaller(w, h)) {
        const Vec2 size = GetWidgetSize(go);
        SetWidgetWidth(go, size.x * k);
        return;
    }
    const float c = k;
    Transform& t = go->transform();
    t.SetLocalScale(t.localScale() * c);
    const float H = GetWidgetSize(go).y;
    // With H = 1000 and c = 0.8 the shift is 100, half of the lost height, and a Top block gets
    // offsetY = 200.
    const float shift = H / 2 - c * H / 2;
    Vec3 p = t.localPosition();
    if (type == BorderType::Bottom) {
        p.y -= shift;
    } else if (type == BorderType::Top) {
        p.y += shift;
        offsetY = H - c * H;
    }
    t.SetLocalPosition(p);
}

}  // namespace game
