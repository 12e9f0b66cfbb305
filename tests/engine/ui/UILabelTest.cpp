// Text: measuring, wrapping, shrinking, alignment, and that a label that does not
// change is not laid out again.
#include <gtest/gtest.h>

#include <chrono>

#include "UITestWorld.h"
#include "engine/ui/UIFont.h"

namespace engine::test {
namespace {

TEST(UIFontText, TheShippedFontLoadsAndMeasures) {
    UITestWorld t;
    UIFont* font = t.ui.DefaultFont();
    ASSERT_NE(font, nullptr);
    float one = font->MeasureLine("W", 40);
    float two = font->MeasureLine("WW", 40);
    // Wide bounds around the font size of 40: they catch a font that failed to load or has the
    // wrong scale, without tying the test to one typeface's exact widths.
    EXPECT_GT(one, 20);
    EXPECT_LT(one, 60);
    EXPECT_NEAR(two, 2 * one, 2.0f);  // kerning may pull pairs together a little
    // Size scales linearly.
    EXPECT_NEAR(font->MeasureLine("Play", 80), 2 * font->MeasureLine("Play", 40), 0.01f);
    // Letters outside the font's range read as "?" instead of vanishing.
    EXPECT_NEAR(font->MeasureLine("\xE4\xB8\xAD", 40), font->MeasureLine("?", 40), 0.01f);
    EXPECT_NE(font->atlas(), nullptr);
}

TEST(UIFontText, LinesWrapAtSpacesAndAtNewlines) {
    UITestWorld t;
    UIFont* font = t.ui.DefaultFont();
    ASSERT_NE(font, nullptr);
    TextLayout layout;
    TextSettings s;
    s.fontSize = 40;
    // No maximum width has been set yet, so this gives the natural width and line height that the
    // wrapped layout is measured against.
    font->Layout("TAP TO START", s, layout);
    EXPECT_EQ(layout.lines, 1);
    const float oneLine = layout.size.y;
    const float full = layout.size.x;

    s.maxWidth = full * 0.7f;  // "TAP TO" fits, "START" goes down
    font->Layout("TAP TO START", s, layout);
    EXPECT_EQ(layout.lines, 2);
    EXPECT_LE(layout.size.x, s.maxWidth + 0.01f);
    // The width of the longer line, without the space at which it broke.
    EXPECT_NEAR(layout.size.x, font->MeasureLine("TAP TO", 40), 0.01f);
    EXPECT_GT(layout.size.y, 1.9f * oneLine);

    // Zero means no limit, so just the newlines break here. The empty line between B and C counts,
    // which makes four.
    s.maxWidth = 0;
    font->Layout("A\nB\n\nC", s, layout);
    EXPECT_EQ(layout.lines, 4);

    // A word longer than the box breaks inside instead of running out of it.
    s.maxWidth = font->MeasureLine("WWW", 40);
    // Nine letters in a box three letters wide, with no space to break at, give three lines.
    font->Layout("WWWWWWWWW", s, layout);
    EXPECT_EQ(layout.lines, 3);
}

TEST(UIFontText, AlignmentPlacesShortLinesInTheBox) {
    UITestWorld t;
    UIFont* font = t.ui.DefaultFont();
    ASSERT_NE(font, nullptr);
    TextLayout layout;
    TextSettings s;
    s.fontSize = 40;
    s.maxWidth = 600;
    const float w = font->MeasureLine("I", 40);
    float firstX[3];
    TextAlignment kinds[3] = {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right};
    for (int i = 0; i < 3; ++i) {
        s.alignment = kinds[i];
        font->Layout("I", s, layout);
        // Guards the index below: one letter has to give exactly one glyph.
        ASSERT_EQ(layout.glyphs.size(), 1u);
        firstX[i] = layout.glyphs[0].rect.x;
    }
    // Comparing with the left-aligned position cancels the gap between the glyph and its origin,
    // leaving just the shift: half the spare width for centre, the whole of it for right.
    EXPECT_NEAR(firstX[1] - firstX[0], (600 - w) / 2, 0.01f);
    EXPECT_NEAR(firstX[2] - firstX[0], 600 - w, 0.01f);
}

TEST(UILabelText, ShrinkContentFitsLongTextIntoItsBox) {
    UITestWorld t;
    auto* label = t.Add<UILabel>("title", nullptr, {300, 60});
    label->fontSize = 50;
    label->overflow = UILabelOverflow::ShrinkContent;
    label->SetText("A VERY LONG TITLE INDEED");
    t.Layout();
    const TextLayout& layout = label->layout();
    // Below 1 means that the text was really shrunk. Without this check, text that fitted anyway
    // would pass the size checks too.
    EXPECT_LT(layout.scale, 1);
    EXPECT_LE(layout.size.y, 60.01f);
    EXPECT_LE(layout.size.x, 300.01f);

    // The opposite case: the box starts at 10 x 10 and has to grow to the text, while the font
    // size stays.
    auto* free = t.Add<UILabel>("count", nullptr, {10, 10});
    free->overflow = UILabelOverflow::ResizeFreely;
    free->SetText("12.3k");
    t.Layout();
    t.Draw();
    // A second layout after the draw, so that a size found in the first round has reached the
    // widget before it is compared.
    t.Layout();
    EXPECT_NEAR(free->width(), free->textSize().x, 0.01f);
    EXPECT_NEAR(free->height(), free->textSize().y, 0.01f);
}

TEST(UILabelText, DrawingAnUnchangedLabelLaysItOutOnce) {
    UITestWorld t;
    auto* label = t.Add<UILabel>("coins", nullptr, {300, 80});
    label->outlineWidth = 3;
    label->shadowOffset = {0, -4};
    label->SetText("999");
    t.Layout();
    const auto& quads = t.Draw();
    // Three glyphs, each with its shadow.
    EXPECT_EQ(quads.size(), 6u);
    // The shadows are drawn from the same distance field as the letters. The outline adds no
    // quads, or there would be more than 3 x 2.
    for (const OverlayQuad& q : quads) EXPECT_EQ(q.shade, OverlayShade::DistanceField);
    const PlacedGlyph* before = label->layout().glyphs.data();
    t.Draw();
    EXPECT_EQ(label->layout().glyphs.data(), before);
    label->SetText("1.0k");
    // Four glyphs with their shadows. The new text is picked up by the draw itself, with no call
    // to Layout in between.
    EXPECT_EQ(t.Draw().size(), 8u);
}

}  // namespace
}  // namespace engine::test
