/*
 * Turns a JSON description into one atlas image and a JSON file that says where each sprite lies.
 * Build reads the description, calls PaintSprite for each entry, gives the results to Pack and
 * writes both outputs. PaintSprite makes an empty canvas of the requested size and picks a painter
 * by kind; the painters layer their fills and strokes from back to front, so the order of calls
 * decides what covers what. Painters for stretchable sprites also set the border that Pack copies
 * into the description. Failures travel up as exceptions.
 */
#include "UiAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace uiatlas {

namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265f;

// These three combine signed distances, negative inside. The smaller of two distances is negative
// when the point is in either shape.
float Union(float a, float b) {
    return std::min(a, b);
}
// Negating b turns it inside out, so the larger value is negative only inside a and outside b.
float Cut(float a, float b) {
    return std::max(a, -b);
}
// The larger distance is negative only when the point is in both shapes. The painters also use
// this with a plain line such as p.y - limit, which keeps the part above that height.
float Both(float a, float b) {
    return std::max(a, b);
}

// The fallback applies when the key is absent; a string that is present still goes through
// ParseColor and its own handling of bad lengths.
Rgba ColorOf(const json& j, const char* key, const char* fallback) {
    return ParseColor(j.value(key, std::string(fallback)));
}

// The friendly button: a dark lip under a lighter face, a light top edge and a dark
// outline; the corners and lip stay unscaled when sliced.
void PaintButton(Painted& out, const json& j) {
    Canvas& c = out.canvas;
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    Rgba base = ColorOf(j, "color", "#5cd13f");
    // The default radius grows with the height up to 34, and the lip is never thinner than 6. A 96
    // pixel high button gets radius 34 (34.56 capped) and lip 9 (8.64 rounded).
    float r = j.value("radius", std::min(h * 0.36f, 34.0f));
    float lip = std::max(6.0f, std::round(h * 0.09f));
    // These insets leave room for what is drawn outside the body. The outline reaches 1.75 pixels
    // out plus half a pixel of soft edge, within the 3 at the sides; the shadow ends at h - 3 plus
    // 2.5 of softness, just inside the canvas.
    float top = 3, bottom = h - 7, left = 3, right = w - 3;
    auto body = [=](P p) { return RoundRect(p, left, top, right, bottom, r); };
    // Same as the body but shorter by the lip, so a strip of the darker body stays visible under
    // it.
    auto face = [=](P p) { return RoundRect(p, left, top, right, bottom - lip, r); };
    c.Fill([=](P p) { return RoundRect(p, left, top + 5, right, bottom + 4, r); },
           Rgba{0, 0, 0, 0.28f}, 2.0f);
    c.Fill(body, Shade(base, 0.62f));
    c.Fill(face, Vertical(Shade(base, 1.22f), base, top, bottom - lip));
    // The light top edge: a glossy band and a bright rim along the top.
    c.Fill(
        [=](P p) {
            return RoundRect(p, left + 7, top + 5, right - 7, top + (bottom - lip - top) * 0.42f,
                             r * 0.65f);
        },
        Rgba{1, 1, 1, 0.22f});
    c.Fill([=](P p) { return Both(std::abs(face(p) + 2.5f) - 1.2f, p.y - (top + r * 0.9f)); },
           Rgba{1, 1, 1, 0.55f});
    // Drawn last so that it covers the soft edges of both the body and the face.
    c.Stroke(body, Shade(base, 0.40f), 3.5f);
    // The border must hold the whole rounded corner, including the 3 pixel inset, because the
    // corners are not stretched. Entry 1 is the bottom one and adds the lip and the 7 pixel bottom
    // inset: at height 96 the others are 38 and it is 38 + 9 + 7 = 54.
    int rb = static_cast<int>(std::ceil(r)) + 4;
    out.border[0] = out.border[2] = rb;
    out.border[3] = rb;
    out.border[1] = rb + static_cast<int>(lip) + 7;
}

void PaintPanel(Painted& out, const json& j) {
    Canvas& c = out.canvas;
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    Rgba fill = ColorOf(j, "color", "#ffffff");
    Rgba edge = ColorOf(j, "edge", "#b9cde6");
    float r = j.value("radius", 26.0f);
    float edgeWidth = j.value("edgeWidth", 4.0f);
    auto shape = [=](P p) { return RoundRect(p, 3, 3, w - 3, h - 5, r); };
    // The shadow's alpha follows the fill's, so a half transparent panel does not get a full
    // strength shadow showing through it.
    c.Fill([=](P p) { return RoundRect(p, 3, 6, w - 3, h - 2, r); }, Rgba{0, 0, 0, 0.22f * fill.a},
           1.5f);
    c.Fill(shape, Vertical(Shade(fill, 1.06f), Shade(fill, 0.94f), 3, h - 5));
    // The band lies wholly inside the shape: with width 4 it covers distances -4 to 0, unlike
    // Stroke, which would spill outwards. Width 0 has to be skipped, since the soft edge of Fill
    // would still draw a faint line.
    if (edgeWidth > 0)
        c.Fill([=](P p) { return std::abs(shape(p) + edgeWidth * 0.5f) - edgeWidth * 0.5f; }, edge);
    // The same border on all four sides, enough for the corner radius plus the largest inset,
    // which is 5 at the bottom. The default radius of 26 gives 32.
    int b = static_cast<int>(std::ceil(r)) + 6;
    out.border[0] = out.border[1] = out.border[2] = out.border[3] = b;
}

void PaintBar(Painted& out, const json& j) {
    Canvas& c = out.canvas;
    float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    // One painter makes both halves of a progress bar: the translucent groove when back is set,
    // otherwise the glossy filling. Both use the same outline shape, so they line up when laid
    // over each other at the same size.
    bool back = j.value("back", false);
    Rgba base = ColorOf(j, "color", back ? "#1d2b4a99" : "#6be04a");
    // Half of the height left after the 1 pixel inset on each side, which makes the ends full half
    // circles.
    float r = h * 0.5f - 1;
    auto shape = [=](P p) { return RoundRect(p, 1, 1, w - 1, h - 1, r); };
    if (back) {
        c.Fill(shape, base);
        // A shadow inside the top edge, so the bar reads as a groove.
        c.Fill([=](P p) { return Both(std::abs(shape(p) + 2) - 1.5f, p.y - h * 0.5f); },
               Rgba{0, 0, 0, 0.25f});
        c.Stroke(shape, Rgba{1, 1, 1, 0.5f}, 2);
    } else {
        c.Fill(shape, Vertical(Shade(base, 1.3f), Shade(base, 0.85f), 1, h - 1));
        c.Fill([=](P p) { return RoundRect(p, r * 0.6f, 3, w - r * 0.6f, h * 0.42f, h * 0.2f); },
               Rgba{1, 1, 1, 0.38f});
        c.Stroke(shape, Shade(base, 0.55f), 2);
    }
    // Only the two side borders are set; top and bottom stay at the zero given by PaintSprite, as
    // the round ends take up the whole height. At height 32 the radius is 15 and the border 16.
    int b = static_cast<int>(std::ceil(r)) + 1;
    out.border[0] = out.border[2] = b;
}

