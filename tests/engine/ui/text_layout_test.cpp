/*
 * Lays out parsed rich text with real fonts and checks line counts, widths and glyph positions.
 * Exact glyph sizes depend on the font, so the tests measure a word first and derive their widths
 * and bounds from that measurement. The fixture sets up one style that single tests then alter,
 * and the last test goes through a label to show that its layout follows changes of text and
 * rectangle.
 */
#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/data/data_error.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // The style keeps bare pointers to the fonts, so the fixture's shared pointers must live as
    // long as any layout that uses it.
    void SetUp() override {
        regular = Font::Find("DejaVuSans");
        bold = Font::Find("DejaVuSans-Bold");
        style.regular = regular.get();
        style.bold = bold.get();
        style.fontSize = 40.0f;
        style.align = TextAlign::TopLeft;
    }
    TextLayoutResult Build(const std::string& text, float width, float ppu = 1.0f) {
        return TextLayout::Build(RichText::Parse(text), style, {0, 0}, {width, 400}, ppu);
    }
    // The width is large enough that these short texts never wrap, so the result is the natural
    // width of the text.
    float WidthOf(const std::string& text) { return Build(text, 100000).size.x; }

    std::shared_ptr<Font> regular, bold;
    TextStyle style;
};

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    const float oneWord = WidthOf("roll");
    // Two words and a space fit into 2.5 word widths, but three words do not. The second line must
    // measure as one bare word, so the space at the break adds nothing to it.
    const TextLayoutResult result = Build("roll roll roll", oneWord * 2.5f);
    ASSERT_EQ(result.lineWidths.size(), 2u);
    EXPECT_GT(result.lineWidths[0], oneWord * 1.9f);  // "roll roll"
    EXPECT_NEAR(result.lineWidths[1], oneWord, 0.5f);
    for (float w : result.lineWidths) EXPECT_LE(w, oneWord * 2.5f);
}

// A width of 10 would force breaks if wrapping were on. Wrapping stays off for the second text,
// where three newlines make four lines; the empty one still counts, with width 0.
TEST_F(TextLayoutTest, NoWrapKeepsOneLineAndNewlinesAlwaysBreak) {
    style.wordWrap = false;
    EXPECT_EQ(Build("roll roll roll", 10).lineWidths.size(), 1u);
    const TextLayoutResult lines = Build("a\nb\n\nc", 1000);
    EXPECT_EQ(lines.lineWidths.size(), 4u);
    EXPECT_EQ(lines.lineWidths[2], 0.0f);
}

