/*
 * Keeps a widget at the size FitMath derives from the screen and the configured width and height,
 * computed in Awake and again in frames where the input reports a resize.
 */
#include "game/screens/UIWidgetFit.h"

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "game/screens/FitMath.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

void UIWidgetFit::Awake() {
    // The fallback must be set before Fit uses the target.
    if (!uiWidget) uiWidget = gameObject();
    Fit();
}

void UIWidgetFit::Update() {
    if (Input::screenResized()) Fit();
}

void UIWidgetFit::Fit() {
    const auto [w, h] = FitMath::WidgetFitSize(static_cast<float>(Screen::width()),
                                               static_cast<float>(Screen::height()), width, height);
    SetWidgetWidth(uiWidget.Get(), static_cast<float>(w));
    SetWidgetHeight(uiWidget.Get(), static_cast<float>(h));
}

}  // namespace game