void PaintCoin(Painted& out, const json&) {
    Canvas& c = out.canvas;
    // All positions come from the width, so the canvas is expected to be square. The 4 pixels
    // taken off the radius leave room for the outline.
    float s = static_cast<float>(c.width()), m = s * 0.5f, r = s * 0.5f - 4;
    c.Fill([=](P p) { return Circle(p, m, m + 3, r); }, Rgba{0, 0, 0, 0.25f}, 1.5f);
    c.Fill([=](P p) { return Circle(p, m, m, r); }, ParseColor("#c9780c"));
    // The bright face is 4 pixels smaller than the disc beneath and raised by 1.5, so the dark rim
    // shows 5.5 pixels at the bottom and 2.5 at the top, which gives the coin thickness.
    c.Fill([=](P p) { return Circle(p, m, m - 1.5f, r - 4); },
           Vertical(ParseColor("#fff08a"), ParseColor("#f5a81c"), m - r, m + r));
    c.Stroke([=](P p) { return Circle(p, m, m, r * 0.68f); }, ParseColor("#e39312"), 3);
    auto star = StarPoints(m, m + 1, r * 0.42f, r * 0.19f, 5);
    // Subtracting 1 grows the star by a pixel and adding 1 below shrinks it by one, which leaves a
    // dark outline of about 2 pixels around the bright star.
    c.Fill([=](P p) { return Polygon(p, star) - 1; }, ParseColor("#d98a10"));
    c.Fill([=](P p) { return Polygon(p, star) + 1; },
           Vertical(ParseColor("#fffbd0"), ParseColor("#ffd54a"), m - r * 0.4f, m + r * 0.4f));
    c.Fill([=](P p) { return Circle(p, m - r * 0.42f, m - r * 0.45f, r * 0.13f); },
           Rgba{1, 1, 1, 0.7f}, 1);
    c.Stroke([=](P p) { return Circle(p, m, m, r); }, ParseColor("#7d4a05"), 3);
}

void PaintDiamond(Painted& out, const json&) {
    Canvas& c = out.canvas;
    float s = static_cast<float>(c.width());
    // Turns fractions of the sprite's width into pixels, so the outline below can be written once
    // for every size.
    auto at = [s](float x, float y) { return P{x * s, y * s}; };
    // The facets share corner points with this outline. The lower left facet has no polygon of its
    // own: it is the part of the gem that the heart, right and band fills leave uncovered.
    std::vector<P> gem{at(0.24f, 0.16f), at(0.76f, 0.16f), at(0.95f, 0.38f), at(0.5f, 0.9f),
                       at(0.05f, 0.38f)};
    std::vector<P> band{at(0.24f, 0.16f), at(0.76f, 0.16f), at(0.95f, 0.38f), at(0.05f, 0.38f)};
    std::vector<P> crown{at(0.38f, 0.16f), at(0.62f, 0.16f), at(0.7f, 0.38f), at(0.3f, 0.38f)};
    std::vector<P> heart{at(0.3f, 0.38f), at(0.7f, 0.38f), at(0.5f, 0.9f)};
    std::vector<P> right{at(0.7f, 0.38f), at(0.95f, 0.38f), at(0.5f, 0.9f)};
    std::vector<P> shadow = gem;
    for (P& p : shadow) p.y += 3;
    c.Fill([=](P p) { return Polygon(p, shadow); }, Rgba{0, 0, 0, 0.25f}, 1.5f);
    c.Fill([=](P p) { return Polygon(p, gem); }, ParseColor("#27b4f0"));
    c.Fill([=](P p) { return Polygon(p, right); }, ParseColor("#168fd8"));
    c.Fill([=](P p) { return Polygon(p, heart); }, ParseColor("#5fe0ff"));
    // The band covers the whole upper part, and the crown is laid on its middle, which leaves the
    // two darker corners at the sides.
    c.Fill([=](P p) { return Polygon(p, band); }, ParseColor("#a6f4ff"));
    c.Fill([=](P p) { return Polygon(p, crown); }, ParseColor("#e4fdff"));
    auto spark = StarPoints(s * 0.3f, s * 0.28f, s * 0.09f, s * 0.025f, 4);
    c.Fill([=](P p) { return Polygon(p, spark); }, Rgba{1, 1, 1, 0.95f});
    // Comes last to hide the seams where the facets meet the outer edge.
    c.Stroke([=](P p) { return Polygon(p, gem); }, ParseColor("#0b4f8f"), 3.5f);
}

float KeyShape(P p, float s) {
    // A ring made from a circle's edge: with s = 100 its middle line has radius 17 and it is 15
    // thick, so it runs from 9.5 to 24.5. The shaft starts inside the ring and the teeth start on
    // the shaft, so the union has no gaps.
    float bow = std::abs(Circle(p, s * 0.32f, s * 0.32f, s * 0.17f)) - s * 0.075f;
    float shaft = Segment(p, {s * 0.44f, s * 0.44f}, {s * 0.86f, s * 0.86f}, s * 0.065f);
    float tooth1 = Segment(p, {s * 0.74f, s * 0.74f}, {s * 0.64f, s * 0.84f}, s * 0.055f);
    float tooth2 = Segment(p, {s * 0.86f, s * 0.86f}, {s * 0.77f, s * 0.95f}, s * 0.055f);
    return Union(Union(bow, shaft), Union(tooth1, tooth2));
}

