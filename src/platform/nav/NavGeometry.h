#pragma once

// What the walkable surface is built from: ground triangles plus solid obstacles carved out of them.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

enum class NavObstacleShape : std::uint8_t { Box, Cylinder };

/// A solid shape standing on the ground (an attraction, a stall, a fence) that agents walk around.
/// Only its outline seen from above and its height range matter, so any rotation is allowed.
struct NavObstacleVolume {
    NavObstacleShape Shape = NavObstacleShape::Box;
    /// Places the shape's centre in the world; scale is applied to the half extents.
    glm::mat4 WorldFromLocal{1.0f};
    /// Box: half its size along each local axis. Cylinder: x is the radius, y half the height along
    /// the local y axis, z is ignored. [Units: m, before WorldFromLocal's scale] [Limit: > 0]
    glm::vec3 HalfExtents{0.5f};
};

/// Walkable triangles and obstacles in world space. Triangles may have either winding; they are
/// treated as facing up. A triangle is walkable when its slope is within the agent's limit.
struct NavGeometry {
    /// [Units: m, world space]
    std::vector<glm::vec3> Vertices;
    /// Three indices into Vertices per triangle.
    std::vector<std::uint32_t> Indices;
    std::vector<NavObstacleVolume> Obstacles;

    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    /// A flat rectangle at height center.y. size: [Units: m] along x and z.
    void AddGroundRectangle(const glm::vec3& center, const glm::vec2& size);
    void AddBox(const glm::mat4& worldFromLocal, const glm::vec3& halfExtents);
    /// An upright cylinder (axis = local y). [Units: m]
    void AddCylinder(const glm::mat4& worldFromLocal, float radius, float halfHeight);
    void Append(const NavGeometry& other);
    void Clear();
    bool IsEmpty() const { return Indices.empty(); }
};

}  // namespace platform
