#pragma once
// A TrueType face rasterised on demand into one 8-bit coverage page: each glyph is rendered once per
// pixel size and then drawn from the page. A full page starts over (the next frames re-render what
// they use), so any number of sizes works.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace frontend {

struct Glyph {
    /// From the pen position on the baseline to the bitmap's top-left corner (y down). [Units: px]
    glm::vec2 Bearing{0.0f};
    /// [Units: px]
    glm::vec2 Size{0.0f};
    /// Page coordinates of the bitmap's top-left and bottom-right corners.
    glm::vec4 Uv{0.0f};
    /// Pen advance to the next glyph. [Units: px]
    float Advance = 0.0f;
};

class FontAtlas {
public:
    static constexpr int Side = 1024;
    /// Sizes are clamped to this range. [Units: px]
    static constexpr int MinPixelSize = 4;
    static constexpr int MaxPixelSize = 200;

    FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;
    ~FontAtlas();

    /// Opens the font file; false with a message naming the file when it cannot be used.
    bool Load(const std::string& path, std::string* error);

    /// The glyph of `codepoint` at `pixelSize` (a box for one the face lacks).
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
    /// Extra advance between two glyphs. [Units: px]
    float Kerning(char32_t left, char32_t right, int pixelSize);
    /// Baseline to top of the tallest glyphs, and baseline to bottom (negative). [Units: px]
    float Ascender(int pixelSize);
    float Descender(int pixelSize);
    float LineHeight(int pixelSize);

    /// Coverage, Side × Side, rows from the top.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    std::uint64_t Version() const { return _version; }

private:
    struct Face;
    void SetSize(int pixelSize);
    void Reset();
    bool Place(int width, int height, glm::ivec2* at);

    std::unique_ptr<Face> _face;
    int _currentSize = 0;
    std::vector<std::uint8_t> _pixels;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    std::uint64_t _version = 1;
};

}  // namespace frontend
