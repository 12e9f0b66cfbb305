/*
 * Loads a font file through FreeType, draws its Latin letters into one distance field texture and
 * lays text out as rectangles with texture coordinates. Glyph measures are kept in ems, so
 * measuring and layout multiply by the font size and one atlas serves all sizes. Text is read one
 * UTF-8 code point at a time, with a question mark standing in for what the font or the table
 * lacks. Layout breaks lines, places glyphs, aligns them and, when asked, repeats the whole pass
 * at a smaller size until the block fits or it gives up.
 */
#include "engine/ui/UIFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

struct UIFont::FreeTypeData {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face belongs to the library, so it goes first; the null checks cover a Load that failed
    // halfway.
    ~FreeTypeData() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

constexpr uint32_t kFallback = '?';

// Printable ASCII and the upper half of Latin-1, leaving out control codes. The bound of 256
// matches the loops over glyphs_ and the range check in GlyphFor.
bool Covered(uint32_t c) {
    return (c >= 32 && c < 127) || (c >= 160 && c < 256);
}

}  // namespace

// Needs i below text.size(). Each path moves i forward by at least one byte, so loops over a text
// end even on broken UTF-8.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
        ++i;
        return kFallback;
    }
    // Drops the length bits of the lead byte. For C3 A9 the mask is 1F, leaving 3, and the loop
    // makes (3 << 6) | 29 hex, which is E9, the letter e with an acute accent.
    uint32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + static_cast<size_t>(k));
        if ((n & 0xC0) != 0x80) {
            // Just the lead byte is skipped, so a good character right after a cut-off one is
            // still read.
            ++i;
            return kFallback;
        }
        c = (c << 6) | (n & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return c;
}

std::unique_ptr<UIFont> UIFont::Load(const std::filesystem::path& file, std::string& error) {
    std::unique_ptr<UIFont> font(new UIFont());
    font->ft_ = std::make_unique<FreeTypeData>();
    auto& ft = *font->ft_;
    if (FT_Init_FreeType(&ft.library) != 0) {
        error = "FreeType did not start";
        return nullptr;
    }
    if (FT_New_Face(ft.library, file.string().c_str(), 0, &ft.face) != 0) {
        error = "cannot read the font " + file.string();
        return nullptr;
    }
    FT_Set_Pixel_Sizes(ft.face, 0, kPixelsPerEm);
    font->name_ = file.stem().string();
    const float em = static_cast<float>(kPixelsPerEm);
    const FT_Size_Metrics& m = ft.face->size->metrics;
    // FreeType gives these in 1/64 pixel; dividing by 64 and by the em size leaves ems.
    font->ascent_ = static_cast<float>(m.ascender) / 64.0f / em;
    font->lineHeight_ = static_cast<float>(m.height) / 64.0f / em;
    font->hasKerning_ = FT_HAS_KERNING(ft.face);
    for (uint32_t c = 0; c < 256; ++c) {
        if (!Covered(c)) continue;
        unsigned index = FT_Get_Char_Index(ft.face, c);
        // Index 0 is the font's missing-glyph box. Space is let through anyway, because words
        // still need its advance.
        if (index == 0 && c != ' ') continue;
        if (FT_Load_Glyph(ft.face, index, FT_LOAD_NO_HINTING) != 0) continue;
        Glyph& g = font->glyphs_[c];
        g.present = true;
        g.index = index;
        g.advance = static_cast<float>(ft.face->glyph->advance.x) / 64.0f / em;
    }
    // GlyphFor returns this entry for whatever is absent, so a font without it is refused.
    if (!font->glyphs_[kFallback].present) {
        error = "the font " + file.string() + " has no basic Latin letters";
        return nullptr;
    }
    font->MakeAtlas();
    return font;
}

UIFont::~UIFont() = default;

// Returns a reference into glyphs_, so callers may keep its address as the previous glyph.
const UIFont::Glyph& UIFont::GlyphFor(uint32_t c) const {
    if (c < 256 && glyphs_[c].present) return glyphs_[c];
    return glyphs_[kFallback];
}

