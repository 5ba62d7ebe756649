#pragma once
// The six planes that bound what a camera sees, each with its normal pointing into the view, so that a
// point is in view when its signed distance to every plane is at least 0.
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace platform {

/// The points p with dot(Normal, p) + Distance == 0. Normal is of unit length.
struct Plane {
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    float Distance = 0.0f;

    /// Positive on the side the normal points to. [Units: m]
    float SignedDistance(glm::vec3 point) const { return glm::dot(Normal, point) + Distance; }
};

struct Frustum {
    enum Side { Left, Right, Bottom, Top, Near, Far, SideCount };
    std::array<Plane, SideCount> Planes;

    /// The planes of the clip volume of `viewProjection` (a projection to OpenGL's clip space, depth
    /// -1..1), in world space when it is projection × view.
    static Frustum FromViewProjection(const glm::mat4& viewProjection);

    bool Contains(glm::vec3 point) const {
        for (const Plane& p : Planes) {
            if (p.SignedDistance(point) < 0.0f)
                return false;
        }
        return true;
    }
    /// False only when the sphere lies wholly outside one plane; a sphere near a corner may pass while
    /// just outside, which is what culling wants (never drop something visible). [Units: m]
    bool IntersectsSphere(glm::vec3 centre, float radius) const {
        for (const Plane& p : Planes) {
            if (p.SignedDistance(centre) < -radius)
                return false;
        }
        return true;
    }
};

}  // namespace platform
