#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// The top of a tree of widgets: it covers the whole screen, `manualHeight` units high
// (1280, the portrait reference 720 x 1280) and as wide as the aspect makes it, with
// the screen centre at (0, 0). Widgets under it are laid out, drawn and touched while
// it is enabled; roots draw in order of `depth`, later ones on top. Its own transform
// is ignored.
class UIRoot : public Component {
public:
    float manualHeight = 1280;
    int depth = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per UI unit, and the root's size in units (last layout).
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vec2 sizeInUnits() const { return size_; }
    // The root rectangle in its units: (-width/2, -height/2, width, height).
    Rect rect() const { return {-size_.x * 0.5f, -size_.y * 0.5f, size_.x, size_.y}; }
    // A screen pixel (origin bottom-left, y up) in root units, and back.
    Vec2 PixelToUnits(Vec2 pixel) const;
    Vec2 UnitsToPixel(Vec2 units) const;

    // Called with the new screen size in pixels whenever it changes (and not at start).
    UIEvent<int, int> onScreenResize;

private:
    friend class UIService;
    void SetScreen(int width, int height);
    float pixelsPerUnit_ = 0.75f;
    Vec2 size_{720, 1280};
    Vec2 screen_{540, 960};
};

}  // namespace engine
