// Text as the HUD draws it, with the real TrueType font: UTF-8 read safely, lines aligned and wrapped
// in their box, and the UI's measure agreeing with what is painted.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/FontAtlas.h"
#include "frontend/HudPainter.h"
#include "frontend/TextLayout.h"

namespace frontend {
namespace {

// Checks text from bytes to pixels: decoding UTF-8 into code points, laying them out as glyph
// quads in a box, and finding those glyphs drawn on the font's page. The decoding cases are a
// plain table and need no font. The layout tests share a fixture that loads a system font and
// skips them when it cannot be loaded. They compare positions with small tolerances and mostly
// relate one layout to another, so few numbers depend on the font's exact shapes.
struct Utf8Case {
    std::string Name;
    std::string Bytes;
    std::u32string Codepoints;
};

TEST(Utf8, DecodesAndReplacesWhatIsMalformed) {
    // Each malformed sequence becomes one U+FFFD, even when two of its bytes were present, and an
    // ordinary byte after it is kept. Some literals are split because a hex escape takes every hex
    // digit that follows: "\x80b" would be read as one escape.
    const std::vector<Utf8Case> cases = {
        {"ascii", "250$", U"250$"},
        {"two bytes", "caf\xC3\xA9", U"caf\u00E9"},
        {"three bytes", "\xE2\x98\xBA!", U"\u263A!"},
        {"four bytes", "\xF0\x9F\x8E\xA0", U"\U0001F3A0"},
        {"stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"cut off at the end", "ab\xE2\x98", U"ab\uFFFD"},
        {"lead byte without its tail",
         "\xC3"
         "a",
         U"\uFFFDa"},
        {"invalid lead byte", "\xFF", U"\uFFFD"},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(DecodeUtf8(c.Bytes), c.Codepoints) << c.Name;
}

// Each test gets a new fixture and so its own empty glyph page. The font is held by shared_ptr
// because FontTextMetrics is constructed from one.
struct FontFixture : ::testing::Test {
    std::shared_ptr<FontAtlas> font = std::make_shared<FontAtlas>();
    void SetUp() override {
        std::string error;
        // A skip raised in SetUp also keeps the test body from running, so the tests may rely on a
        // loaded font.
        if (!font->Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &error))
            GTEST_SKIP() << error << " (install fonts-dejavu-core)";
    }
    // Leftmost glyph edge in the block. With no quads it stays at 1e9, and Right at -1e9, so an
    // empty layout fails the position checks.
    static float Left(const TextBlock& b) {
        float x = 1e9f;
        for (const GlyphQuad& q : b.Quads) x = std::min(x, q.Min.x);
        return x;
    }
    static float Right(const TextBlock& b) {
        float x = -1e9f;
        for (const GlyphQuad& q : b.Quads) x = std::max(x, q.Max.x);
        return x;
    }
};

TEST_F(FontFixture, AlignsLinesInTheirBox) {
    const TextBlock left = LayoutText(*font, "10K$", 40.0f, 1.0f, 300.0f, TextAlign::Left);
    const TextBlock centre = LayoutText(*font, "10K$", 40.0f, 1.0f, 300.0f, TextAlign::Center);
    const TextBlock right = LayoutText(*font, "10K$", 40.0f, 1.0f, 300.0f, TextAlign::Right);
    ASSERT_EQ(left.Quads.size(), 4u);
    EXPECT_LT(Left(left), 5.0f);
    EXPECT_NEAR(300.0f - Right(right), Left(left), 4.0f) << "right alignment mirrors the left margin";
    EXPECT_NEAR((Left(centre) + Right(centre)) * 0.5f, 150.0f, 3.0f);
    // With a box given, the block reports the box's width and not the text's.
    EXPECT_EQ(left.Size.x, 300.0f);
}

TEST_F(FontFixture, WrapsBetweenWordsAndBreaksAtNewlines) {
    const TextBlock one = LayoutText(*font, "Tap to speed up", 40.0f, 1.0f);
    EXPECT_EQ(one.Lines, 1);
    // Without a box, Size.x is the text's natural width. Taking 60% of it forces a second line
    // whatever the font's metrics are.
    const TextBlock wrapped = LayoutText(*font, "Tap to speed up", 40.0f, 1.0f, one.Size.x * 0.6f);
    EXPECT_EQ(wrapped.Lines, 2);
    EXPECT_NEAR(wrapped.Size.y, 2.0f * one.Size.y, 1.0f);
    for (const GlyphQuad& q : wrapped.Quads) EXPECT_LE(q.Max.x, one.Size.x * 0.6f + 1.0f);
    EXPECT_EQ(LayoutText(*font, "Level 3\nComplete", 40.0f, 1.0f).Lines, 2);
    // A word longer than the box stays whole on a line of its own.
    EXPECT_EQ(LayoutText(*font, "1234567", 40.0f, 1.0f, 20.0f).Lines, 1);
}

TEST_F(FontFixture, SharpOnDenseScreensWithoutChangingSize) {
    const TextBlock normal = LayoutText(*font, "1234567", 32.0f, 1.0f);
    const TextBlock dense = LayoutText(*font, "1234567", 32.0f, 2.0f);
    EXPECT_NEAR(dense.Size.x, normal.Size.x, normal.Size.x * 0.03f);
    EXPECT_NEAR(dense.Size.y, normal.Size.y, 1.0f);
    // Contrast to the checks above: doubling the size must nearly double the width, while doubling
    // the density must leave it almost unchanged.
    EXPECT_GT(LayoutText(*font, "1234567", 64.0f, 1.0f).Size.x, normal.Size.x * 1.9f);
}

TEST_F(FontFixture, TheUIsMeasureMatchesThePaintedText) {
    const FontTextMetrics metrics(font);
    for (const char* text : {"0$", "1234567", "Merge\nGuests"}) {
        const glm::vec2 measured = metrics.Measure(text, 48.0f);
        const TextBlock painted = LayoutText(*font, text, 48.0f, 1.0f);
        // Exact equality, since the UI reserves space from the measure. Only the ink check below
        // allows a unit of overhang.
        EXPECT_EQ(measured, painted.Size) << text;
        EXPECT_LE(Right(painted), measured.x + 1.0f) << text << ": no glyph beyond the measured width";
    }
    EXPECT_EQ(metrics.Measure("anything", 0.0f), glm::vec2(0.0f));
}

TEST_F(FontFixture, AFullGlyphPageStartsOverAndKeepsWorking) {
    // Far more glyph area than one page holds.
    for (int size = 40; size < 200; size += 3)
        LayoutText(*font, "0123456789$K", static_cast<float>(size), 1.0f);
    // Size 40 was the first one laid out in the loop, so these glyphs had places before the page
    // started over. Rectangles remembered from then would now point at other glyphs or blank
    // space.
    const TextBlock after = LayoutText(*font, "250$", 40.0f, 1.0f);
    ASSERT_EQ(after.Quads.size(), 4u);
    // Each glyph laid out after the page started over is really on the page.
    for (const GlyphQuad& q : after.Quads) {
        // An empty rectangle would make the pixel loops below run zero times, so it is caught here
        // first.
        ASSERT_GT(q.Uv.z, q.Uv.x);
        int ink = 0;
        // Page fractions times Side give pixel positions. This page has one byte a pixel, so the
        // index has no factor of four.
        for (int y = static_cast<int>(q.Uv.y * FontAtlas::Side);
             y < static_cast<int>(q.Uv.w * FontAtlas::Side); ++y)
            for (int x = static_cast<int>(q.Uv.x * FontAtlas::Side);
                 x < static_cast<int>(q.Uv.z * FontAtlas::Side); ++x)
                ink += font->Pixels()[static_cast<std::size_t>(y) * FontAtlas::Side + x] > 128;
        EXPECT_GT(ink, 20);
    }
}

// Needs no fixture, because loading is expected to fail. The message must contain the path, as the
// fixture's skip text relies on the same error to say what went wrong.
TEST(FontAtlas, AMissingFontIsNamed) {
    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.Load("/nonexistent/Parkloop.ttf", &error));
    EXPECT_NE(error.find("/nonexistent/Parkloop.ttf"), std::string::npos);
}

}  // namespace
}  // namespace frontend
