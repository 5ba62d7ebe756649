/*
 * Renders glyphs with FreeType when first asked for and packs them into one square page of single
 * bytes, keeping their metrics and uvs by character and size. When the page is full, GetGlyph
 * empties it and starts over, so uvs handed out earlier go stale; _version rises with each such
 * change. Until Load succeeds, glyphs come back blank and metrics zero. All sizes share one face,
 * so each method sets the size before it reads from the face.
 */
#include "frontend/FontAtlas.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace frontend {

namespace {
// Blank pixels around each glyph, so that filtering at its edge does not pick up a neighbour.
constexpr int kGutter = 1;
// The size sits above the 32 bits of the character, so no two pairs share a key.
std::uint64_t Key(char32_t codepoint, int size) {
    return (static_cast<std::uint64_t>(size) << 32) | codepoint;
}
}  // namespace

struct FontAtlas::Face {
    FT_Library Library = nullptr;
    FT_Face Handle = nullptr;
    // The face goes before its library, because FT_Done_FreeType also frees the faces the library
    // still owns. Either may be null after a failed Load.
    ~Face() {
        if (Handle)
            FT_Done_Face(Handle);
        if (Library)
            FT_Done_FreeType(Library);
    }
};

FontAtlas::FontAtlas() : _pixels(static_cast<std::size_t>(Side) * Side, 0) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(const std::string& path, std::string* error) {
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->Library) != 0) {
        *error = "cannot start FreeType";
        return false;
    }
    if (FT_New_Face(face->Library, path.c_str(), 0, &face->Handle) != 0) {
        *error = path + ": not a font FreeType can open";
        return false;
    }
    // Replaced only once the new font has opened, so a failed Load keeps the old font and page.
    _face = std::move(face);
    // No clamped size is 0, so the next SetSize is sure to reach the new face.
    _currentSize = 0;
    Reset();
    return true;
}

void FontAtlas::SetSize(int pixelSize) {
    if (pixelSize != _currentSize) {
        FT_Set_Pixel_Sizes(_face->Handle, 0, static_cast<FT_UInt>(pixelSize));
        _currentSize = pixelSize;
    }
}

void FontAtlas::Reset() {
    std::fill(_pixels.begin(), _pixels.end(), 0);
    _glyphs.clear();
    _shelfX = _shelfY = _shelfHeight = 0;
    ++_version;
}

// Fills shelves from left to right, each as high as its tallest glyph. On an empty page a 10 by 12
// glyph takes 12 by 14 and lands at (1, 1); the next starts at x = 13.
bool FontAtlas::Place(int width, int height, glm::ivec2* at) {
    const int w = width + 2 * kGutter, h = height + 2 * kGutter;
    if (w > Side || h > Side)
        return false;
    if (_shelfX + w > Side) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + h > Side)
        return false;
    *at = glm::ivec2(_shelfX + kGutter, _shelfY + kGutter);
    _shelfX += w;
    _shelfHeight = std::max(_shelfHeight, h);
    return true;
}

// The reference holds at most until the next Reset, which a later call may cause.
const Glyph& FontAtlas::GetGlyph(char32_t codepoint, int pixelSize) {
    static const Glyph kNone{};
    if (!_face)
        return kNone;
    pixelSize = std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
    const std::uint64_t key = Key(codepoint, pixelSize);
    if (auto it = _glyphs.find(key); it != _glyphs.end())
        return it->second;

    SetSize(pixelSize);
    FT_Face face = _face->Handle;
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER) != 0 && FT_Load_Char(face, 0xFFFD, FT_LOAD_RENDER) != 0)
        return kNone;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    glm::ivec2 at(0);
    // A glyph without pixels, such as a space, takes no room but still gets its advance.
    if (w > 0 && h > 0 && !Place(w, h, &at)) {
        Reset();  // page full: start over with what is drawn from now on
        SetSize(pixelSize);
        FT_Load_Char(face, codepoint, FT_LOAD_RENDER);
        if (!Place(w, h, &at))
            return kNone;
    }
    const FT_Bitmap& fresh = face->glyph->bitmap;
    for (int y = 0; y < h; ++y) {
        // Rows lie pitch bytes apart, which can be more than the width.
        const std::uint8_t* row = fresh.buffer + static_cast<std::ptrdiff_t>(y) * fresh.pitch;
        std::copy(row, row + w, &_pixels[static_cast<std::size_t>(at.y + y) * Side + at.x]);
    }
    Glyph g;
    g.Bearing =
        glm::vec2(static_cast<float>(face->glyph->bitmap_left), -static_cast<float>(face->glyph->bitmap_top));
    g.Size = glm::vec2(static_cast<float>(w), static_cast<float>(h));
    g.Uv = glm::vec4(static_cast<float>(at.x) / Side, static_cast<float>(at.y) / Side,
                     static_cast<float>(at.x + w) / Side, static_cast<float>(at.y + h) / Side);
    // FreeType counts in 64ths of a pixel: 672 is 10.5 pixels.
    g.Advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    ++_version;
    return _glyphs.emplace(key, g).first->second;
}

float FontAtlas::Kerning(char32_t left, char32_t right, int pixelSize) {
    if (!_face || !FT_HAS_KERNING(_face->Handle))
        return 0.0f;
    SetSize(std::clamp(pixelSize, MinPixelSize, MaxPixelSize));
    FT_Vector delta{};
    FT_Get_Kerning(_face->Handle, FT_Get_Char_Index(_face->Handle, left),
                   FT_Get_Char_Index(_face->Handle, right), FT_KERNING_DEFAULT, &delta);
    return static_cast<float>(delta.x) / 64.0f;
}

float FontAtlas::Ascender(int pixelSize) {
    if (!_face)
        return 0.0f;
    SetSize(std::clamp(pixelSize, MinPixelSize, MaxPixelSize));
    return static_cast<float>(_face->Handle->size->metrics.ascender) / 64.0f;
}

// Measured from the baseline with up positive, so it is normally negative.
float FontAtlas::Descender(int pixelSize) {
    if (!_face)
        return 0.0f;
    SetSize(std::clamp(pixelSize, MinPixelSize, MaxPixelSize));
    return static_cast<float>(_face->Handle->size->metrics.descender) / 64.0f;
}

float FontAtlas::LineHeight(int pixelSize) {
    if (!_face)
        return 0.0f;
    SetSize(std::clamp(pixelSize, MinPixelSize, MaxPixelSize));
    return static_cast<float>(_face->Handle->size->metrics.height) / 64.0f;
}

}  // namespace frontend
