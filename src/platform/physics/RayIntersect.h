#pragma once

#include <cstdint>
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
// is the strongest form of "blocked", unless the caller asks for StartInside::Ignored. Hits behind the
// origin are never reported.

/// What a ray makes of a solid its origin lies inside of (or on the surface of): a hit at distance 0,
/// or nothing at all. A ray leaving a convex solid never enters it again, so ignoring such a solid
/// is the whole answer, not a skipped first hit. A walker whose rays start inside a body it has just
/// been pushed into (or that has just been put on top of it) must not be held by that body for good.
enum class StartInside : std::uint8_t { Hits, Ignored };

std::optional<ShapeHit> RayVsSphere(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    glm::vec3 centre, float radius, StartInside inside = StartInside::Hits);

/// The capsule is every point within `radius` of the segment from `a` to `b`.
std::optional<ShapeHit> RayVsCapsule(glm::vec3 origin, glm::vec3 direction, float maxDistance, glm::vec3 a,
                                     glm::vec3 b, float radius, StartInside inside = StartInside::Hits);

/// An oriented box: `axes` holds the box's unit local axes as columns.
std::optional<ShapeHit> RayVsBox(glm::vec3 origin, glm::vec3 direction, float maxDistance, glm::vec3 centre,
                                 const glm::mat3& axes, glm::vec3 halfExtents,
                                 StartInside inside = StartInside::Hits);

}  // namespace platform
