#pragma once
#include <string>

#include "engine/ui/UIFont.h"
#include "engine/ui/UIWidget.h"

namespace engine {

// What a label does when its text does not fit the widget.
enum class UILabelOverflow : uint8_t {
    ShrinkContent,  // wraps at the widget's width and shrinks until it fits its height
    ClampContent,   // wraps at the widget's width, may run past its height
    ResizeFreely,   // one line per "\n"; the widget takes the text's size
    ResizeHeight,   // wraps at the widget's width; the widget takes the text's height
};

// Text in the game's rounded bold font, sharp at every size, with an optional outline
// and drop shadow. The text is laid out again only when the text or a setting that
// changes it does, so a label that stays the same costs nothing but its quads.
class UILabel : public UIWidget {
public:
    std::string text;
    std::string font;     // empty: the UI's default font
    float fontSize = 40;  // units
    TextAlignment alignment = TextAlignment::Center;
    TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
    UILabelOverflow overflow = UILabelOverflow::ShrinkContent;
    // 1: one line that shrinks to fit the width (titles, numbers); 0: as many as needed.
    int maxLines = 0;
    float spacingX = 0, spacingY = 0;
    // Outline reach in units (0: none) and its colour.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};
    // Drop shadow offset in units ((0, 0): none), colour and blur (0..1).
    Vec2 shadowOffset{0, 0};
    Color shadowColor{0, 0, 0, 0.5f};
    float shadowSoftness = 0.1f;

    void SetText(std::string_view value);
    const std::string& GetText() const { return text; }

    // The laid-out text (lays out first when something changed).
    const TextLayout& layout() const;
    // Size of the text block in units.
    Vec2 textSize() const { return layout().size; }
    Vec2 ContentSize() const override { return textSize(); }
    UIFont* ResolvedFont() const;

    void Fill(UIDrawContext& ctx) override;

private:
    void Relayout() const;
    mutable TextLayout layout_;
    mutable std::string laidText_;
    mutable const UIFont* laidFont_ = nullptr;
    mutable float laidFontSize_ = -1, laidWidth_ = -1, laidHeight_ = -1, laidSpacingX_ = 0,
                  laidSpacingY_ = 0;
    mutable TextAlignment laidAlignment_ = TextAlignment::Left;
    mutable UILabelOverflow laidOverflow_ = UILabelOverflow::ShrinkContent;
    mutable int laidMaxLines_ = 0;
    mutable float laidWrap_ = 0;  // the width lines were wrapped at (0: not wrapped)
    mutable bool laid_ = false;
};

}  // namespace engine
