/*
 * Registers a root with the current UIService while it is enabled, and keeps the scale that turns
 * screen pixels into centred units and back.
 */
#include "engine/ui/UIRoot.h"

#include "engine/ui/UIService.h"

namespace engine {

void UIRoot::OnEnable() {
    if (UIService* ui = UIService::Current()) {
        ui->Add(this);
        if (ui->screenWidth() > 0) SetScreen(ui->screenWidth(), ui->screenHeight());
    }
}

void UIRoot::OnDisable() {
    if (UIService* ui = UIService::Current()) ui->Remove(this);
}

void UIRoot::SetScreen(int width, int height) {
    float h = static_cast<float>(height > 0 ? height : 1);
    float w = static_cast<float>(width > 0 ? width : 1);
    float units = manualHeight > 0 ? manualHeight : 1280;
    // At 540 x 960 with 1280 units the scale is 0.75, which makes the width 540 / 0.75 = 720.
    pixelsPerUnit_ = h / units;
    size_ = {w / pixelsPerUnit_, units};
    screen_ = {w, h};
}

Vec2 UIRoot::PixelToUnits(Vec2 pixel) const {
    return (pixel - screen_ * 0.5f) / pixelsPerUnit_;
}

Vec2 UIRoot::UnitsToPixel(Vec2 units) const {
    return units * pixelsPerUnit_ + screen_ * 0.5f;
}

}  // namespace engine