// There is no space to break at, so the word is cut between letters, and each piece must still fit
// the line.
TEST_F(TextLayoutTest, WordLongerThanTheLineBreaksInside) {
    const TextLayoutResult result = Build("Snowballing", WidthOf("Snow"));
    EXPECT_GE(result.lineWidths.size(), 3u);
    for (float w : result.lineWidths) EXPECT_LE(w, WidthOf("Snow") + 1e-3f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheRectangle) {
    struct Case {
        TextAlign align;
        float expectedLeft;    // as a fraction of the free width
        float expectedTopGap;  // as a fraction of the free height
    };
    const float width = 600, height = 400;
    const Case cases[] = {{TextAlign::TopLeft, 0, 0},  {TextAlign::Center, 0.5f, 0.5f},
                          {TextAlign::Right, 1, 0.5f}, {TextAlign::BottomRight, 1, 1},
                          {TextAlign::Top, 0.5f, 0},   {TextAlign::BottomLeft, 0, 1}};
    for (const Case& c : cases) {
        style.align = c.align;
        const TextLayoutResult r =
            TextLayout::Build(RichText::Parse("Hi"), style, {0, 0}, {width, height}, 1.0f);
        // Start beyond any real position so that the first glyph replaces both. Y runs up here, so
        // the top of the ink is the largest y.
        float left = 1e9f, top = -1e9f;
        for (const LaidGlyph& g : r.glyphs) {
            left = std::min(left, g.min.x);
            top = std::max(top, g.max.y);
        }
        const float freeWidth = width - r.size.x;
        // The H's ink starts a little right of the pen and below the line top.
        EXPECT_NEAR(left, freeWidth * c.expectedLeft, 6.0f) << static_cast<int>(c.align);
        // With a gap fraction of 0 the line top is the rectangle's top, 400. With 1 it is the
        // text's own height, so the line rests on the bottom edge; 0.5 lies halfway.
        const float lineTop = height - (height - r.size.y) * c.expectedTopGap;
        EXPECT_LT(top, lineTop + 1e-3f) << static_cast<int>(c.align);
        EXPECT_GT(top, lineTop - r.size.y) << static_cast<int>(c.align);
    }
}

// Tags produce no glyphs, so index 0 to 3 is a to d. Size 80 is twice the base of 40; the factor
// 1.6 leaves room for the different shapes of the two letters.
TEST_F(TextLayoutTest, TagsChangeColourSizeAndFont) {
    const TextLayoutResult r = Build("a<color=#FF0000>b</color><size=80>c</size><b>d</b>", 1000);
    ASSERT_EQ(r.glyphs.size(), 4u);
    EXPECT_EQ(r.glyphs[0].color, Color::White());
    EXPECT_EQ(r.glyphs[1].color, Color(1, 0, 0, 1));
    const float heightA = r.glyphs[0].max.y - r.glyphs[0].min.y;
    const float heightC = r.glyphs[2].max.y - r.glyphs[2].min.y;
    EXPECT_GT(heightC, heightA * 1.6f);
    EXPECT_EQ(r.glyphs[0].font, regular.get());
    EXPECT_EQ(r.glyphs[3].font, bold.get());
    EXPECT_GT(WidthOf("<b>WWWW</b>"), WidthOf("WWWW"));
}

// At scale 0.5 a 40 unit font is rasterised at 20 pixels, but sizes are still returned in canvas
// units. The 5 percent allows for rounding at the smaller pixel size.
TEST_F(TextLayoutTest, CanvasScaleRasterisesAtScreenPixelsButKeepsUnits) {
    const TextLayoutResult atOne = Build("Snow", 1000, 1.0f);
    const TextLayoutResult atHalf = Build("Snow", 1000, 0.5f);
    EXPECT_NEAR(atHalf.size.x, atOne.size.x, atOne.size.x * 0.05f);
    EXPECT_NEAR(atHalf.size.y, atOne.size.y, atOne.size.y * 0.05f);
}

// A well-formed name with no matching font raises the same error type as a malformed one, so
// callers have one failure to handle.
TEST(FontFind, RejectsNamesThatAreNotPlainFileNames) {
    for (const char* name : {"../../etc/passwd", "/usr/share/fonts/x", "", "Dejavu Sans", "NoSuchFont"}) {
        EXPECT_THROW(Font::Find(name), DataError) << name;
    }
    EXPECT_NO_THROW(Font::Find("DejaVuSans-Bold"));
}

TEST(LabelText, LayoutFollowsSetTextAndTheRectangle) {
    test::UiScene scene(1080, 1920);
    SceneObject& o = scene.Rect("Caption", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2000, 200}});
    Label& label = o.Add<Label>();
    label.SetText("Tap to Start");
    EXPECT_EQ(label.Text(), "Tap to Start");
    const float wide = label.Layout(1.0f).size.x;
    EXPECT_EQ(label.Layout(1.0f).lineWidths.size(), 1u);
    // At 60 percent of its natural width the caption no longer fits on one line and breaks at a
    // space. No refresh is requested, so the label has to notice the new rectangle by itself.
    o.Get<UiRect>()->SetSizeDelta({wide * 0.6f, 200});
    EXPECT_EQ(label.Layout(1.0f).lineWidths.size(), 2u);
    label.SetText("<b>Max</b>");
    EXPECT_EQ(label.Layout(1.0f).glyphs.size(), 3u);
    label.SetRichText(false);
    // Three characters of opening tag, three letters and four of closing tag make 10; with rich
    // text on, only the three letters were laid out.
    EXPECT_EQ(label.Layout(1.0f).glyphs.size(), 10u);  // "<b>Max</b>" shown as typed
}

}  // namespace
