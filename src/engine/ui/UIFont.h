#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Texture;

// How text sits in its box.
enum class TextAlignment : uint8_t { Left, Center, Right };
enum class TextVerticalAlignment : uint8_t { Top, Middle, Bottom };

// One letter placed by a text layout: its rectangle in the text's units (y up, the box's
// top-left corner at (0, 0), so rows go negative) and its part of the font atlas.
struct PlacedGlyph {
    Rect rect;
    Rect uv;
};

// The letters of a text laid out in a box. Reused between layouts, so laying out the
// same text again allocates nothing.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Vec2 size{0, 0};  // of the text block (the widest line, all rows)
    int lines = 0;
    float scale = 1;  // < 1 when the text was shrunk to fit
};

struct TextSettings {
    float fontSize = 40;  // height of a line's em in text units
    // Lines break at spaces to stay within this width (0: only at "\n").
    float maxWidth = 0;
    // Shrinks the whole text (keeping its lines) until it fits the box (0: no limit).
    float shrinkToWidth = 0;
    float shrinkToHeight = 0;
    float spacingX = 0;  // extra advance after each letter
    float spacingY = 0;  // extra gap between lines
    TextAlignment alignment = TextAlignment::Left;
};

// A TrueType font rasterised once by FreeType into a signed-distance-field atlas (edge at
// 0.5 of the alpha), so text is sharp at every size and outlines and shadows come from
// the same glyphs. Covers printable ASCII and Latin-1; other letters show as "?".
// Measuring and layout need no GL; the atlas is made on first use of `atlas()`.
class UIFont {
public:
    // nullptr with the reason in `error` when the file cannot be read as a font.
    static std::unique_ptr<UIFont> Load(const std::filesystem::path& file, std::string& error);
    ~UIFont();

    const std::string& name() const { return name_; }
    // Line height and ascent as fractions of the font size.
    float lineHeight() const { return lineHeight_; }
    float ascent() const { return ascent_; }
    // Width of one line of text (no wrapping) at `fontSize`.
    float MeasureLine(std::string_view utf8, float fontSize, float spacingX = 0) const;
    // Lays `utf8` out; the block's top-left corner is at (0, 0), alignment within the
    // widest line (or maxWidth when set).
    void Layout(std::string_view utf8, const TextSettings& settings, TextLayout& out) const;

    // The glyph atlas (made on first call).
    const Texture* atlas() const;
    // Distance units across one atlas pixel, for outline widths: an outline of d font
    // units is d * atlasPixelsPerEm / fontSize pixels of the atlas, which the SDF holds up
    // to `spread` pixels.
    float atlasPixelsPerEm() const { return static_cast<float>(kPixelsPerEm); }
    float spread() const { return static_cast<float>(kSpread); }

    static constexpr int kPixelsPerEm = 64;
    static constexpr int kSpread = 10;

private:
    struct Glyph {
        bool present = false;
        unsigned index = 0;  // FreeType glyph index
        float advance = 0;   // em fractions
        Rect box{};          // em fractions: x, y of the lower left from the pen on the baseline
        Rect uv{};           // filled by MakeAtlas
        int bitmapWidth = 0, bitmapHeight = 0;
    };
    UIFont() = default;
    const Glyph& GlyphFor(uint32_t codepoint) const;
    float Kerning(const Glyph& left, const Glyph& right) const;
    void MakeAtlas() const;
    struct FreeTypeData;
    std::unique_ptr<FreeTypeData> ft_;
    std::string name_;
    float lineHeight_ = 1.2f, ascent_ = 0.9f;
    bool hasKerning_ = false;
    mutable std::array<Glyph, 256> glyphs_{};
    mutable std::shared_ptr<Texture> atlas_;
};

// Decodes one UTF-8 character at `i` (advanced past it); malformed bytes read as '?'.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace engine
