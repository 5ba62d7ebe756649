#pragma once
// A small park built from primitives, with walking figures, effects and a HUD: the scene the rendering
// tests draw and the demo program shows.
#include <functional>

#include <glm/vec4.hpp>

#include "platform/core/World.h"

namespace frontend::demo {

struct DemoSceneOptions {
    /// Walking figures (each a body, a head and a hat). [Limit: >= 0]
    int Guests = 60;
    /// Whether the figures leave speed trails.
    bool Trails = true;
    bool Hud = true;
    /// Dresses each walking guest instead of the three shapes (the game's own figure, say).
    std::function<void(platform::World&, platform::SceneObject& guest, int index)> Figure;
};

/// Names of the HUD widgets the tests press.
inline constexpr const char* kAddGuestButton = "Button Add Guest";
inline constexpr const char* kLockedButton = "Button Merge Seats";

/// Builds the park into `world` (camera, ground, rides, figures, effects, HUD).
void BuildDemoScene(platform::World& world, const DemoSceneOptions& options);

/// Colours the tests look for in the picture (sRGB, as the materials give them).
inline constexpr glm::vec4 kGroundColor{0.47f, 0.78f, 0.36f, 1.0f};
inline constexpr glm::vec4 kButtonColor{0.20f, 0.62f, 0.98f, 1.0f};

}  // namespace frontend::demo
