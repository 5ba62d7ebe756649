#pragma once
// Paints the built-in sprites (round dot, sparkle, emoji faces, coin, icons) into straight-alpha RGBA
// with distance-field shapes, so they are smooth at any size they are drawn at.
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

struct PaintedSprite {
    std::string Name;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;
};

std::vector<PaintedSprite> PaintBuiltInSprites();

}  // namespace frontend
