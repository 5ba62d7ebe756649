/*
 * Gathers ground triangles and obstacle volumes into flat lists, where each added piece brings its
 * own vertices and offsets its indices by the number already stored.
 */
#include "platform/nav/NavGeometry.h"

namespace platform {

void NavGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const auto base = static_cast<std::uint32_t>(Vertices.size());
    Vertices.push_back(a);
    Vertices.push_back(b);
    Vertices.push_back(c);
    Indices.insert(Indices.end(), {base, base + 1, base + 2});
}

void NavGeometry::AddGroundRectangle(const glm::vec3& center, const glm::vec2& size) {
    const glm::vec3 h{size.x * 0.5f, 0.0f, size.y * 0.5f};
    const auto base = static_cast<std::uint32_t>(Vertices.size());
    Vertices.push_back(center + glm::vec3{-h.x, 0.0f, -h.z});
    Vertices.push_back(center + glm::vec3{-h.x, 0.0f, h.z});
    Vertices.push_back(center + glm::vec3{h.x, 0.0f, h.z});
    Vertices.push_back(center + glm::vec3{h.x, 0.0f, -h.z});
    // Two triangles share the diagonal from the first corner to the third: with 8 vertices stored
    // before, the indices are 8, 9, 10 and 8, 10, 11.
    Indices.insert(Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void NavGeometry::AddBox(const glm::mat4& worldFromLocal, const glm::vec3& halfExtents) {
    Obstacles.push_back({NavObstacleShape::Box, worldFromLocal, halfExtents});
}

void NavGeometry::AddCylinder(const glm::mat4& worldFromLocal, float radius, float halfHeight) {
    // The radius goes into both x and z, so the extents also bound the cylinder as a box would.
    Obstacles.push_back({NavObstacleShape::Cylinder, worldFromLocal, {radius, halfHeight, radius}});
}

void NavGeometry::Append(const NavGeometry& other) {
    const auto base = static_cast<std::uint32_t>(Vertices.size());
    Vertices.insert(Vertices.end(), other.Vertices.begin(), other.Vertices.end());
    for (const std::uint32_t index : other.Indices) {
        // The other geometry counts from its own first vertex: its index 2 becomes 12 when 10
        // vertices were here before.
        Indices.push_back(base + index);
    }
    Obstacles.insert(Obstacles.end(), other.Obstacles.begin(), other.Obstacles.end());
}

// Clearing a vector keeps its capacity, so refilling the same object seldom allocates.
void NavGeometry::Clear() {
    Vertices.clear();
    Indices.clear();
    Obstacles.clear();
}

}  // namespace platform