void PaintKey(Painted& out, const json& j) {
    Canvas& c = out.canvas;
    // The lower tooth reaches 0.95 s plus its radius 0.055 s, slightly past s. Scaled by 0.94, it
    // ends near 94.5 on a 100 pixel canvas, which leaves room for the shadow and outline.
    float s = static_cast<float>(c.width()) * 0.94f;
    bool used = j.value("used", false);
    Rgba light = ParseColor(used ? "#d3dae6" : "#fff07a"),
         dark = ParseColor(used ? "#8591a5" : "#f2a316");
    Rgba line = ParseColor(used ? "#4b566a" : "#7d4a05");
    // Sampling the shape 3 pixels higher moves the drawn shadow 3 pixels down.
    c.Fill([=](P p) { return KeyShape({p.x, p.y - 3}, s); }, Rgba{0, 0, 0, 0.22f}, 1.5f);
    c.Fill([=](P p) { return KeyShape(p, s); }, Vertical(light, dark, 0, s));
    // A thin highlight along the middle of the ring. The diagonal limit x + y < 0.55 s keeps only
    // the upper left part, away from the shaft, since the ring's centre has x + y = 0.64 s.
    c.Fill(
        [=](P p) {
            return Both(std::abs(Circle(p, s * 0.32f, s * 0.32f, s * 0.17f)) - s * 0.025f,
                        p.x + p.y - s * 0.55f);
        },
        Rgba{1, 1, 1, 0.6f});
    c.Stroke([=](P p) { return KeyShape(p, s); }, line, 3);
}

void PaintLock(Painted& out, const json&) {
    Canvas& c = out.canvas;
    float s = static_cast<float>(c.width());
    // A ring cut off below 0.5 s, which leaves an arch. The body starts at 0.44 s and is painted
    // later, so it hides the cut ends and their outline.
    auto shackle = [=](P p) {
        return Both(std::abs(Circle(p, s * 0.5f, s * 0.4f, s * 0.2f)) - s * 0.07f, p.y - s * 0.5f);
    };
    auto body = [=](P p) {
        return RoundRect(p, s * 0.18f, s * 0.44f, s * 0.82f, s * 0.92f, s * 0.1f);
    };
    c.Fill(shackle, Vertical(ParseColor("#eef2f8"), ParseColor("#9aa6ba"), s * 0.15f, s * 0.5f));
    c.Stroke(shackle, ParseColor("#4b566a"), 3);
    c.Fill([=](P p) { return RoundRect(p, s * 0.18f, s * 0.47f, s * 0.82f, s * 0.95f, s * 0.1f); },
           Rgba{0, 0, 0, 0.22f}, 1.5f);
    c.Fill(body, Vertical(ParseColor("#ffe46a"), ParseColor("#f29b12"), s * 0.44f, s * 0.92f));
    // The keyhole is one shape, a circle joined to a narrow capsule that starts inside it, so no
    // seam shows between them.
    c.Fill(
        [=](P p) {
            return Union(Circle(p, s * 0.5f, s * 0.63f, s * 0.07f),
                         Segment(p, {s * 0.5f, s * 0.65f}, {s * 0.5f, s * 0.79f}, s * 0.035f));
        },
        ParseColor("#7d4a05"));
    c.Stroke(body, ParseColor("#7d4a05"), 3);
}

// Round sound buttons: a speaker with waves, or crossed out when off.
void PaintSound(Painted& out, const json& j) {
    Canvas& c = out.canvas;
    float s = static_cast<float>(c.width()), m = s * 0.5f;
    bool on = j.value("on", true);
    Rgba base = ParseColor(on ? "#3ea2ff" : "#9aa6ba");
    // On a 100 pixel button the radius is 46 and the lip 7. Raising the face by half the lip and
    // shrinking it by the same amount makes it touch the disc at the top (y = 4) and stop 7 pixels
    // short at the bottom (89 against 96).
    float r = s * 0.5f - 4, lip = std::max(5.0f, s * 0.07f);
    c.Fill([=](P p) { return Circle(p, m, m + 3, r); }, Rgba{0, 0, 0, 0.28f}, 2);
    c.Fill([=](P p) { return Circle(p, m, m, r); }, Shade(base, 0.62f));
    c.Fill([=](P p) { return Circle(p, m, m - lip * 0.5f, r - lip * 0.5f); },
           Vertical(Shade(base, 1.22f), base, m - r, m + r));
    c.Fill(
        [=](P p) {
            return Both(std::abs(Circle(p, m, m - lip * 0.5f, r - lip * 0.5f) + 2.5f) - 1.2f,
                        p.y - m * 0.6f);
        },
        Rgba{1, 1, 1, 0.55f});
    c.Stroke([=](P p) { return Circle(p, m, m, r); }, Shade(base, 0.4f), 3.5f);
    auto at = [s](float x, float y) { return P{x * s, y * s}; };
    // Slightly above the middle, to centre the icon on the raised face rather than on the whole
    // disc.
    float cy = 0.47f;
    std::vector<P> speaker{at(0.24f, cy - 0.09f), at(0.36f, cy - 0.09f), at(0.5f, cy - 0.21f),
                           at(0.5f, cy + 0.21f),  at(0.36f, cy + 0.09f), at(0.24f, cy + 0.09f)};
    // Evaluates the whole icon as one distance, so the dark rim and the white fill below are drawn
    // from the same shape and cannot drift apart.
    auto icon = [=](P p) {
        float d = Polygon(p, speaker) - s * 0.015f;
        if (on) {
            for (float rr : {0.12f, 0.22f}) {
                float arc = std::abs(Circle(p, s * 0.5f, s * cy, s * rr)) - s * 0.035f;
                // Keeps the part of each ring to the right of the speaker, where the vertical
                // offset is below 0.9 times the horizontal one: 10 pixels out, at most 9 up or
                // down, or about 42 degrees either way.
                arc = Both(arc, std::abs(p.y - s * cy) - (p.x - s * 0.5f) * 0.9f);
                d = Union(d, arc);
            }
        } else {
            d = Union(d, Segment(p, at(0.6f, cy - 0.11f), at(0.78f, cy + 0.11f), s * 0.04f));
            d = Union(d, Segment(p, at(0.78f, cy - 0.11f), at(0.6f, cy + 0.11f), s * 0.04f));
        }
        return d;
    };
    // The icon grown by 3 pixels goes first, so that a dark rim is left around the white one.
    c.Fill([=](P p) { return icon(p) - 3; }, Shade(base, 0.38f));
    c.Fill(icon, Rgba{1, 1, 1, 1});
}

