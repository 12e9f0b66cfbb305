/*
 * Turns an atlas entry and the widget's rectangle into textured quads. Fill first calls Resolve,
 * which caches the atlas and entry for the current pair of names, then draws by type: one quad, a
 * cut quad, a nine-part grid or rows of tiles. FillSliced serves both sliced sprites and filled
 * ones with borders; it uses the resolved pointers without checking them, so it may run only after
 * Fill has found them non-null. Positions have y up while v grows down the image, which is why
 * bottom edges pair with the larger v.
 */
#include "engine/ui/UISprite.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIDrawContext.h"
#include "engine/ui/UIService.h"

namespace engine {

// Fill and sprite() both come through here, so the lookup is repeated only when either name
// changes; a name the atlas lacks is remembered too.
void UISprite::Resolve() const {
    if (resolvedOnce_ && resolvedName_ == spriteName && resolvedAtlasName_ == atlas) return;
    resolvedOnce_ = true;
    resolvedName_ = spriteName;
    resolvedAtlasName_ = atlas;
    // Cleared before the early returns below, so a changed name can't go on drawing the old
    // picture.
    resolvedAtlas_ = nullptr;
    resolved_ = nullptr;
    UIService* ui = UIService::Current();
    if (!ui || spriteName.empty()) return;
    resolvedAtlas_ = ui->FindAtlas(atlas);
    if (!resolvedAtlas_) return;
    resolved_ = resolvedAtlas_->Find(spriteName);
    if (!resolved_)
        Debug::LogWarningOnce("UISprite " + atlas + "/" + spriteName,
                              "UISprite: the atlas " + atlas + " has no sprite " + spriteName);
}

const UIAtlasSprite* UISprite::sprite() const {
    Resolve();
    return resolved_;
}

// SetSize takes the size after anchoring, so a stretched widget also ends up at the sprite's
// pixels; when no sprite is found the size stays as it was.
void UISprite::MakePixelPerfect() {
    if (const UIAtlasSprite* s = sprite())
        SetSize({static_cast<float>(s->width), static_cast<float>(s->height)});
}

void UISprite::FillSliced(UIDrawContext& ctx, Rect r, Rect keep) {
    const Texture* tex = resolvedAtlas_->texture();
    const Rect uv = resolved_->uv;
    const float aw = static_cast<float>(resolvedAtlas_->width());
    const float ah = static_cast<float>(resolvedAtlas_->height());
    // Only the drawn borders scale. The uv cuts below use the unscaled pixel borders, so a corner
    // shows its whole picture at whatever size it is drawn.
    float l = static_cast<float>(resolved_->borderLeft) * borderScale;
    float rt = static_cast<float>(resolved_->borderRight) * borderScale;
    float b = static_cast<float>(resolved_->borderBottom) * borderScale;
    float t = static_cast<float>(resolved_->borderTop) * borderScale;
    // A widget smaller than its borders squeezes them evenly.
    if (l + rt > r.width && l + rt > 0) {
        // Borders of 20 and 20 in a width of 30 give k = 0.75: each becomes 15, and the middle
        // column, left with no width, is skipped in the loop.
        float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    const float us[4] = {uv.x, uv.x + static_cast<float>(resolved_->borderLeft) / aw,
                         uv.x + uv.width - static_cast<float>(resolved_->borderRight) / aw,
                         uv.x + uv.width};
    // v of the bottom edge is the largest.
    const float vs[4] = {uv.y + uv.height,
                         uv.y + uv.height - static_cast<float>(resolved_->borderBottom) / ah,
                         uv.y + static_cast<float>(resolved_->borderTop) / ah, uv.y};
    const float kx0 = keep.x, kx1 = keep.x + keep.width, ky0 = keep.y, ky1 = keep.y + keep.height;
    for (int iy = 0; iy < 3; ++iy)
        for (int ix = 0; ix < 3; ++ix) {
            float x0 = xs[ix], x1 = xs[ix + 1], y0 = ys[iy], y1 = ys[iy + 1];
            float u0 = us[ix], u1 = us[ix + 1], vb = vs[iy], vt = vs[iy + 1];
            if (x1 <= x0 || y1 <= y0) continue;
            // Cut the cell to the part kept (fills), moving its uvs alike.
            if (x1 <= kx0 || x0 >= kx1 || y1 <= ky0 || y0 >= ky1) continue;
            if (x0 < kx0) {
                // A cell from x 0 to 40 cut at 10 moves u0 a quarter of the way to u1. The uv must
                // change before x0, as the ratio needs the old edge.
                u0 += (u1 - u0) * (kx0 - x0) / (x1 - x0);
                x0 = kx0;
            }
            if (x1 > kx1) {
                u1 -= (u1 - u0) * (x1 - kx1) / (x1 - x0);
                x1 = kx1;
            }
            if (y0 < ky0) {
                vb += (vt - vb) * (ky0 - y0) / (y1 - y0);
                y0 = ky0;
            }
            if (y1 > ky1) {
                vt -= (vt - vb) * (y1 - ky1) / (y1 - y0);
                y1 = ky1;
            }
            ctx.Quad({x0, y0, x1 - x0, y1 - y0}, {u0, vt, u1 - u0, vb - vt}, tex, color);
        }
}

void UISprite::Fill(UIDrawContext& ctx) {
    Resolve();
    Rect r = localRect();
    if (spriteName.empty()) {
        ctx.Quad(r, {0, 0, 1, 1}, nullptr, color);
        return;
    }
    if (!resolved_ || !resolvedAtlas_) return;
    const Texture* tex = resolvedAtlas_->texture();
    const Rect uv = resolved_->uv;
    switch (type) {
        case UISpriteType::Simple:
            ctx.Quad(r, uv, tex, color);
            break;
        case UISpriteType::Filled: {
            float f = std::clamp(fillAmount, 0.0f, 1.0f);
            if (f <= 0) return;
            Rect part = r, partUv = uv;
            const bool hasBorder = resolved_->borderLeft || resolved_->borderRight ||
                                   resolved_->borderTop || resolved_->borderBottom;
            if (fillDirection == UIFillDirection::Horizontal) {
                // A width of 200 at 0.25 gives 50; inverted, it starts 150 further right and shows
                // the last quarter of the picture.
                part.width = r.width * f;
                partUv.width = uv.width * f;
                if (invertFill) {
                    part.x = r.x + r.width - part.width;
                    partUv.x = uv.x + uv.width - partUv.width;
                }
            } else {
                part.height = r.height * f;
                partUv.height = uv.height * f;
                // v runs down the image: the bottom part of the picture has the larger v.
                partUv.y = uv.y + uv.height - partUv.height;
                if (invertFill) {
                    part.y = r.y + r.height - part.height;
                    partUv.y = uv.y;
                }
            }
            // A bar with rounded ends keeps its ends: drawn sliced, cut at the fill.
            if (hasBorder)
                FillSliced(ctx, r, part);
            else
                ctx.Quad(part, partUv, tex, color);
            break;
        }
        case UISpriteType::Sliced:
            FillSliced(ctx, r, r);
            break;
        case UISpriteType::Tiled: {
            // At least 1, since a zero step would never end the loops below.
            float tw = static_cast<float>(std::max(1, resolved_->width));
            float th = static_cast<float>(std::max(1, resolved_->height));
            // The 0.01 margin stops rounding from adding a sliver of a tile at the far edge.
            for (float y = r.y; y < r.y + r.height - 0.01f; y += th)
                for (float x = r.x; x < r.x + r.width - 0.01f; x += tw) {
                    // Tiles 64 wide over a width of 150 come out as 64, 64 and 22, the last
                    // showing 22/64 of the picture's width.
                    float w = std::min(tw, r.x + r.width - x), h = std::min(th, r.y + r.height - y);
                    // The tile's bottom-left part of the picture.
                    Rect cellUv{uv.x, uv.y + uv.height * (1 - h / th), uv.width * (w / tw),
                                uv.height * (h / th)};
                    ctx.Quad({x, y, w, h}, cellUv, tex, color);
                }
            break;
        }
    }
}

}  // namespace engine
