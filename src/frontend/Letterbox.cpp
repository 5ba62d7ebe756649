/*
 * Fits the game area into a window and maps points between the two by an offset and a scale for
 * each axis.
 */
#include "frontend/Letterbox.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace frontend {

Letterbox Letterbox::Fit(glm::vec2 windowSize, glm::vec2 gameSize) {
    Letterbox box;
    box.GameSize = gameSize;
    // The negation also catches NaN. Size stays zero, which both mappings to game space check
    // before dividing.
    if (!(windowSize.x > 0.0f && windowSize.y > 0.0f && gameSize.x > 0.0f && gameSize.y > 0.0f))
        return box;
    // A 540 x 960 game in a 1080 x 1080 window gets scale 1.125, size 608 x 1080 and origin (236,
    // 0).
    const float scale = std::min(windowSize.x / gameSize.x, windowSize.y / gameSize.y);
    // Whole units, so the game area lands on pixel boundaries and text stays sharp.
    box.Size = glm::vec2(std::floor(gameSize.x * scale + 0.5f), std::floor(gameSize.y * scale + 0.5f));
    box.Size = glm::min(box.Size, windowSize);
    box.Origin = glm::floor((windowSize - box.Size) * 0.5f);
    return box;
}

std::optional<glm::vec2> Letterbox::ToGame(glm::vec2 window) const {
    const glm::vec2 local = window - Origin;
    if (local.x < 0.0f || local.y < 0.0f || local.x >= Size.x || local.y >= Size.y)
        return std::nullopt;
    return local * (GameSize / Size);
}

glm::vec2 Letterbox::ToGameClamped(glm::vec2 window) const {
    if (!(Size.x > 0.0f && Size.y > 0.0f))
        return glm::vec2(0.0f);
    // Unlike ToGame, this can return the far edge, GameSize itself.
    const glm::vec2 local = glm::clamp(window - Origin, glm::vec2(0.0f), Size);
    return local * (GameSize / Size);
}

glm::vec2 Letterbox::ToWindow(glm::vec2 game) const {
    return Origin + game * (Size / GameSize);
}

}  // namespace frontend