// A white icon with a dark rim, tinted by the widget's colour when drawn.
void PaintIcon(Painted& out, const json& j) {
    Canvas& c = out.canvas;
    float s = static_cast<float>(c.width());
    std::string shape = j.value("shape", "play");
    float angle = j.value("rotate", 0.0f) * kPi / 180.0f;
    auto at = [s](float x, float y) { return P{x * s, y * s}; };
    // Rotates the sampled point backwards, which turns the shape forwards. As y points down, a
    // positive angle turns clockwise: the arrow points right at 0 and down at 90. Only the arrow
    // branch calls this, so rotate has no effect on the other icons.
    auto turn = [=](P p) {
        float dx = p.x - s * 0.5f, dy = p.y - s * 0.5f;
        float ca = std::cos(-angle), sa = std::sin(-angle);
        return P{s * 0.5f + dx * ca - dy * sa, s * 0.5f + dx * sa + dy * ca};
    };
    // Each branch below must assign this or throw, because calling an empty std::function throws.
    // The distance is in pixels and is drawn three times after the branches.
    Shape d;
    if (shape == "arrow") {
        std::vector<P> tri{at(0.32f, 0.2f), at(0.8f, 0.5f), at(0.32f, 0.8f)};
        // Subtracting a constant from a polygon's distance grows it and rounds its corners; the
        // other polygon icons use the same trick.
        d = [=](P p) { return Polygon(turn(p), tri) - s * 0.05f; };
    } else if (shape == "play") {
        std::vector<P> tri{at(0.34f, 0.22f), at(0.78f, 0.5f), at(0.34f, 0.78f)};
        d = [=](P p) { return Polygon(p, tri) - s * 0.04f; };
    } else if (shape == "pause") {
        d = [=](P p) {
            return Union(RoundRect(p, s * 0.27f, s * 0.22f, s * 0.43f, s * 0.78f, s * 0.05f),
                         RoundRect(p, s * 0.57f, s * 0.22f, s * 0.73f, s * 0.78f, s * 0.05f));
        };
    } else if (shape == "home") {
        std::vector<P> roof{at(0.5f, 0.16f), at(0.86f, 0.5f), at(0.14f, 0.5f)};
        d = [=](P p) {
            float house =
                Union(Polygon(p, roof) - s * 0.03f,
                      RoundRect(p, s * 0.25f, s * 0.42f, s * 0.75f, s * 0.84f, s * 0.04f));
            // The door reaches below the house, to 0.9 against 0.84, so the cut opens the bottom
            // edge instead of leaving a sill.
            return Cut(house, RoundRect(p, s * 0.43f, s * 0.6f, s * 0.57f, s * 0.9f, s * 0.03f));
        };
    } else if (shape == "restart") {
        std::vector<P> head{at(0.56f, 0.1f), at(0.78f, 0.26f), at(0.54f, 0.4f)};
        d = [=](P p) {
            float ring = std::abs(Circle(p, s * 0.5f, s * 0.54f, s * 0.27f)) - s * 0.075f;
            // Removes a wedge between straight up and up to the right from the ring; the arrow
            // head is then placed at that gap.
            ring = Cut(ring, Polygon(p, {at(0.5f, 0.54f), at(0.5f, 0.0f), at(0.75f, 0.0f)}));
            return Union(ring, Polygon(p, head) - s * 0.02f);
        };
    } else if (shape == "close") {
        d = [=](P p) {
            return Union(Segment(p, at(0.28f, 0.28f), at(0.72f, 0.72f), s * 0.09f),
                         Segment(p, at(0.72f, 0.28f), at(0.28f, 0.72f), s * 0.09f));
        };
    } else if (shape == "check") {
        d = [=](P p) {
            return Union(Segment(p, at(0.22f, 0.52f), at(0.42f, 0.72f), s * 0.09f),
                         Segment(p, at(0.42f, 0.72f), at(0.78f, 0.3f), s * 0.09f));
        };
    } else if (shape == "video") {
        std::vector<P> lens{at(0.62f, 0.5f), at(0.86f, 0.32f), at(0.86f, 0.68f)};
        d = [=](P p) {
            return Union(RoundRect(p, s * 0.12f, s * 0.3f, s * 0.64f, s * 0.7f, s * 0.08f),
                         Polygon(p, lens) - s * 0.02f);
        };
    } else if (shape == "gift") {
        d = [=](P p) {
            float box = Union(RoundRect(p, s * 0.18f, s * 0.42f, s * 0.82f, s * 0.86f, s * 0.04f),
                              RoundRect(p, s * 0.13f, s * 0.3f, s * 0.87f, s * 0.44f, s * 0.04f));
            float bows = Union(std::abs(Circle(p, s * 0.4f, s * 0.22f, s * 0.08f)) - s * 0.03f,
                               std::abs(Circle(p, s * 0.6f, s * 0.22f, s * 0.08f)) - s * 0.03f);
            // The ribbon is not painted but cut out of the box as a vertical strip. The bows are
            // added after the cut, so it does not touch them.
            return Union(Cut(box, RoundRect(p, s * 0.46f, s * 0.3f, s * 0.54f, s * 0.86f, 0)),
                         bows);
        };
    } else if (shape == "crown") {
        std::vector<P> crown{at(0.14f, 0.3f), at(0.34f, 0.5f), at(0.5f, 0.22f), at(0.66f, 0.5f),
                             at(0.86f, 0.3f), at(0.8f, 0.78f), at(0.2f, 0.78f)};
        d = [=](P p) { return Polygon(p, crown) - s * 0.03f; };
    } else if (shape == "hand") {
        // The finger, knuckles and thumb each overlap the palm, so their union reads as a single
        // outline with one rim around it.
        d = [=](P p) {
            float finger = Segment(p, at(0.42f, 0.18f), at(0.42f, 0.55f), s * 0.08f);
            float palm = RoundRect(p, s * 0.34f, s * 0.45f, s * 0.76f, s * 0.86f, s * 0.14f);
            float knuckles = Union(Segment(p, at(0.55f, 0.46f), at(0.55f, 0.6f), s * 0.07f),
                                   Segment(p, at(0.67f, 0.5f), at(0.67f, 0.62f), s * 0.065f));
            float thumb = Segment(p, at(0.36f, 0.62f), at(0.22f, 0.5f), s * 0.065f);
            return Union(Union(finger, palm), Union(knuckles, thumb));
        };
    } else if (shape == "shop") {
        d = [=](P p) {
            float bag = RoundRect(p, s * 0.2f, s * 0.36f, s * 0.8f, s * 0.86f, s * 0.07f);
            // Only the half of the ring above its centre is kept, and the bag's top edge at 0.36 s
            // hides the cut ends.
            float handle = Both(std::abs(Circle(p, s * 0.5f, s * 0.38f, s * 0.15f)) - s * 0.04f,
                                p.y - s * 0.38f);
            return Union(bag, handle);
        };
    } else if (shape == "map") {
        std::vector<P> map{at(0.12f, 0.24f), at(0.36f, 0.16f), at(0.64f, 0.26f), at(0.88f, 0.18f),
                           at(0.88f, 0.76f), at(0.64f, 0.84f), at(0.36f, 0.74f), at(0.12f, 0.82f)};
        d = [=](P p) {
            float folds = Union(Segment(p, at(0.36f, 0.2f), at(0.36f, 0.74f), s * 0.02f),
                                Segment(p, at(0.64f, 0.28f), at(0.64f, 0.82f), s * 0.02f));
            // The folds are removed as thin gaps, so they show what is drawn behind the icon.
            return Cut(Polygon(p, map) - s * 0.02f, folds);
        };
    } else if (shape == "star") {
        auto star = StarPoints(s * 0.5f, s * 0.54f, s * 0.42f, s * 0.19f, 5);
        d = [=](P p) { return Polygon(p, star) - s * 0.02f; };
    } else {
        throw std::runtime_error("unknown icon shape " + shape);
    }
    Rgba rim = ColorOf(j, "rim", "#1d3566");
    Rgba fill = ColorOf(j, "color", "#ffffff");
    // The shadow and rim are the same shape grown by 2.5 and 3.5 pixels. They must precede the
    // plain fill, which would otherwise be covered by them.
    c.Fill([=](P p) { return d({p.x, p.y - 3}) - 2.5f; }, Rgba{0, 0, 0, 0.25f}, 1.5f);
    c.Fill([=](P p) { return d(p) - 3.5f; }, rim);
    c.Fill(d, Vertical(fill, Shade(fill, 0.86f), 0, s));
}

