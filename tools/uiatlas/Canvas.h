#pragma once
// A small painter for the UI atlas: shapes given as signed distances (pixels, negative
// inside), filled with anti-aliased edges and composited over what is there.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace uiatlas {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
Rgba ParseColor(const std::string& hex);  // "#rrggbb" or "#rrggbbaa"
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Shade(Rgba c, float k);  // k < 1 darker, > 1 lighter (towards white)
Rgba WithAlpha(Rgba c, float a);

struct P {
    float x, y;
};

// Distance functions (IQ's formulas), y down.
float RoundRect(P p, float x0, float y0, float x1, float y1, float radius);
float Circle(P p, float cx, float cy, float r);
float Segment(P p, P a, P b, float radius);  // a capsule
float Polygon(P p, const std::vector<P>& points);
std::vector<P> StarPoints(float cx, float cy, float outer, float inner, int tips, float turn = 0);

using Shape = std::function<float(P)>;
using Paint = std::function<Rgba(P)>;

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // Fills where the shape is inside; `blur` widens the soft edge (pixels).
    void Fill(const Shape& shape, const Paint& paint, float blur = 0);
    void Fill(const Shape& shape, Rgba color, float blur = 0) {
        Fill(
            shape, [color](P) { return color; }, blur);
    }
    // An outline `width` pixels wide centred outside the shape's edge.
    void Stroke(const Shape& shape, Rgba color, float width);
    // Copies a coverage mask (0..1) in as `color` at (x, y).
    void Blit(const std::vector<float>& mask, int mw, int mh, int x, int y, const Paint& paint);
    const std::vector<Rgba>& pixels() const { return px_; }
    Rgba& at(int x, int y) { return px_[static_cast<size_t>(y * w_ + x)]; }

private:
    void Over(int x, int y, Rgba c, float coverage);
    int w_, h_;
    std::vector<Rgba> px_;
};

// Vertical gradient between two colours over y0..y1.
Paint Vertical(Rgba top, Rgba bottom, float y0, float y1);

}  // namespace uiatlas