float UIFont::Kerning(const Glyph& left, const Glyph& right) const {
    if (!hasKerning_) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(ft_->face, left.index, right.index, FT_KERNING_UNSCALED, &k) != 0) return 0;
    // Unscaled font units over units per em give ems, whatever pixel size is set: -128 of 2048 is
    // -0.0625, or -2 at font size 32.
    return static_cast<float>(k.x) / static_cast<float>(ft_->face->units_per_EM);
}

namespace {

// Squared distance to the nearest source along one row or column (Felzenszwalb and
// Huttenlocher's lower envelope of parabolas): exact and linear in the length.
void DistanceTransform1D(const float* f, float* d, int n, int* v, float* z) {
    // v holds the positions whose parabolas form the envelope so far, and z[k] to z[k + 1] is the
    // stretch where parabola k is lowest. z therefore needs n + 1 entries.
    int k = 0;
    v[0] = 0;
    z[0] = -1e20f;
    z[1] = 1e20f;
    for (int q = 1; q < n; ++q) {
        float s;
        while (true) {
            int p = v[k];
            // Where the parabolas at p and q cross: with f 0 at both 0 and 4, s = 16 / 8 = 2,
            // halfway.
            s = ((f[q] + static_cast<float>(q * q)) - (f[p] + static_cast<float>(p * p))) /
                static_cast<float>(2 * q - 2 * p);
            if (s > z[k] || k == 0) break;
            // The new parabola is already lower across the stretch where the last one would count,
            // so that one is dropped.
            --k;
        }
        if (s <= z[k] && k == 0) {
            v[0] = q;
            z[0] = -1e20f;
            z[1] = 1e20f;
            continue;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = 1e20f;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q)) ++k;
        float dq = static_cast<float>(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

// Squared distance of every pixel to the nearest pixel where `source` is set.
void DistanceTransform2D(const std::vector<uint8_t>& source, int w, int h,
                         std::vector<float>& out) {
    constexpr float kFar = 1e7f;  // beyond any real squared distance, still exact in float
    out.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    int n = std::max(w, h);
    std::vector<float> f(static_cast<size_t>(n)), d(static_cast<size_t>(n)),
        z(static_cast<size_t>(n) + 1);
    std::vector<int> v(static_cast<size_t>(n));
    // Columns first, then rows over their result: a source 4 rows and 3 columns away gives 16,
    // then 9 + 16 = 25.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[static_cast<size_t>(y)] = source[static_cast<size_t>(y * w + x)] ? 0 : kFar;
        DistanceTransform1D(f.data(), d.data(), h, v.data(), z.data());
        for (int y = 0; y < h; ++y) out[static_cast<size_t>(y * w + x)] = d[static_cast<size_t>(y)];
    }
    for (int y = 0; y < h; ++y) {
        float* row = &out[static_cast<size_t>(y * w)];
        std::copy(row, row + w, f.begin());
        DistanceTransform1D(f.data(), d.data(), w, v.data(), z.data());
        std::copy(d.begin(), d.begin() + w, row);
    }
}

}  // namespace

// Fills atlas_ and each glyph's box and uv although const. It also changes the face's pixel size,
// which has to be put back before leaving.
void UIFont::MakeAtlas() const {
    // Each glyph is rendered at twice the atlas size, its exact distance field taken on
    // that sharper bitmap and averaged down, which keeps curves smooth when the text is
    // drawn large.
    struct Bitmap {
        uint32_t c;
        int w, h;
        std::vector<uint8_t> pixels;
    };
    std::vector<Bitmap> bitmaps;
    FT_Face face = ft_->face;
    const float em = static_cast<float>(kPixelsPerEm);
    FT_Set_Pixel_Sizes(face, 0, 2 * kPixelsPerEm);
    std::vector<uint8_t> inside, outside;
    std::vector<float> toInside, toOutside;
    // Room for the whole fade around the letter, plus one atlas pixel.
    const int pad2 = 2 * kSpread + 2;  // at the doubled size, an even number
    for (uint32_t c = 0; c < 256; ++c) {
        Glyph& g = glyphs_[c];
        if (!g.present || c == ' ') continue;
        if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_HINTING) != 0) continue;
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& b = face->glyph->bitmap;
        int bw = static_cast<int>(b.width), bh = static_cast<int>(b.rows);
        if (bw <= 0 || bh <= 0) continue;
        // Doubled size with padding, rounded up to even sides so 2 x 2 blocks average down.
        int w2 = bw + 2 * pad2, h2 = bh + 2 * pad2;
        w2 += w2 & 1;
        h2 += h2 & 1;
        inside.assign(static_cast<size_t>(w2) * static_cast<size_t>(h2), 0);
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                inside[static_cast<size_t>((y + pad2) * w2 + x + pad2)] =
                    b.buffer[y * b.pitch + x] >= 128 ? 1 : 0;
        outside.resize(inside.size());
        // The complement gives distances for pixels within the letter, which the first transform
        // reports as 0.
        for (size_t i = 0; i < inside.size(); ++i) outside[i] = inside[i] ? 0 : 1;
        DistanceTransform2D(inside, w2, h2, toInside);
        DistanceTransform2D(outside, w2, h2, toOutside);
        Bitmap bm{c, w2 / 2, h2 / 2, {}};
        bm.pixels.resize(static_cast<size_t>(bm.w) * static_cast<size_t>(bm.h));
        for (int y = 0; y < bm.h; ++y)
            for (int x = 0; x < bm.w; ++x) {
                float sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        size_t i = static_cast<size_t>((2 * y + dy) * w2 + 2 * x + dx);
                        // Signed distance in doubled pixels, positive outside, measured
                        // to the pixel edges rather than centres.
                        float sd = inside[i] ? -(std::sqrt(toOutside[i]) - 0.5f)
                                             : std::sqrt(toInside[i]) - 0.5f;
                        sum += sd;
                    }
                // A quarter averages the four samples, and a half turns doubled pixels into atlas
                // pixels.
                float sd1 = sum * 0.25f * 0.5f;  // atlas pixels
                // The edge maps to 0.5, kSpread pixels outside to 0 and kSpread inside to 1;
                // clamping holds whatever lies farther. The edge is thus stored as 128.
                float value = 0.5f - sd1 / (2.0f * static_cast<float>(kSpread));
                bm.pixels[static_cast<size_t>(y * bm.w + x)] =
                    static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            }
        g.bitmapWidth = bm.w;
        g.bitmapHeight = bm.h;
        // bitmap_left and bitmap_top are measured from the pen on the baseline, y up, in doubled
        // pixels; the padding moves both outwards before halving.
        float left = static_cast<float>(face->glyph->bitmap_left - pad2) * 0.5f;
        float top = static_cast<float>(face->glyph->bitmap_top + pad2) * 0.5f;
        g.box = {left / em, (top - static_cast<float>(bm.h)) / em, static_cast<float>(bm.w) / em,
                 static_cast<float>(bm.h) / em};
        bitmaps.push_back(std::move(bm));
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelsPerEm);
    const int width = 512;
    // Shelf packing: glyphs go left to right, and a full row starts a new one under its tallest
    // glyph. The empty pixel between neighbours keeps linear filtering from mixing them.
    int x = 1, y = 1, shelf = 0;
    struct Place {
        int x, y;
    };
    std::vector<Place> places(bitmaps.size());
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        if (x + bitmaps[i].w + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        places[i] = {x, y};
        x += bitmaps[i].w + 1;
        shelf = std::max(shelf, bitmaps[i].h);
    }
    // Doubles until the last shelf fits: 300 rows needed give 512.
    int height = 64;
    while (height < y + shelf + 1) height *= 2;
    // White letters; the distance lives in alpha.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (size_t p = 0; p < rgba.size(); p += 4) rgba[p] = rgba[p + 1] = rgba[p + 2] = 255;
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& bm = bitmaps[i];
        for (int by = 0; by < bm.h; ++by)
            for (int bx = 0; bx < bm.w; ++bx) {
                size_t at = (static_cast<size_t>(places[i].y + by) * width +
                             static_cast<size_t>(places[i].x + bx)) *
                                4 +
                            3;
                rgba[at] = bm.pixels[static_cast<size_t>(by * bm.w + bx)];
            }
        Glyph& g = glyphs_[bm.c];
        g.uv = {static_cast<float>(places[i].x) / width, static_cast<float>(places[i].y) / height,
                static_cast<float>(bm.w) / width, static_cast<float>(bm.h) / height};
    }
    atlas_ = Texture::FromPixels(width, height, std::move(rgba), name_ + " glyphs");
    atlas_->repeat = false;
    atlas_->linearFilter = true;
}

