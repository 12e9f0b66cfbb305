#include "engine/ui/UISprite.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIDrawContext.h"
#include "engine/ui/UIService.h"

namespace engine {

void UISprite::Resolve() const {
    if (resolvedOnce_ && resolvedName_ == spriteName && resolvedAtlasName_ == atlas) return;
    resolvedOnce_ = true;
    resolvedName_ = spriteName;
    resolvedAtlasName_ = atlas;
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

void UISprite::MakePixelPerfect() {
    if (const UIAtlasSprite* s = sprite())
        SetSize({static_cast<float>(s->width), static_cast<float>(s->height)});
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
            if (fillDirection == UIFillDirection::Horizontal) {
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
            ctx.Quad(part, partUv, tex, color);
            break;
        }
        case UISpriteType::Sliced: {
            const float aw = static_cast<float>(resolvedAtlas_->width());
            const float ah = static_cast<float>(resolvedAtlas_->height());
            float l = static_cast<float>(resolved_->borderLeft) * borderScale;
            float rt = static_cast<float>(resolved_->borderRight) * borderScale;
            float b = static_cast<float>(resolved_->borderBottom) * borderScale;
            float t = static_cast<float>(resolved_->borderTop) * borderScale;
            // A widget smaller than its borders squeezes them evenly.
            if (l + rt > r.width && l + rt > 0) {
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
            const float vs[4] = {
                uv.y + uv.height,
                uv.y + uv.height - static_cast<float>(resolved_->borderBottom) / ah,
                uv.y + static_cast<float>(resolved_->borderTop) / ah, uv.y};
            for (int iy = 0; iy < 3; ++iy)
                for (int ix = 0; ix < 3; ++ix) {
                    Rect cell{xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
                    Rect cellUv{us[ix], vs[iy + 1], us[ix + 1] - us[ix], vs[iy] - vs[iy + 1]};
                    ctx.Quad(cell, cellUv, tex, color);
                }
            break;
        }
        case UISpriteType::Tiled: {
            float tw = static_cast<float>(std::max(1, resolved_->width));
            float th = static_cast<float>(std::max(1, resolved_->height));
            for (float y = r.y; y < r.y + r.height - 0.01f; y += th)
                for (float x = r.x; x < r.x + r.width - 0.01f; x += tw) {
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
