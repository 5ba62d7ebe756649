#pragma once

// Small value types of the walkable surface's queries and rebuilds.

#include <cstdint>

#include <glm/glm.hpp>

namespace platform {

/// A polygon of the walkable surface. Valid until the tile holding it is rebuilt; 0 means none.
using NavPolyRef = std::uint32_t;

/// An axis-aligned box in world space. [Units: m]
struct NavBounds {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};
};

/// A tile of the surface grid: X along world x, Y along world z.
struct NavTileCoord {
    int X = 0;
    int Y = 0;
    bool operator==(const NavTileCoord&) const = default;
};

/// A tile of a built surface: where it is, what it was built from and whether anything is walkable on it.
struct NavBuiltTile {
    NavTileCoord Coord;
    /// Fingerprint of the input the tile was built from.
    std::uint64_t Fingerprint = 0;
    /// False for a tile whose ground is all covered or too small: it has input but no polygons.
    bool HasPolys = false;
};

/// A point on the walkable surface and the polygon it lies on.
struct NavLocation {
    glm::vec3 Position{0.0f};
    NavPolyRef Poly = 0;
};

enum class NavPathStatus : std::uint8_t {
    /// No path: start or end is not near the surface.
    None,
    /// The path ends at the reachable point closest to the goal.
    Partial,
    Complete,
};

/// Result of a straight walk along the surface from one point towards another.
struct NavRaycastHit {
    /// The walk met the edge of the surface before reaching its end point.
    bool Hit = false;
    /// How far along the walk the edge was met. [Limit: 0 to 1]
    float Fraction = 1.0f;
    /// Where the walk stopped.
    glm::vec3 Point{0.0f};
    /// Horizontal normal of the edge that was met (zero if none).
    glm::vec3 Normal{0.0f};
};

}  // namespace platform
