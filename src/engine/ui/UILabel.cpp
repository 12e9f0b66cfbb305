/*
 * Turns a label's text and settings into glyph quads. Fill, layout() and textSize() go through
 * Relayout, which compares the current inputs with the laid* copies of the last run and calls the
 * font only when one differs. Fill then resizes the widget if the overflow mode asks for it,
 * places the cached block inside the box and emits a quad per glyph, with shadows first.
 */
#include "engine/ui/UILabel.h"

#include <algorithm>

#include "engine/ui/UIDrawContext.h"
#include "engine/ui/UIService.h"

namespace engine {

void UILabel::SetText(std::string_view value) {
    if (text != value) text.assign(value);
}

UIFont* UILabel::ResolvedFont() const {
    UIService* ui = UIService::Current();
    if (!ui) return nullptr;
    return font.empty() ? ui->DefaultFont() : ui->FindFont(font);
}

const TextLayout& UILabel::layout() const {
    Relayout();
    return layout_;
}

void UILabel::Relayout() const {
    const UIFont* f = ResolvedFont();
    const bool resizes = overflow == UILabelOverflow::ResizeFreely;
    // The two resizing modes leave out of the key whichever dimension Fill sets from the text:
    // both for ResizeFreely, the height for ResizeHeight. Otherwise each resize would trigger
    // another layout.
    const float w = resizes ? 0 : width();
    const float h = overflow == UILabelOverflow::ShrinkContent ? height() : 0;
    if (laid_ && f == laidFont_ && laidText_ == text && laidFontSize_ == fontSize &&
        laidWidth_ == w && laidHeight_ == h && laidSpacingX_ == spacingX &&
        laidSpacingY_ == spacingY && laidAlignment_ == alignment && laidOverflow_ == overflow &&
        laidMaxLines_ == maxLines)
        return;
    laid_ = true;
    laidFont_ = f;
    laidText_ = text;
    laidFontSize_ = fontSize;
    laidWidth_ = w;
    laidHeight_ = h;
    laidSpacingX_ = spacingX;
    laidSpacingY_ = spacingY;
    laidAlignment_ = alignment;
    laidOverflow_ = overflow;
    laidMaxLines_ = maxLines;
    // Cleared before the early return below, so a label without a font keeps no stale wrap width.
    laidWrap_ = 0;
    if (!f) {
        layout_.glyphs.clear();
        layout_.size = {0, 0};
        layout_.lines = 0;
        return;
    }
    TextSettings s;
    s.fontSize = fontSize;
    s.spacingX = spacingX;
    s.spacingY = spacingY;
    s.alignment = alignment;
    const bool oneLine = maxLines == 1;
    // TextSettings reads 0 as "no limit", so a collapsed widget still passes at least 1 here and
    // in the shrink limits below.
    if (!resizes && !oneLine) s.maxWidth = std::max(1.0f, w);
    laidWrap_ = s.maxWidth;
    if (overflow == UILabelOverflow::ShrinkContent) {
        s.shrinkToHeight = std::max(1.0f, h);
        if (oneLine) s.shrinkToWidth = std::max(1.0f, w);
    }
    f->Layout(text, s, layout_);
}

void UILabel::Fill(UIDrawContext& ctx) {
    Relayout();
    const UIFont* f = laidFont_;
    if (!f || layout_.glyphs.empty()) return;
    // Size the widget to the text where the overflow says so (takes effect on the next
    // layout pass, like any size change).
    if (overflow == UILabelOverflow::ResizeFreely && actualSize() != layout_.size) {
        SetSize(layout_.size);
    } else if (overflow == UILabelOverflow::ResizeHeight && height() != layout_.size.y) {
        SetHeight(layout_.size.y);
    }
    Rect box = localRect();
    // The block's top-left corner inside the widget: wrapped text was aligned in the
    // wrap width already; a single line is aligned in the box here.
    const float blockWidth = laidWrap_ > 0 ? laidWrap_ : layout_.size.x;
    const float k = alignment == TextAlignment::Left     ? 0.0f
                    : alignment == TextAlignment::Center ? 0.5f
                                                         : 1.0f;
    // With a box 200 wide, a block 120 wide and centre alignment, x starts 40 in from the left
    // edge. For wrapped text the block is the wrap width, so the slack is normally 0 and the
    // alignment isn't applied twice.
    float x = box.x + (box.width - blockWidth) * k;
    float y = box.y + box.height;
    if (verticalAlignment == TextVerticalAlignment::Middle)
        y = box.y + (box.height + layout_.size.y) * 0.5f;
    else if (verticalAlignment == TextVerticalAlignment::Bottom)
        y = box.y + layout_.size.y;
    const Texture* atlas = f->atlas();
    // Distance units per text unit: the atlas holds `spread` pixels of distance on each
    // side of the edge, across 0.5 of the value.
    const float size = fontSize * layout_.scale;
    // At size 64 and scale 1 this is 64 / 64 * 0.5 / 10 = 0.05 per unit, so a 4 unit outline
    // becomes 0.2. The 0.45 cap, reached at 9 units here, stays inside the 0.5 the field can hold.
    const float perUnit = f->atlasPixelsPerEm() / std::max(0.01f, size) * 0.5f / f->spread();
    OverlayQuad style;
    style.texture = atlas;
    style.shade = OverlayShade::DistanceField;
    if (shadowOffset != Vec2(0, 0) && shadowColor.a > 0) {
        style.color = shadowColor;
        style.outlineColor = shadowColor;
        // The shadow takes the outline's reach too, so its shape matches the outlined letters.
        style.outline = std::min(0.45f, outlineWidth * perUnit);
        style.softness = std::clamp(shadowSoftness, 0.0f, 1.0f) * 0.25f;
        // A separate pass ahead of the letters, so no glyph's shadow is submitted after a
        // neighbouring letter.
        for (const PlacedGlyph& g : layout_.glyphs)
            ctx.Quad({x + g.rect.x + shadowOffset.x, y + g.rect.y + shadowOffset.y, g.rect.width,
                      g.rect.height},
                     g.uv, style);
    }
    style.color = color;
    style.outlineColor = outlineWidth > 0 ? outlineColor : color;
    style.outline = outlineWidth > 0 ? std::min(0.45f, outlineWidth * perUnit) : 0;
    style.softness = 0;
    for (const PlacedGlyph& g : layout_.glyphs)
        ctx.Quad({x + g.rect.x, y + g.rect.y, g.rect.width, g.rect.height}, g.uv, style);
}

}  // namespace engine
