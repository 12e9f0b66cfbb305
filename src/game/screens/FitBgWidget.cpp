/*
 * Multiplies the widget's laid-out width by the screen's width factor at Awake, using the
 * component's own object when no widget was assigned.
 */
#include "game/screens/FitBgWidget.h"

#include "engine/render/Screen.h"
#include "game/screens/FitMath.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

void FitBgWidget::Awake() {
    if (!uiWidget) uiWidget = gameObject();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (!FitMath::IsWider(w, h)) return;
    GameObject* go = uiWidget.Get();
    if (go) SetWidgetWidth(go, GetWidgetSize(go).x * FitMath::K(w, h));
}

}  // namespace game
