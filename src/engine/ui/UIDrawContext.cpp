/*
 * Turns a widget's local rectangles into screen-pixel quads for the sprite batch. Begin copies the
 * widget's placement, clip and alpha, and both Quad forms use that copy, so it has to be called
 * for each widget before its quads. A turned widget sends four mapped corners and is clipped all
 * or nothing, while an upright one is cut exactly, with its texture coordinates cut in the same
 * proportion. Alpha is applied last, and quads that would show nothing are not sent.
 */
#include "engine/ui/UIDrawContext.h"

#include <algorithm>

#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

namespace engine {

void UIDrawContext::Begin(const UIWidget& widget) {
    scale_ = widget.worldScale();
    origin_ = widget.origin_;
    m_ = widget.worldMatrix_;
    turned_ = widget.turned_;
    clipped_ = widget.clipped_;
    clip_ = widget.clipRect_;
    alpha_ = widget.finalAlpha();
    // Without a root one unit counts as one pixel.
    ppu_ = widget.root() ? widget.root()->pixelsPerUnit() : 1;
}

void UIDrawContext::Quad(Rect local, Rect uv, const Texture* texture, Color color) {
    OverlayQuad q;
    q.texture = texture;
    q.color = color;
    Quad(local, uv, q);
}

void UIDrawContext::Quad(Rect local, Rect uv, const OverlayQuad& style) {
    if (local.width == 0 || local.height == 0) return;
    if (turned_) {
        // Corners through the full map; a clip can only drop the quad as a whole.
        OverlayQuad q = style;
        const Vec2 corners[4] = {{local.x, local.y},
                                 {local.x + local.width, local.y},
                                 {local.x + local.width, local.y + local.height},
                                 {local.x, local.y + local.height}};
        Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
        for (int k = 0; k < 4; ++k) {
            Vec2 p = origin_ + m_ * corners[k];
            // The bounds of the mapped corners serve the clip test and the quad's rect.
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            q.corners[k] = centre_ + p * ppu_;
        }
        if (clipped_ && (hi.x <= clip_.x || lo.x >= clip_.x + clip_.width || hi.y <= clip_.y ||
                         lo.y >= clip_.y + clip_.height))
            return;
        q.hasCorners = true;
        q.rect = {centre_.x + lo.x * ppu_, centre_.y + lo.y * ppu_, (hi.x - lo.x) * ppu_,
                  (hi.y - lo.y) * ppu_};
        q.uv = uv;
        q.color.a *= alpha_;
        q.outlineColor.a *= alpha_;
        // Outside plain images, a clear fill may still have a visible outline.
        if (q.color.a <= 0 && (q.shade == OverlayShade::Image || q.outlineColor.a <= 0)) return;
        batch_.DrawQuad(q);
        return;
    }
    // Local units to root units; a negative scale mirrors the quad and its uvs.
    float x0 = origin_.x + local.x * scale_.x, x1 = origin_.x + (local.x + local.width) * scale_.x;
    float y0 = origin_.y + local.y * scale_.y, y1 = origin_.y + (local.y + local.height) * scale_.y;
    float u0 = uv.x, u1 = uv.x + uv.width;
    // v grows down the image while y grows up the screen: the bottom edge takes the
    // larger v.
    float vb = uv.y + uv.height, vt = uv.y;
    if (x1 < x0) {
        // Swapping u together with x keeps the width positive and shows the picture mirrored.
        std::swap(x0, x1);
        std::swap(u0, u1);
    }
    if (y1 < y0) {
        std::swap(y0, y1);
        std::swap(vb, vt);
    }
    if (clipped_) {
        float cx0 = clip_.x, cx1 = clip_.x + clip_.width, cy0 = clip_.y,
              cy1 = clip_.y + clip_.height;
        if (x1 <= cx0 || x0 >= cx1 || y1 <= cy0 || y0 >= cy1) return;
        float w = x1 - x0, h = y1 - y0;
        // Taken before any cut, so both sides are measured against the full quad.
        float du = u1 - u0, dv = vt - vb;
        if (x0 < cx0) {
            // With x from 0 to 100, u from 0 to 1 and a clip starting at 25, u0 becomes 0.25.
            u0 += du * (cx0 - x0) / w;
            x0 = cx0;
        }
        if (x1 > cx1) {
            u1 -= du * (x1 - cx1) / w;
            x1 = cx1;
        }
        if (y0 < cy0) {
            vb += dv * (cy0 - y0) / h;
            y0 = cy0;
        }
        if (y1 > cy1) {
            vt -= dv * (y1 - cy1) / h;
            y1 = cy1;
        }
    }
    OverlayQuad q = style;
    q.rect = {centre_.x + x0 * ppu_, centre_.y + y0 * ppu_, (x1 - x0) * ppu_, (y1 - y0) * ppu_};
    // The uv rectangle starts at the top edge's v; a mirror flips the sign of its extent.
    q.uv = {u0, vt, u1 - u0, vb - vt};
    q.color.a *= alpha_;
    q.outlineColor.a *= alpha_;
    if (q.color.a <= 0 && (q.shade == OverlayShade::Image || q.outlineColor.a <= 0)) return;
    batch_.DrawQuad(q);
}

}  // namespace engine