const Texture* UIFont::atlas() const {
    if (!atlas_) MakeAtlas();
    return atlas_.get();
}

float UIFont::MeasureLine(std::string_view text, float fontSize, float spacingX) const {
    float pen = 0;
    const Glyph* previous = nullptr;
    for (size_t i = 0; i < text.size();) {
        uint32_t c = NextCodepoint(text, i);
        if (c == '\n') break;
        const Glyph& g = GlyphFor(c);
        if (previous) pen += Kerning(*previous, g) * fontSize;
        pen += g.advance * fontSize + spacingX;
        previous = &g;
    }
    // Spacing belongs between glyphs, so the one after the last is taken off: two advances of 10
    // with spacing 2 measure 22.
    return pen > 0 ? pen - spacingX : 0;
}

namespace {

struct LineBreak {
    size_t begin, end;  // bytes of the text
    float width;
};

}  // namespace

// The text's top is at y 0 and y grows upwards, so the lines lie at negative y. Glyph rectangles
// are first placed from x 0 and shifted for alignment once the widths are known.
void UIFont::Layout(std::string_view text, const TextSettings& s, TextLayout& out) const {
    out.glyphs.clear();
    out.lines = 0;
    out.size = {0, 0};
    out.scale = 1;
    float fontSize = s.fontSize;
    // Shrinking: try smaller sizes until the block fits (a few steps at most).
    for (int attempt = 0; attempt < 12; ++attempt) {
        out.glyphs.clear();
        out.lines = 0;
        const float lineStep = lineHeight_ * fontSize + s.spacingY;
        const float wrapWidth = s.maxWidth;
        float widest = 0;
        // Break into lines; each line is laid out as soon as it is known.
        size_t lineStart = 0;
        auto placeLine = [&](size_t begin, size_t end, float lineWidth) {
            float baseline = -ascent_ * fontSize - static_cast<float>(out.lines) * lineStep;
            float pen = 0;
            const Glyph* previous = nullptr;
            // Alignment is applied after the widest line is known (below).
            for (size_t i = begin; i < end;) {
                uint32_t c = NextCodepoint(text, i);
                const Glyph& g = GlyphFor(c);
                if (previous) pen += Kerning(*previous, g) * fontSize;
                // Spaces and glyphs without a picture add no rectangle but still move the pen.
                if (c != ' ' && g.bitmapWidth > 0) {
                    PlacedGlyph p;
                    p.rect = {pen + g.box.x * fontSize, baseline + g.box.y * fontSize,
                              g.box.width * fontSize, g.box.height * fontSize};
                    p.uv = g.uv;
                    out.glyphs.push_back(p);
                }
                pen += g.advance * fontSize + s.spacingX;
                previous = &g;
            }
            widest = std::max(widest, lineWidth);
            ++out.lines;
        };
        // Line widths and glyph ranges, for alignment.
        struct Range {
            size_t firstGlyph, endGlyph;
            float width;
        };
        constexpr size_t kMaxAligned = 64;
        Range ranges[kMaxAligned];
        size_t rangeCount = 0;
        auto emit = [&](size_t begin, size_t end) {
            // Trailing spaces do not count toward the width.
            size_t trimmed = end;
            while (trimmed > begin && text[trimmed - 1] == ' ') --trimmed;
            float w = MeasureLine(text.substr(begin, trimmed - begin), fontSize, s.spacingX);
            size_t first = out.glyphs.size();
            placeLine(begin, trimmed, w);
            if (rangeCount < kMaxAligned) ranges[rangeCount++] = {first, out.glyphs.size(), w};
        };
        // The <= lets an empty text, or one ending in a newline, yield a last empty line.
        while (lineStart <= text.size()) {
            size_t hardEnd = text.find('\n', lineStart);
            if (hardEnd == std::string_view::npos) hardEnd = text.size();
            if (wrapWidth <= 0) {
                emit(lineStart, hardEnd);
            } else {
                // Greedy wrap at spaces; a word longer than the box breaks where it must.
                size_t begin = lineStart;
                while (true) {
                    float pen = 0;
                    size_t i = begin, lastSpace = std::string_view::npos, breakAt = hardEnd;
                    const Glyph* previous = nullptr;
                    while (i < hardEnd) {
                        size_t at = i;
                        uint32_t c = NextCodepoint(text, i);
                        const Glyph& g = GlyphFor(c);
                        if (previous) pen += Kerning(*previous, g) * fontSize;
                        if (c == ' ') lastSpace = at;
                        float advance = g.advance * fontSize;
                        // at > begin leaves at least one character on each line, so a box narrower
                        // than a letter cannot loop for ever. The 0.01 absorbs rounding.
                        if (c != ' ' && pen + advance > wrapWidth + 0.01f && at > begin) {
                            breakAt = lastSpace != std::string_view::npos && lastSpace > begin
                                          ? lastSpace
                                          : at;
                            break;
                        }
                        pen += advance + s.spacingX;
                        previous = &g;
                    }
                    emit(begin, breakAt);
                    if (breakAt >= hardEnd) break;
                    // Spaces at the break are swallowed, and if nothing but spaces is left no
                    // further line is made.
                    begin = breakAt;
                    while (begin < hardEnd && text[begin] == ' ') ++begin;
                    if (begin >= hardEnd) break;
                }
            }
            if (hardEnd >= text.size()) break;
            lineStart = hardEnd + 1;
        }
        // With wrapping, lines align within the given box, otherwise against the widest line.
        const float blockWidth = wrapWidth > 0 ? std::max(wrapWidth, 0.0f) : widest;
        const float k = s.alignment == TextAlignment::Left     ? 0.0f
                        : s.alignment == TextAlignment::Center ? 0.5f
                                                               : 1.0f;
        for (size_t r = 0; r < rangeCount; ++r) {
            float shift = (blockWidth - ranges[r].width) * k;
            if (shift == 0) continue;
            for (size_t gi = ranges[r].firstGlyph; gi < ranges[r].endGlyph; ++gi)
                out.glyphs[gi].rect.x += shift;
        }
        // The last line has no spacing below it.
        out.size = {widest,
                    out.lines > 0 ? static_cast<float>(out.lines) * lineStep - s.spacingY : 0};
        out.scale = fontSize / s.fontSize;
        bool tooWide = s.shrinkToWidth > 0 && widest > s.shrinkToWidth + 0.01f;
        bool tooHigh = s.shrinkToHeight > 0 && out.size.y > s.shrinkToHeight + 0.01f;
        if ((!tooWide && !tooHigh) || fontSize < 2) break;
        float f = 1;
        // Unwrapped width scales with the size apart from the letter spacing, so the ratio lands
        // close in one step: 200 wide into 100 halves it.
        if (tooWide && wrapWidth <= 0) f = std::min(f, s.shrinkToWidth / widest);
        if (tooHigh) f = std::min(f, s.shrinkToHeight / out.size.y);
        // While wrapping, a smaller size also moves the breaks, so the width is approached in
        // steps of 5 percent.
        if (tooWide && wrapWidth > 0) f = std::min(f, 0.95f);
        // At most 0.98, so each further attempt is smaller even when the ratio is almost 1.
        fontSize *= std::min(f, 0.98f);
    }
}

}  // namespace engine
