#pragma once

// Small parks for the navigation tests: flat ground with obstacles, and checks against footprints.

#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/nav/NavGeometry.h"

namespace platform::navtest {

/// Flat square ground centred at the origin, at height 0. [Units: m]
inline NavGeometry Ground(float size) {
    NavGeometry g;
    g.AddGroundRectangle({0.0f, 0.0f, 0.0f}, {size, size});
    return g;
}

/// An upright box standing on the ground, turned by yaw degrees about the vertical axis.
inline glm::mat4 Standing(const glm::vec3& centre, float yawDegrees = 0.0f) {
    return glm::rotate(glm::translate(glm::mat4{1.0f}, centre), glm::radians(yawDegrees), glm::vec3{0, 1, 0});
}

/// Whether a point lies inside an obstacle's footprint seen from above (shrunk by margin).
inline bool InsideFootprint(const NavObstacleVolume& obstacle, const glm::vec3& point, float margin = 0.0f) {
    const glm::vec3 local{glm::inverse(obstacle.WorldFromLocal) * glm::vec4{point, 1.0f}};
    if (obstacle.Shape == NavObstacleShape::Cylinder) {
        return std::hypot(local.x, local.z) < obstacle.HalfExtents.x - margin;
    }
    return std::abs(local.x) < obstacle.HalfExtents.x - margin &&
           std::abs(local.z) < obstacle.HalfExtents.z - margin;
}

/// Whether the segment a-b passes through the footprint (sampled every 5 cm).
inline bool SegmentCrossesFootprint(const NavObstacleVolume& obstacle, const glm::vec3& a, const glm::vec3& b) {
    const int samples = 1 + static_cast<int>(glm::distance(a, b) / 0.05f);
    for (int i = 0; i <= samples; ++i) {
        if (InsideFootprint(obstacle, glm::mix(a, b, static_cast<float>(i) / static_cast<float>(samples)))) {
            return true;
        }
    }
    return false;
}

inline bool PathCrossesFootprint(const NavObstacleVolume& obstacle, const std::vector<glm::vec3>& corners) {
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        if (SegmentCrossesFootprint(obstacle, corners[i], corners[i + 1])) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::navtest
