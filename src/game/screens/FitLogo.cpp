/*
 * Resizes the logo widget at Awake from one of two sources, the size the platform reports or the
 * widget's own laid-out size.
 */
#include "game/screens/FitLogo.h"

#include "engine/render/Screen.h"
#include "game/screens/FitMath.h"
#include "game/screens/ScreenWidgets.h"
#include "game/services/Platform.h"

namespace game {

void FitLogo::Awake() {
    if (!uiWidget) uiWidget = gameObject();
    GameObject* go = uiWidget.Get();
    if (!go) return;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const Platform::LogoSize logo = Platform::GetLogoSize();
    if ((logo.width != 0 || logo.height != 0) && h > 0) {
        // The UI is 1280 units high, so a logo 300 pixels wide on a screen 2560 pixels high
        // becomes 300 * 1280 / 2560 = 150 units.
        SetWidgetWidth(go, static_cast<float>(logo.width) * FitMath::ReferenceHeight / h);
        SetWidgetHeight(go, static_cast<float>(logo.height) * FitMath::ReferenceHeight / h);
        return;
    }
    if (h > 0 && w / h < FitMath::ReferenceAspect) {
        const float k = FitMath::K(w, h);
        const Vec2 size = GetWidgetSize(go);
        SetWidgetWidth(go, size.x * k);
        SetWidgetHeight(go, size.y * k);
    }
}

}  // namespace game
