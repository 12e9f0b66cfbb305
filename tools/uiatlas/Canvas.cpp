/*
 * Paints anti-aliased shapes into a float RGBA pixel buffer. A shape is a function giving the
 * signed distance at a point and a paint is a function giving its colour; Fill samples both at
 * each pixel, turns distance into coverage and hands the result to Over, which blends it with what
 * is there. Stroke reuses Fill with a changed distance, and Blit feeds Over from a ready mask
 * instead.
 */
#include "Canvas.h"

namespace uiatlas {

Rgba ParseColor(const std::string& hex) {
    auto byte = [&](size_t i) {
        return static_cast<float>(std::stoi(hex.substr(i, 2), nullptr, 16)) / 255.0f;
    };
    // A string of the wrong length gives opaque magenta, which is easy to spot; digits that are
    // not hex make stoi throw.
    if (hex.size() != 7 && hex.size() != 9) return {1, 0, 1, 1};
    Rgba c{byte(1), byte(3), byte(5), 1};
    if (hex.size() == 9) c.a = byte(7);
    return c;
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Rgba Shade(Rgba c, float k) {
    if (k <= 1) return {c.r * k, c.g * k, c.b * k, c.a};
    // Above 1 the excess is the share of white: 1.22 mixes in 22 percent, and 2 or more is pure
    // white.
    float t = std::min(1.0f, k - 1);
    return Mix(c, {1, 1, 1, c.a}, t);
}

Rgba WithAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}

float RoundRect(P p, float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
    // A radius larger than half the smaller side is cut down to it, giving a capsule or a circle.
    radius = std::min({radius, hx, hy});
    float qx = std::abs(p.x - cx) - hx + radius, qy = std::abs(p.y - cy) - hy + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(P p, float cx, float cy, float r) {
    return std::hypot(p.x - cx, p.y - cy) - r;
}

float Segment(P p, P a, P b, float radius) {
    float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    float len2 = bx * bx + by * by;
    // When both ends coincide the capsule becomes a circle around a, and the division by zero is
    // avoided.
    float h = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(px - bx * h, py - by * h) - radius;
}

// Keeps the smallest squared distance to an edge and flips the sign at each edge crossed. Needs at
// least one point, and neighbouring points must differ because the edge length is a divisor.
float Polygon(P p, const std::vector<P>& v) {
    size_t n = v.size();
    float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = p.x - v[i].x, wy = p.y - v[i].y;
        float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<P> StarPoints(float cx, float cy, float outer, float inner, int tips, float turn) {
    std::vector<P> pts;
    for (int i = 0; i < tips * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        float a =
            -1.5707963f + turn + static_cast<float>(i) * 3.14159265f / static_cast<float>(tips);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

void Canvas::Over(int x, int y, Rgba c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    Rgba& d = at(x, y);
    // Colours are stored without alpha multiplied in, hence the division by outA. Over an empty
    // pixel the source colour survives unchanged, with only alpha reduced.
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float blur) {
    // The ramp is centred on the edge: with no blur, distance -0.5 gives full coverage, 0 gives
    // half and 0.5 gives none.
    const float soft = 0.5f + blur;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            P p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float d = shape(p);
            if (d > soft) continue;
            float coverage = std::clamp((soft - d) / (2 * soft), 0.0f, 1.0f);
            Over(x, y, paint(p), coverage);
        }
}

void Canvas::Stroke(const Shape& shape, Rgba color, float width) {
    // The absolute distance makes a band around the edge, half of the width inside and half
    // outside.
    Fill([&](P p) { return std::abs(shape(p)) - width * 0.5f; }, color);
}

void Canvas::Blit(const std::vector<float>& mask, int mw, int mh, int ox, int oy,
                  const Paint& paint) {
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            int tx = ox + x, ty = oy + y;
            // Over does no bounds check, so parts of the mask off the canvas are dropped here.
            if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
            float m = mask[static_cast<size_t>(y * mw + x)];
            if (m > 0)
                Over(tx, ty, paint({static_cast<float>(tx) + 0.5f, static_cast<float>(ty) + 0.5f}),
                     m);
        }
}

Paint Vertical(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](P p) { return Mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

}  // namespace uiatlas
