#pragma once
#include <string>

#include "engine/ui/UIWidget.h"

namespace engine {

class UIAtlas;
struct UIAtlasSprite;

// How a sprite fills its widget.
enum class UISpriteType : uint8_t {
    Simple,  // the picture stretched over the rectangle
    Sliced,  // nine parts: corners keep their size, edges and middle stretch
    Filled,  // only `fillAmount` of it, cut along `fillDirection` (progress bars); a
             // sprite with borders is drawn sliced and then cut, so bars keep their ends
    Tiled,   // repeated at its own size
};
enum class UIFillDirection : uint8_t { Horizontal, Vertical };

// A picture from an atlas made by the atlas tool ("UI" is the game's), by name. A name
// the atlas does not have draws nothing (logged once); an empty name draws a plain
// rectangle of `color`.
class UISprite : public UIWidget {
public:
    std::string atlas = "UI";
    std::string spriteName;
    UISpriteType type = UISpriteType::Simple;
    UIFillDirection fillDirection = UIFillDirection::Horizontal;
    float fillAmount = 1;     // 0..1 for Filled
    bool invertFill = false;  // fill from the right (top) instead
    // Sliced borders are drawn at this many units per atlas pixel.
    float borderScale = 1;

    void SetSprite(std::string name) { spriteName = std::move(name); }
    // The atlas entry drawn (nullptr when the name is not in the atlas).
    const UIAtlasSprite* sprite() const;
    // Makes the widget the sprite's pixel size.
    void MakePixelPerfect();

    void Fill(UIDrawContext& ctx) override;

private:
    void Resolve() const;
    // Nine-part drawing of `r`, keeping only what lies inside `keep`.
    void FillSliced(UIDrawContext& ctx, Rect r, Rect keep);
    mutable const UIAtlas* resolvedAtlas_ = nullptr;
    mutable const UIAtlasSprite* resolved_ = nullptr;
    mutable std::string resolvedAtlasName_, resolvedName_;
    mutable bool resolvedOnce_ = false;
};

}  // namespace engine
