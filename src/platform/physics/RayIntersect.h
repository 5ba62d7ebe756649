#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>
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

inline std::optional<ShapeHit> RayVsSphere(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           glm::vec3 centre, float radius,
                                           StartInside inside = StartInside::Hits);

/// The capsule is every point within `radius` of the segment from `a` to `b`.
[[gnu::always_inline]] inline std::optional<ShapeHit> RayVsCapsule(glm::vec3 origin, glm::vec3 direction,
                                                                   float maxDistance, glm::vec3 a,
                                                                   glm::vec3 b, float radius,
                                                                   StartInside inside = StartInside::Hits);
/// Whether RayVsCapsule would report a hit, without working out the normal.
inline bool RayMeetsCapsule(glm::vec3 origin, glm::vec3 direction, float maxDistance, glm::vec3 a,
                            glm::vec3 b, float radius, StartInside inside = StartInside::Hits);

/// An oriented box: `axes` holds the box's unit local axes as columns.
inline std::optional<ShapeHit> RayVsBox(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                        glm::vec3 centre, const glm::mat3& axes, glm::vec3 halfExtents,
                                        StartInside inside = StartInside::Hits);

// Defined here, inline, so the physics world's narrow phase runs without a call per candidate.
namespace ray_detail {

// Entry of a ray into a sphere whose surface the origin lies outside of. Returns the distance or a
// negative value for a miss.
inline float EnterSphereFromOutside(glm::vec3 origin, glm::vec3 direction, glm::vec3 centre, float radius) {
    const glm::vec3 m = origin - centre;
    const float b = glm::dot(m, direction);
    const float c = glm::dot(m, m) - radius * radius;
    if (b > 0.0f) {
        return -1.0f;  // outside and pointing away
    }
    const float disc = b * b - c;
    if (disc < 0.0f) {
        return -1.0f;
    }
    return std::max(0.0f, -b - std::sqrt(disc));
}

inline glm::vec3 SafeNormal(glm::vec3 v, glm::vec3 fallback) {
    const float len2 = glm::dot(v, v);
    return len2 > 0.0f ? v / std::sqrt(len2) : fallback;
}

inline std::optional<ShapeHit> FromInside(glm::vec3 direction, StartInside inside) {
    if (inside == StartInside::Ignored) {
        return std::nullopt;
    }
    return ShapeHit{0.0f, -direction};
}

}  // namespace ray_detail

inline std::optional<ShapeHit> RayVsSphere(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           glm::vec3 centre, float radius, StartInside inside) {
    const glm::vec3 m = origin - centre;
    if (glm::dot(m, m) <= radius * radius) {
        return ray_detail::FromInside(direction, inside);
    }
    const float t = ray_detail::EnterSphereFromOutside(origin, direction, centre, radius);
    if (t < 0.0f || t > maxDistance) {
        return std::nullopt;
    }
    const glm::vec3 point = origin + direction * t;
    return ShapeHit{t, ray_detail::SafeNormal(point - centre, -direction)};
}