void PaintStar(Painted& out, const json& j) {
    Canvas& c = out.canvas;
    float s = static_cast<float>(c.width());
    bool empty = j.value("empty", false);
    // Both states share this geometry and differ only in colours and the inner highlight, so an
    // empty star can be swapped for a full one without moving.
    auto star = StarPoints(s * 0.5f, s * 0.54f, s * 0.44f, s * 0.2f, 5);
    std::vector<P> shadow = star;
    for (P& p : shadow) p.y += 3;
    auto shape = [=](P p) { return Polygon(p, star) - s * 0.03f; };
    c.Fill([=](P p) { return Polygon(p, shadow) - s * 0.03f; }, Rgba{0, 0, 0, 0.25f}, 1.5f);
    c.Fill(shape, Vertical(ParseColor(empty ? "#c5cfdd" : "#fff27a"),
                           ParseColor(empty ? "#8e9bb0" : "#ffad0a"), s * 0.1f, s * 0.9f));
    if (!empty)
        c.Fill(
            [=](P p) { return Polygon(p, StarPoints(s * 0.5f, s * 0.5f, s * 0.22f, s * 0.1f, 5)); },
            Rgba{1, 1, 1, 0.35f});
    c.Stroke(shape, ParseColor(empty ? "#56627a" : "#a35a00"), 3);
}

void PaintDot(Painted& out, const json& j) {
    Canvas& c = out.canvas;
    float s = static_cast<float>(c.width()), m = s * 0.5f;
    bool on = j.value("on", true);
    if (on) {
        c.Fill([=](P p) { return Circle(p, m, m, m - 3); }, ParseColor("#ffffff"));
        c.Stroke([=](P p) { return Circle(p, m, m, m - 3); }, ParseColor("#2f63b0"), 3);
    } else {
        // The off dot is 2 pixels smaller in radius and half transparent, so it differs from the
        // on dot in size as well as in colour.
        c.Fill([=](P p) { return Circle(p, m, m, m - 5); }, Rgba{1, 1, 1, 0.45f});
        c.Stroke([=](P p) { return Circle(p, m, m, m - 5); }, Rgba{0.1f, 0.2f, 0.4f, 0.35f}, 2);
    }
}

void PaintWhite(Painted& out, const json&) {
    Canvas& c = out.canvas;
    // Writes the pixels directly because a filled shape would get soft edges, and this sprite has
    // to be solid up to its border.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) c.at(x, y) = {1, 1, 1, 1};
    // A third of the width on each side, rounded down, so the middle part stays at least a third
    // wide.
    int b = c.width() / 3;
    out.border[0] = out.border[1] = out.border[2] = out.border[3] = b;
}

