#pragma once
// Fits the game's portrait screen into a window of any shape: the largest centred rectangle of the
// game's aspect, with bars on the sides or above and below. Maps window points to game screen points
// (the space of pointer events and the HUD) and back.
#include <optional>

#include <glm/vec2.hpp>

namespace frontend {

struct Letterbox {
    /// Top-left corner and size of the game area inside the window. [Units: window units]
    glm::vec2 Origin{0.0f};
    glm::vec2 Size{0.0f};
    /// Game screen size. [Units: screen px]
    glm::vec2 GameSize{540.0f, 960.0f};

    /// The fit of `gameSize` into `windowSize`; both in any units, the result in the window's.
    /// [Limit: sizes > 0; an empty window gives an empty area]
    static Letterbox Fit(glm::vec2 windowSize, glm::vec2 gameSize);

    /// Window units per game pixel.
    float Scale() const { return GameSize.x > 0.0f ? Size.x / GameSize.x : 0.0f; }
    /// Game screen point under a window point; nullopt in the bars.
    std::optional<glm::vec2> ToGame(glm::vec2 window) const;
    /// The same, clamped onto the game area, for a release that must not be lost in a bar.
    glm::vec2 ToGameClamped(glm::vec2 window) const;
    glm::vec2 ToWindow(glm::vec2 game) const;
};

}  // namespace frontend
