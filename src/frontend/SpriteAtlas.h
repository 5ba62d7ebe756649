#pragma once
// The images that HUD widgets and particles show, packed into one RGBA page so the whole HUD and every
// particle draw from a single texture. Pixels are premultiplied by alpha (clean edges when filtered).
// Built-in sprites are painted at start-up; PNG files in a sprite folder add to or replace them.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace frontend {

struct SpriteRect {
    /// Texture coordinates of the top-left and bottom-right corners (u0, v0, u1, v1), v down.
    glm::vec4 Uv{0.0f};
    /// [Units: atlas px]
    glm::ivec2 Size{0};
};

class SpriteAtlas {
public:
    /// Side of the square page. [Units: px]
    static constexpr int Side = 1024;
    /// What an unknown name shows: a plain white rounded square, so a missing icon is visible, not fatal.
    static constexpr std::string_view Fallback = "white";

    /// Paints the built-in sprites (see BuiltInSpriteNames).
    SpriteAtlas();

    /// Packs a straight-alpha RGBA image under `name`, replacing an earlier one of that name. False when
    /// the page is full or the image is empty or larger than the page.
    bool Add(const std::string& name, int width, int height, const std::uint8_t* rgba);
    /// Adds every NAME.png in `folder` as sprite NAME; returns one line per file that could not be
    /// read. A missing folder is not an error.
    std::vector<std::string> AddPngFolder(const std::string& folder);

    bool Has(std::string_view name) const;
    /// The sprite called `name`, or the fallback.
    const SpriteRect& Find(std::string_view name) const;

    /// Premultiplied RGBA, Side × Side, rows from the top.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    /// Bumped at every change, so the texture knows when to upload again.
    std::uint64_t Version() const { return _version; }

private:
    bool Place(int width, int height, glm::ivec2* at);

    std::vector<std::uint8_t> _pixels;
    std::unordered_map<std::string, SpriteRect> _sprites;
    // Shelf packing: rows of images, each as tall as its tallest.
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    std::uint64_t _version = 1;
};

/// The names of the sprites painted at start-up.
const std::vector<std::string>& BuiltInSpriteNames();

}  // namespace frontend