// Word art ("PERFECT!"): the game's font, thick outline, gradient fill, drop shadow.
void PaintWord(Painted& out, const json& j, const std::filesystem::path& fontFile) {
    Canvas& c = out.canvas;
    std::string text = j.at("text").get<std::string>();
    Rgba top = ColorOf(j, "top", "#fff27a"), bottom = ColorOf(j, "bottom", "#ffae1a");
    Rgba rim = ColorOf(j, "rim", "#6b2d00");
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType did not start");
    if (FT_New_Face(lib, fontFile.string().c_str(), 0, &face) != 0)
        throw std::runtime_error("cannot read the font " + fontFile.string());
    const int W = c.width(), H = c.height();
    // The outline is a share of the height but at least 3 pixels. At height 128 it is 11, and the
    // font size is first tried at 79.
    const int outline = std::max(3, H / 11);
    int px = static_cast<int>(static_cast<float>(H) * 0.62f);
    std::vector<float> mask;
    int mw = 0, mh = 0, baseline = 0;
    // Tries sizes from large to small. Each round measures the text first and renders it only when
    // it fits with its margins. Below 8 pixels the size is accepted even if the text is too large,
    // and Blit drops what falls outside.
    for (int attempt = 0; attempt < 20; ++attempt) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        // FreeType gives these metrics in 64ths of a pixel, hence the shift by 6. The descender is
        // negative below the baseline, so its sign is turned to get a height.
        int pen = 0, ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        int descent = static_cast<int>(-face->size->metrics.descender >> 6);
        // Each byte is looked up as one character code, so text outside ASCII in UTF-8 would be
        // split into several wrong letters. The cast to unsigned char keeps high bytes from
        // becoming negative codes.
        for (char ch : text) {
            FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_DEFAULT);
            pen += static_cast<int>(face->glyph->advance.x >> 6);
        }
        // Leaves the outline plus 4 pixels free on each side, so the grown letters and their soft
        // edge are not cut off at the border of the mask. The pen start and baseline below use the
        // same margin.
        mw = pen + 2 * outline + 8;
        mh = ascent + descent + 2 * outline + 8;
        if ((mw <= W && mh <= H) || px < 8) {
            baseline = outline + 4 + ascent;
            mask.assign(static_cast<size_t>(mw) * static_cast<size_t>(mh), 0);
            int x = outline + 4;
            for (char ch : text) {
                FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER);
                const FT_Bitmap& b = face->glyph->bitmap;
                for (unsigned gy = 0; gy < b.rows; ++gy)
                    for (unsigned gx = 0; gx < b.width; ++gx) {
                        // The glyph's bitmap is offset from the pen: bitmap_left moves it
                        // sideways, and bitmap_top is how far its first row lies above the
                        // baseline, so it is subtracted with y pointing down.
                        int tx = x + face->glyph->bitmap_left + static_cast<int>(gx);
                        int ty = baseline - face->glyph->bitmap_top + static_cast<int>(gy);
                        if (tx < 0 || ty < 0 || tx >= mw || ty >= mh) continue;
                        float v =
                            static_cast<float>(b.buffer[gy * static_cast<unsigned>(b.pitch) + gx]) /
                            255.0f;
                        float& m = mask[static_cast<size_t>(ty * mw + tx)];
                        // Neighbouring glyph boxes may overlap; taking the larger value keeps an
                        // empty corner of one letter from erasing the edge of the previous one.
                        m = std::max(m, v);
                    }
                x += static_cast<int>(face->glyph->advance.x >> 6);
            }
            break;
        }
        // Drops the size by about 8 percent in whole pixels, for instance from 79 to 72.
        px = px * 92 / 100;
    }
    // The glyphs have been copied into the mask by now, so the face can go, and it has to go
    // before the library that owns it.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    // The outline: the letters grown by a disc.
    std::vector<float> grown(mask.size(), 0);
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            float best = 0;
            // Searches one pixel beyond the outline because the disc has a soft edge. The search
            // ends after the row in which full cover is found, since no later pixel can raise it.
            for (int dy = -outline - 1; dy <= outline + 1 && best < 1; ++dy)
                for (int dx = -outline - 1; dx <= outline + 1; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= mw || sy >= mh) continue;
                    float m = mask[static_cast<size_t>(sy * mw + sx)];
                    if (m <= 0) continue;
                    float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    // Cover falls from 1 to 0 over the last pixel: with outline 11, a distance of
                    // 10.5 gives 1, 11 gives 0.5 and 11.5 gives 0. Doubling the mask value lets
                    // half covered edge pixels count fully, so the outline has no thin spots.
                    float cover =
                        std::clamp(static_cast<float>(outline) + 0.5f - dist, 0.0f, 1.0f) *
                        std::min(1.0f, m * 2);
                    best = std::max(best, cover);
                }
            grown[static_cast<size_t>(y * mw + x)] = best;
        }
    // Centres the mask on the canvas. The offsets are negative when the text did not fit, which
    // Blit accepts.
    int ox = (W - mw) / 2, oy = (H - mh) / 2;
    // Shadow, rim and letters share the same offsets, except that the shadow is lower by H / 24
    // but at least 3 pixels, so 5 at height 128.
    c.Blit(grown, mw, mh, ox, oy + std::max(3, H / 24), [](P) { return Rgba{0, 0, 0, 0.35f}; });
    c.Blit(grown, mw, mh, ox, oy, [rim](P) { return rim; });
    // The gradient spans 0.7 of the font size above the baseline, roughly the height of capitals,
    // rather than the whole mask. px still holds the size that was rendered because the loop
    // breaks before shrinking it.
    float y0 = static_cast<float>(oy + baseline) - static_cast<float>(px) * 0.7f;
    float y1 = static_cast<float>(oy + baseline);
    c.Blit(mask, mw, mh, ox, oy, Vertical(top, bottom, y0, y1));
}

