#pragma once

#include <glm/vec3.hpp>

#include "platform/physics/ColliderId.h"

namespace platform {

/// The nearest collider a ray cast met.
struct RayHit {
    /// Distance from the ray's origin along its direction; 0 when the ray starts inside the collider.
    /// [Units: m] [Limit: 0 <= Distance <= the cast's maximum distance]
    float Distance = 0.0f;
    /// Where the ray enters the collider (the origin itself when it starts inside). [Units: m, world]
    glm::vec3 Point{0.0f};
    /// Unit surface normal at Point, pointing out of the collider; the reverse of the ray's direction
    /// when the ray starts inside.
    glm::vec3 Normal{0.0f};
    ColliderId Collider;
};

}  // namespace platform
