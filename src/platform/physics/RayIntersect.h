#pragma once

#include <optional>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace platform {

/// Where a ray meets one solid: distance along the ray and the outward unit normal there.
struct ShapeHit {
    /// [Units: m] [Limit: >= 0]
    float Distance = 0.0f;
    glm::vec3 Normal{0.0f};
};

// Exact ray tests against single solids in world space, the narrow phase of the physics world.
// All take a unit `direction` and a `maxDistance` >= 0, and treat solids as closed: a ray that only
// touches the surface (a grazing ray) hits. A ray whose origin lies inside or on the solid hits at
// distance 0 with the normal opposite to the direction, because for a blocking check "already inside"
// is the strongest form of "blocked". Hits behind the origin are never reported.

std::optional<ShapeHit> RayVsSphere(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    glm::vec3 centre, float radius);

/// The capsule is every point within `radius` of the segment from `a` to `b`.
std::optional<ShapeHit> RayVsCapsule(glm::vec3 origin, glm::vec3 direction, float maxDistance, glm::vec3 a,
                                     glm::vec3 b, float radius);

/// An oriented box: `axes` holds the box's unit local axes as columns.
std::optional<ShapeHit> RayVsBox(glm::vec3 origin, glm::vec3 direction, float maxDistance, glm::vec3 centre,
                                 const glm::mat3& axes, glm::vec3 halfExtents);

}  // namespace platform