// A theme badge: a rounded card with the world's sky and a few shapes of it.
void PaintTheme(Painted& out, const json& j) {
    Canvas& c = out.canvas;
    float s = static_cast<float>(c.width());
    std::string theme = j.value("theme", "snow");
    auto card = [=](P p) { return RoundRect(p, 4, 4, s - 4, s - 6, s * 0.16f); };
    // Lies 5 pixels inside the card on each side, so the white card shows around the scene as a
    // frame.
    auto inside = [=](P p) { return RoundRect(p, 9, 9, s - 9, s - 11, s * 0.12f); };
    auto at = [s](float x, float y) { return P{x * s, y * s}; };
    c.Fill([=](P p) { return RoundRect(p, 4, 7, s - 4, s - 3, s * 0.16f); }, Rgba{0, 0, 0, 0.28f},
           1.5f);
    c.Fill(card, ParseColor("#ffffff"));
    // Limits a shape to the inner card, so scenery may run past the edges without painting over
    // the frame. The shape and inside are captured by copy, so the result does not depend on the
    // temporaries passed in.
    auto clip = [=](Shape sh) { return [=](P p) { return Both(sh(p), inside(p)); }; };
    if (theme == "snow") {
        c.Fill(inside, Vertical(ParseColor("#7cc8ff"), ParseColor("#e6f6ff"), 9, s * 0.7f));
        std::vector<P> m1{at(0.05f, 0.7f), at(0.35f, 0.3f), at(0.62f, 0.7f)};
        std::vector<P> m2{at(0.4f, 0.7f), at(0.7f, 0.36f), at(1.0f, 0.7f)};
        // The farther mountain goes first so the nearer one overlaps it. The cap after them uses
        // the same peak point, (0.35, 0.3), as the nearer mountain.
        c.Fill(clip([=](P p) { return Polygon(p, m2); }), ParseColor("#b9d8f0"));
        c.Fill(clip([=](P p) { return Polygon(p, m1); }), ParseColor("#e9f4ff"));
        c.Fill(clip([=](P p) {
                   return Polygon(p, {at(0.35f, 0.3f), at(0.44f, 0.42f), at(0.26f, 0.42f)});
               }),
               ParseColor("#ffffff"));
        std::vector<P> pine{at(0.78f, 0.46f), at(0.88f, 0.72f), at(0.68f, 0.72f)};
        c.Fill(clip([=](P p) { return Polygon(p, pine); }), ParseColor("#2f8f5a"));
        // The snow field starts at 0.7 s and is painted after the mountains and the pine, so it
        // hides their bases.
        c.Fill(clip([=](P p) { return RoundRect(p, 0, s * 0.7f, s, s, 0); }),
               ParseColor("#f7fbff"));
        c.Fill(clip([=](P p) { return Circle(p, s * 0.22f, s * 0.22f, s * 0.08f); }),
               ParseColor("#fff3b0"));
    } else if (theme == "city") {
        c.Fill(inside, Vertical(ParseColor("#ff9a5a"), ParseColor("#ffd9a0"), 9, s * 0.75f));
        // The sun comes before the houses, which then cover its lower part.
        c.Fill(clip([=](P p) { return Circle(p, s * 0.7f, s * 0.5f, s * 0.14f); }),
               ParseColor("#fff0c0"));
        // Left edges, roof heights and wall colours of the four houses, matched by index. Heights
        // are measured from the top, so 0.3 is the tallest house.
        float xs[] = {0.08f, 0.3f, 0.52f, 0.72f};
        float hs[] = {0.42f, 0.3f, 0.48f, 0.36f};
        const char* cols[] = {"#b8574a", "#e8d6b8", "#a44a40", "#d9c29e"};
        for (int i = 0; i < 4; ++i) {
            float x0 = xs[i], y0 = hs[i];
            c.Fill(clip([=](P p) { return RoundRect(p, s * x0, s * y0, s * (x0 + 0.22f), s, 2); }),
                   ParseColor(cols[i]));
            // Two columns of windows per house, at 0.04 and 0.12 from its left edge. Rows start
            // 0.06 below the roof and stop before 0.72, above the street at 0.76: the first house,
            // with its roof at 0.42, gets rows at 0.48, 0.58 and 0.68.
            for (float wy = y0 + 0.06f; wy < 0.72f; wy += 0.1f)
                for (float wx = x0 + 0.04f; wx < x0 + 0.18f; wx += 0.08f)
                    c.Fill(clip([=](P p) {
                               return RoundRect(p, s * wx, s * wy, s * (wx + 0.04f),
                                                s * (wy + 0.05f), 1);
                           }),
                           ParseColor("#ffe9a8"));
        }
        c.Fill(clip([=](P p) { return RoundRect(p, 0, s * 0.76f, s, s, 0); }),
               ParseColor("#d8d2e6"));
    } else if (theme == "modern") {
        c.Fill(inside, Vertical(ParseColor("#45d8f0"), ParseColor("#d8fbff"), 9, s * 0.75f));
        float xs[] = {0.1f, 0.32f, 0.55f, 0.74f};
        float hs[] = {0.34f, 0.16f, 0.28f, 0.42f};
        // Towers alternate between light and teal by index. Each gradient starts at the tower's
        // own roof, so short and tall ones both show its full range, and the pink stripe is
        // painted over the tower it belongs to.
        for (int i = 0; i < 4; ++i) {
            float x0 = xs[i], y0 = hs[i];
            c.Fill(clip([=](P p) { return RoundRect(p, s * x0, s * y0, s * (x0 + 0.18f), s, 3); }),
                   Vertical(ParseColor(i % 2 ? "#1f9fb0" : "#f4fbff"),
                            ParseColor(i % 2 ? "#13707e" : "#b9dfe8"), s * y0, s));
            c.Fill(clip([=](P p) {
                       return RoundRect(p, s * (x0 + 0.07f), s * y0, s * (x0 + 0.1f), s, 1);
                   }),
                   ParseColor("#ff4fd8"));
        }
        c.Fill(clip([=](P p) { return RoundRect(p, 0, s * 0.78f, s, s, 0); }),
               ParseColor("#eef7fa"));
    } else if (theme == "moon") {
        c.Fill(inside, Vertical(ParseColor("#140a2e"), ParseColor("#3b2a6e"), 9, s * 0.7f));
        // The stars are painted before the planet and the ground so that those can cover them.
        for (auto [x, y] :
             {std::pair{0.2f, 0.2f}, {0.5f, 0.14f}, {0.82f, 0.3f}, {0.35f, 0.38f}, {0.62f, 0.42f}})
            c.Fill(clip([=](P p) {
                       return Polygon(p, StarPoints(s * x, s * y, s * 0.03f, s * 0.01f, 4));
                   }),
                   ParseColor("#ffffff"));
        c.Fill(clip([=](P p) { return Circle(p, s * 0.72f, s * 0.24f, s * 0.13f); }),
               Vertical(ParseColor("#6ec3ff"), ParseColor("#1f5fc0"), s * 0.1f, s * 0.38f));
        // A circle centred below the canvas: its top is at 1.35 - 0.75 = 0.6 of the size, so only
        // a gently curved horizon is seen. The two craters after it must stay within this circle.
        c.Fill(clip([=](P p) { return Circle(p, s * 0.5f, s * 1.35f, s * 0.75f); }),
               ParseColor("#c9c9d2"));
        c.Fill(clip([=](P p) { return Circle(p, s * 0.32f, s * 0.78f, s * 0.07f); }),
               ParseColor("#a5a5b2"));
        c.Fill(clip([=](P p) { return Circle(p, s * 0.66f, s * 0.86f, s * 0.05f); }),
               ParseColor("#a5a5b2"));
    } else {
        throw std::runtime_error("unknown theme " + theme);
    }
    // The outline is left until the end so that it lies over the edge of the card whichever theme
    // was painted.
    c.Stroke(card, ParseColor("#1d3566"), 3);
}

}  // namespace