namespace ray_detail {

/// Where a ray enters a capsule: at `T`, with the normal pointing away from `AxisPoint`; or `Inside`.
struct CapsuleEntry {
    float T = 0.0f;
    glm::vec3 AxisPoint{0.0f};
    bool Inside = false;
};

[[gnu::always_inline]] inline std::optional<CapsuleEntry> EnterCapsule(glm::vec3 origin, glm::vec3 direction,
                                                                       float maxDistance, glm::vec3 a,
                                                                       glm::vec3 b, float radius) {
    const glm::vec3 ab = b - a;
    const glm::vec3 ao = origin - a;
    const float abab = glm::dot(ab, ab);
    if (abab <= 0.0f) {
        // A sphere: the arithmetic of RayVsSphere.
        if (glm::dot(ao, ao) <= radius * radius) {
            return CapsuleEntry{0.0f, a, true};
        }
        const float t = EnterSphereFromOutside(origin, direction, a, radius);
        if (t < 0.0f || t > maxDistance) {
            return std::nullopt;
        }
        return CapsuleEntry{t, a, false};
    }
    const float abd = glm::dot(ab, direction);
    const float abao = glm::dot(ab, ao);
    const float r2 = radius * radius;
    // Terms of the infinite cylinder's quadratic, scaled by |ab|^2 to avoid divisions; qc <= 0 means
    // the origin is within `radius` of the axis line.
    const float qa = abab - abd * abd;
    const float qb = abab * glm::dot(direction, ao) - abao * abd;
    const float qc = abab * glm::dot(ao, ao) - abao * abao - r2 * abab;

    // Inside: within radius of the segment itself (of the axis line between the ends, or of an end).
    if ((abao >= 0.0f && abao <= abab && qc <= 0.0f) || glm::dot(ao, ao) <= r2) {
        return CapsuleEntry{0.0f, a, true};
    }
    const glm::vec3 bo = origin - b;
    if (glm::dot(bo, bo) <= r2) {
        return CapsuleEntry{0.0f, b, true};
    }

    // From outside, the capsule lies within the infinite cylinder. Where the ray enters the cylinder
    // between the end planes, that is the entry into the capsule; where it enters beyond an end plane,
    // it can only meet the capsule through that end's cap, because that cap covers the end disc.
    glm::vec3 cap;
    if (qa > 1e-6f * abab) {
        const float h = qb * qb - qa * qc;
        if (h < 0.0f) {
            return std::nullopt;  // passes beside the cylinder
        }
        const float t = (-qb - std::sqrt(h)) / qa;
        const float along = abao + t * abd;  // |ab|^2 × position along the axis where it enters
        if (along >= 0.0f && along <= abab) {
            if (t < 0.0f || t > maxDistance) {
                return std::nullopt;
            }
            return CapsuleEntry{t, a + ab * (along / abab), false};
        }
        cap = along < 0.0f ? a : b;
    } else {
        // Running along the axis: it can only meet the cap it is heading for.
        if (qc > 0.0f) {
            return std::nullopt;
        }
        cap = abd > 0.0f ? a : b;
    }
    const float t = EnterSphereFromOutside(origin, direction, cap, radius);
    if (t < 0.0f || t > maxDistance) {
        return std::nullopt;
    }
    return CapsuleEntry{t, cap, false};
}

}  // namespace ray_detail

inline std::optional<ShapeHit> RayVsCapsule(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            glm::vec3 a, glm::vec3 b, float radius, StartInside inside) {
    const std::optional<ray_detail::CapsuleEntry> entry =
        ray_detail::EnterCapsule(origin, direction, maxDistance, a, b, radius);
    if (!entry) {
        return std::nullopt;
    }
    if (entry->Inside) {
        return ray_detail::FromInside(direction, inside);
    }
    const glm::vec3 point = origin + direction * entry->T;
    return ShapeHit{entry->T, ray_detail::SafeNormal(point - entry->AxisPoint, -direction)};
}

inline bool RayMeetsCapsule(glm::vec3 origin, glm::vec3 direction, float maxDistance, glm::vec3 a,
                            glm::vec3 b, float radius, StartInside inside) {
    const std::optional<ray_detail::CapsuleEntry> entry =
        ray_detail::EnterCapsule(origin, direction, maxDistance, a, b, radius);
    return entry && !(entry->Inside && inside == StartInside::Ignored);
}

inline std::optional<ShapeHit> RayVsBox(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                        glm::vec3 centre, const glm::mat3& axes, glm::vec3 halfExtents,
                                        StartInside inside) {
    const glm::vec3 rel = origin - centre;
    glm::vec3 o;
    glm::vec3 d;
    for (int i = 0; i < 3; ++i) {
        o[i] = glm::dot(rel, axes[i]);
        d[i] = glm::dot(direction, axes[i]);
    }
    if (std::abs(o.x) <= halfExtents.x && std::abs(o.y) <= halfExtents.y && std::abs(o.z) <= halfExtents.z) {
        return ray_detail::FromInside(direction, inside);
    }

    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) {
            if (std::abs(o[i]) > halfExtents[i]) {
                return std::nullopt;  // parallel to this slab and outside it
            }
            continue;
        }
        float t1 = (-halfExtents[i] - o[i]) / d[i];
        float t2 = (halfExtents[i] - o[i]) / d[i];
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = i;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) {
            return std::nullopt;
        }
    }
    // Outside the box, an entry behind the origin means the whole box is behind it.
    if (nearAxis < 0 || tNear < 0.0f || tNear > maxDistance) {
        return std::nullopt;
    }
    const glm::vec3 normal = axes[nearAxis] * (d[nearAxis] > 0.0f ? -1.0f : 1.0f);
    return ShapeHit{tNear, normal};
}

}  // namespace platform
