#pragma once
// The light of the park: one sun, a sky and ground ambient, the sky colour behind everything and the
// soft blob shadows under objects. Values are sRGB colours; the shaders light in linear space.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace frontend {

struct SceneLighting {
    /// Direction towards the sun (from the scene), world space. [Limit: not zero]
    glm::vec3 SunDirection = glm::normalize(glm::vec3(-0.45f, 1.0f, -0.35f));
    glm::vec3 SunColor{0.9f, 0.87f, 0.8f};
    /// Light from above and from below, blended by how much a surface faces up.
    glm::vec3 SkyAmbient{0.62f, 0.68f, 0.78f};
    glm::vec3 GroundAmbient{0.42f, 0.38f, 0.34f};
    glm::vec4 SkyColor{0.55f, 0.80f, 0.96f, 1.0f};
    /// Height of the ground the blob shadows lie on. [Units: m, world]
    float GroundHeight = 0.0f;
    /// Darkness of a shadow right under a grounded object. [Limit: 0..1]
    float ShadowStrength = 0.38f;
    /// Height above the ground at which a shadow has faded away. [Units: m] [Limit: > 0]
    float ShadowFadeHeight = 4.0f;
    /// Distances from the camera at which the haze begins and where it hides everything in sky colour.
    /// [Units: m] [Limit: 0 <= start < end]
    float HazeStart = 45.0f;
    float HazeEnd = 140.0f;
};

}  // namespace frontend
