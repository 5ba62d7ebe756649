#pragma once
// Places the glyphs of a UTF-8 text: lines split at '\n' and, given a width, wrapped between words;
// each line aligned left, centred or right in that width. Sizes are in game screen pixels; glyphs are
// rasterised at the device's pixel density so text stays sharp on any window.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace frontend {

class FontAtlas;

enum class TextAlign { Left, Center, Right };

struct GlyphQuad {
    /// Corners relative to the block's top-left. [Units: screen px]
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};
    glm::vec4 Uv{0.0f};
};

struct TextBlock {
    std::vector<GlyphQuad> Quads;
    /// Width of the widest line (or the given width when aligning) and height of all lines.
    /// [Units: screen px]
    glm::vec2 Size{0.0f};
    int Lines = 0;
};

/// Codepoints of UTF-8 text; a malformed sequence reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

/// `size`: the font's pixel size in screen px [Limit: > 0]; `density`: device px per screen px
/// [Limit: > 0]; `width`: the box to wrap and align in, 0 for no wrapping (alignment then relative to
/// the widest line).
TextBlock LayoutText(FontAtlas& font, std::string_view text, float size, float density, float width = 0.0f,
                     TextAlign align = TextAlign::Left);

}  // namespace frontend
