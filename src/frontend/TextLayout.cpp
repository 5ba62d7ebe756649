/*
 * Turns UTF-8 text into positioned glyph quads. LayoutText decodes the bytes, cuts the codepoints
 * at newlines, lets Wrap break each paragraph using widths from Measure, then walks the lines
 * again to place the glyphs. All measuring happens in device pixels, and results are scaled to
 * screen pixels only when stored.
 */
#include "frontend/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "frontend/FontAtlas.h"

namespace frontend {

// The lead byte tells how many continuation bytes follow, each adding six bits. C3 A9 starts with
// 3 and becomes (3 << 6) | 0x29 = U+00E9.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence that runs past the end yields one U+FFFD, and its remaining bytes are
        // dropped.
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);  // cut off at the end
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Skips only the lead byte, so what follows is decoded on its own: C3 41 gives U+FFFD and
        // then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

struct Line {
    std::u32string Text;
    float Width = 0.0f;  // [Units: device px]
};

// Must advance the pen as LayoutText does, kerning included, or wrapping and alignment would
// disagree with the drawn text.
float Measure(FontAtlas& font, const std::u32string& text, int px) {
    float pen = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0)
            pen += font.Kerning(text[i - 1], text[i], px);
        pen += font.GetGlyph(text[i], px).Advance;
    }
    return pen;
}

/// Splits a paragraph into lines no wider than `limit` device px, breaking at spaces; a word longer than
/// the limit stands alone on its line.
void Wrap(FontAtlas& font, const std::u32string& paragraph, int px, float limit, std::vector<Line>& out) {
    if (limit <= 0.0f) {
        out.push_back({paragraph, Measure(font, paragraph, px)});
        return;
    }
    std::u32string line;
    std::size_t i = 0;
    // The <= lets an empty paragraph run once and still yield a line, so blank lines keep their
    // height.
    while (i <= paragraph.size()) {
        std::size_t end = paragraph.find(U' ', i);
        if (end == std::u32string::npos)
            end = paragraph.size();
        const std::u32string word = paragraph.substr(i, end - i);
        const std::u32string candidate = line.empty() ? word : line + U' ' + word;
        // The first word on a line is accepted without measuring, which is how an overlong word
        // gets a line to itself.
        if (!line.empty() && Measure(font, candidate, px) > limit) {
            out.push_back({line, Measure(font, line, px)});
            line = word;
        } else {
            line = candidate;
        }
        i = end + 1;
    }
    out.push_back({line, Measure(font, line, px)});
}

}  // namespace

TextBlock LayoutText(FontAtlas& font, std::string_view text, float size, float density, float width,
                     TextAlign align) {
    TextBlock block;
    // Written as negated comparisons so that NaN is turned away too.
    if (!(size > 0.0f) || !(density > 0.0f))
        return block;
    // Glyphs are requested at whole device pixels: size 16 at density 1.5 asks for 24, before
    // clamping.
    const int px = std::clamp(static_cast<int>(std::lround(size * density)), FontAtlas::MinPixelSize,
                              FontAtlas::MaxPixelSize);
    const float toScreen = 1.0f / density;
    const float limit = width > 0.0f ? width * density : 0.0f;

    std::vector<Line> lines;
    const std::u32string all = DecodeUtf8(text);
    std::size_t start = 0;
    while (true) {
        // Text ending in a newline gets an empty last line, and empty text still counts as one
        // line.
        const std::size_t nl = all.find(U'\n', start);
        Wrap(font, all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start), px,
             limit, lines);
        if (nl == std::u32string::npos)
            break;
        start = nl + 1;
    }

    const float ascender = font.Ascender(px);
    const float lineHeight = font.LineHeight(px);
    float widest = 0.0f;
    for (const Line& l : lines) widest = std::max(widest, l.Width);
    const float box = limit > 0.0f ? limit : widest;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        // A line wider than the box starts at a negative pen when centred or right-aligned.
        // Centring floors to a whole pixel: 61 in a box of 100 starts at 19.
        float pen = 0.0f;
        if (align == TextAlign::Center)
            pen = std::floor((box - line.Width) * 0.5f);
        else if (align == TextAlign::Right)
            pen = box - line.Width;
        // Computed from the line number rather than summed, so rounding errors do not build up
        // down the block.
        const float baseline = std::round(ascender + lineHeight * static_cast<float>(n));
        for (std::size_t i = 0; i < line.Text.size(); ++i) {
            if (i > 0)
                pen += font.Kerning(line.Text[i - 1], line.Text[i], px);
            const Glyph& g = font.GetGlyph(line.Text[i], px);
            // Glyphs without an image, such as spaces, move the pen but add no quad.
            if (g.Size.x > 0.0f) {
                // Only the drawn position is rounded; the pen keeps its fraction, so spacing stays
                // true along the line.
                const glm::vec2 min(std::round(pen) + g.Bearing.x, baseline + g.Bearing.y);
                block.Quads.push_back({min * toScreen, (min + g.Size) * toScreen, g.Uv});
            }
            pen += g.Advance;
        }
    }
    block.Lines = static_cast<int>(lines.size());
    block.Size = glm::vec2(box, lineHeight * static_cast<float>(lines.size())) * toScreen;
    return block;
}

}  // namespace frontend
