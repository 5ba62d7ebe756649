/*
 * Packs named images into one square page and remembers where each one lies. The constructor fills
 * the page from PaintBuiltInSprites, and AddPngFolder decodes files and passes them on; both go
 * through Add, which asks Place for room, writes premultiplied pixels and raises the version.
 * Lookups go by name, and Find relies on the constructor having stored the fallback.
 */
#include "frontend/SpriteAtlas.h"

#include <algorithm>
#include <filesystem>

#include <png.h>

#include "frontend/SpriteArt.h"

namespace frontend {

namespace {
// Space left around each sprite so linear filtering never picks up a neighbour.
constexpr int kGutter = 2;
}  // namespace

// Paints the whole set once, on the first call, just to collect the names; later calls return the
// same list.
const std::vector<std::string>& BuiltInSpriteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const PaintedSprite& s : PaintBuiltInSprites()) n.push_back(s.Name);
        return n;
    }();
    return names;
}

SpriteAtlas::SpriteAtlas() : _pixels(static_cast<std::size_t>(Side) * Side * 4, 0) {
    for (const PaintedSprite& s : PaintBuiltInSprites()) Add(s.Name, s.Width, s.Height, s.Rgba.data());
}

// Reserves room on the current shelf, or on a new one below it. `at` receives the image's own
// corner, inside the gutter, and is left alone on failure.
bool SpriteAtlas::Place(int width, int height, glm::ivec2* at) {
    const int w = width + 2 * kGutter, h = height + 2 * kGutter;
    if (w > Side || h > Side)
        return false;
    // A 96 px sprite takes 100 px with its gutters, so ten fit on an empty shelf and an eleventh
    // opens the next.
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

bool SpriteAtlas::Add(const std::string& name, int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba)
        return false;
    glm::ivec2 at;
    auto existing = _sprites.find(name);
    // An image of another size gets a new place, and the area of the old one is not reused.
    if (existing != _sprites.end() && existing->second.Size == glm::ivec2(width, height)) {
        // Same size: paint over the old place.
        at = glm::ivec2(static_cast<int>(existing->second.Uv.x * Side + 0.5f),
                        static_cast<int>(existing->second.Uv.y * Side + 0.5f));
    } else if (!Place(width, height, &at)) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* src = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
            std::uint8_t* dst = &_pixels[(static_cast<std::size_t>(at.y + y) * Side + at.x + x) * 4];
            const unsigned a = src[3];
            // Adding 127 before dividing by 255 rounds to nearest: 200 at alpha 128 gives 25727 /
            // 255 = 100.
            for (int k = 0; k < 3; ++k) dst[k] = static_cast<std::uint8_t>((src[k] * a + 127) / 255);
            dst[3] = static_cast<std::uint8_t>(a);
        }
    }
    SpriteRect rect;
    rect.Size = glm::ivec2(width, height);
    rect.Uv = glm::vec4(static_cast<float>(at.x) / Side, static_cast<float>(at.y) / Side,
                        static_cast<float>(at.x + width) / Side, static_cast<float>(at.y + height) / Side);
    _sprites[name] = rect;
    ++_version;
    return true;
}

std::vector<std::string> SpriteAtlas::AddPngFolder(const std::string& folder) {
    std::vector<std::string> problems;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return problems;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the packing and the list of problems
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) {
            problems.push_back(path.string() + ": not a readable PNG (" + image.message + ")");
            continue;
        }
        // Must be set after the header is read, which fills in the file's own format, and before
        // PNG_IMAGE_SIZE, which depends on it. libpng then converts to four bytes per pixel.
        image.format = PNG_FORMAT_RGBA;
        if (image.width > static_cast<png_uint_32>(Side) || image.height > static_cast<png_uint_32>(Side)) {
            // png_image_finish_read releases libpng's state itself; this path leaves before
            // reaching it, so it has to free the image.
            png_image_free(&image);
            problems.push_back(path.string() + ": larger than " + std::to_string(Side) + " px");
            continue;
        }
        std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
            problems.push_back(path.string() + ": " + image.message);
            continue;
        }
        // The name is the file name without its extension, so coin.png replaces the built-in
        // "coin".
        if (!Add(path.stem().string(), static_cast<int>(image.width), static_cast<int>(image.height),
                 rgba.data()))
            problems.push_back(path.string() + ": no room left in the sprite page");
    }
    return problems;
}

bool SpriteAtlas::Has(std::string_view name) const {
    return _sprites.find(std::string(name)) != _sprites.end();
}

// The reference points into the map. Later additions leave it valid, but re-adding that name
// changes the rectangle behind it.
const SpriteRect& SpriteAtlas::Find(std::string_view name) const {
    auto it = _sprites.find(std::string(name));
    if (it != _sprites.end())
        return it->second;
    return _sprites.at(std::string(Fallback));
}

}  // namespace frontend