// The name is read before the try block because the handler needs it: any later error, from a
// missing key to an unknown shape, is thrown again with the sprite's name in front. A missing name
// itself passes through as the JSON library's own error.
Painted PaintSprite(const json& j, const std::filesystem::path& fontFile) {
    std::string name = j.at("name").get<std::string>();
    try {
        std::string kind = j.at("kind").get<std::string>();
        int w = j.at("size").at(0).get<int>(), h = j.at("size").at(1).get<int>();
        // The canvas starts fully transparent and the border at zero, which means the sprite is
        // not sliced; painters that need a border overwrite it.
        Painted out{name, Canvas(w, h), {0, 0, 0, 0}};
        if (kind == "button")
            PaintButton(out, j);
        else if (kind == "panel")
            PaintPanel(out, j);
        else if (kind == "bar")
            PaintBar(out, j);
        else if (kind == "coin")
            PaintCoin(out, j);
        else if (kind == "diamond")
            PaintDiamond(out, j);
        else if (kind == "key")
            PaintKey(out, j);
        else if (kind == "lock")
            PaintLock(out, j);
        else if (kind == "sound")
            PaintSound(out, j);
        else if (kind == "icon")
            PaintIcon(out, j);
        else if (kind == "star")
            PaintStar(out, j);
        else if (kind == "dot")
            PaintDot(out, j);
        else if (kind == "white")
            PaintWhite(out, j);
        else if (kind == "word")
            PaintWord(out, j, fontFile);
        else if (kind == "theme")
            PaintTheme(out, j);
        else
            throw std::runtime_error("unknown kind " + kind);
        return out;
    } catch (const std::exception& e) {
        throw std::runtime_error("sprite " + name + ": " + e.what());
    }
}

Atlas Pack(const std::string& name, std::vector<Painted>& sprites, int width) {
    // Tallest first on shelves, 2 pixels of repeated edge around each.
    std::vector<size_t> order(sprites.size());
    // Sorts indices rather than the sprites, so places and sprites stay matched by their original
    // position.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The stable sort keeps sprites of equal height in the order of the description, so the same
    // input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sprites[a].canvas.height() > sprites[b].canvas.height();
    });
    // Filtering at a sprite's edge may read the next pixel out; the repeated edge makes that the
    // sprite's own colour rather than its neighbour's.
    const int pad = 2;
    struct Place {
        int x, y;
    };
    std::vector<Place> places(sprites.size());
    // x and y point to the sprite's own first pixel, with its padding outside them, so both start
    // at pad instead of 0.
    int x = pad, y = pad, shelf = 0;
    for (size_t i : order) {
        const Canvas& c = sprites[i].canvas;
        if (c.width() + 2 * pad > width)
            throw std::runtime_error("sprite " + sprites[i].name + " is wider than the atlas");
        // Starts a new shelf when the sprite and its right padding do not fit. At width 1024 and x
        // = 900, a sprite 200 wide needs 1102, so it moves down by the shelf height plus 4: the
        // padding of the row above and its own.
        if (x + c.width() + pad > width) {
            x = pad;
            y += shelf + 2 * pad;
            shelf = 0;
        }
        places[i] = {x, y};
        x += c.width() + 2 * pad;
        shelf = std::max(shelf, c.height());
    }
    // The height doubles from 64 until the last shelf and its bottom padding fit: 402 pixels in
    // use give 512. The width is used as given.
    int height = 64;
    while (height < y + shelf + pad) height *= 2;
    Atlas atlas;
    atlas.width = width;
    atlas.height = height;
    atlas.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    json list = json::object();
    for (size_t i = 0; i < sprites.size(); ++i) {
        Canvas& c = sprites[i].canvas;
        // Runs over the padding as well; clamping the source position repeats the nearest edge
        // pixel there, and the corner pixel in the corners.
        for (int py = -pad; py < c.height() + pad; ++py)
            for (int px = -pad; px < c.width() + pad; ++px) {
                int sx = std::clamp(px, 0, c.width() - 1), sy = std::clamp(py, 0, c.height() - 1);
                Rgba v = c.at(sx, sy);
                size_t at = (static_cast<size_t>(places[i].y + py) * static_cast<size_t>(width) +
                             static_cast<size_t>(places[i].x + px)) *
                            4;
                auto byte = [](float f) {
                    // The clamp comes before the conversion because a value outside 0 to 1 would
                    // wrap round in a byte. Rounding turns 0.5 into 128.
                    return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
                };
                atlas.rgba[at] = byte(v.r);
                atlas.rgba[at + 1] = byte(v.g);
                atlas.rgba[at + 2] = byte(v.b);
                atlas.rgba[at + 3] = byte(v.a);
            }
        // The rectangle leaves out the padding, so the padding is never part of the drawn sprite.
        json s = {{"x", places[i].x}, {"y", places[i].y}, {"w", c.width()}, {"h", c.height()}};
        const int* b = sprites[i].border;
        // Sprites with no border get no such key. The four numbers keep the order the painters
        // used, with the bottom at index 1.
        if (b[0] || b[1] || b[2] || b[3]) s["border"] = {b[0], b[1], b[2], b[3]};
        // Names are the keys here, so they have to be unique: a second sprite of the same name
        // would replace the first one's entry.
        list[sprites[i].name] = s;
    }
    atlas.description = {
        {"image", name + ".png"}, {"width", width}, {"height", height}, {"sprites", list}};
    return atlas;
}

void Build(const std::filesystem::path& description, const std::filesystem::path& fontFile,
           const std::filesystem::path& outDir) {
    std::ifstream in(description);
    if (!in) throw std::runtime_error("cannot read " + description.string());
    json j = json::parse(in);
    // Without an atlas key the outputs take the description's file name without its extension. The
    // same name is used for the image entry written by Pack, so the two must stay in step.
    std::string name = j.value("atlas", description.stem().string());
    std::vector<Painted> sprites;
    // All painting and packing happens before the output folder is touched, so an error in a
    // sprite leaves existing outputs as they were.
    for (const json& s : j.at("sprites")) sprites.push_back(PaintSprite(s, fontFile));
    Atlas atlas = Pack(name, sprites, j.value("width", 1024));
    std::filesystem::create_directories(outDir);
    auto png = (outDir / (name + ".png")).string();
    // Four channels per pixel with rows directly after one another, hence the stride of width * 4;
    // the function returns 0 on failure.
    if (!stbi_write_png(png.c_str(), atlas.width, atlas.height, 4, atlas.rgba.data(),
                        atlas.width * 4))
        throw std::runtime_error("cannot write " + png);
    std::ofstream out(outDir / (name + ".json"));
    out << atlas.description.dump(1) << '\n';
    // A file that could not be opened is caught here too, since writing to it leaves the stream in
    // a failed state.
    if (!out) throw std::runtime_error("cannot write the atlas description");
}

}  // namespace uiatlas
