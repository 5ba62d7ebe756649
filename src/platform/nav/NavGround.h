#pragma once

// Marks walkable ground: a flat rectangle centred on its object (or triangles given in the object's
// space), placed by the object's world transform. Counts while active and enabled.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

struct NavGeometry;
class NavWorld;

class NavGround : public Component {
    PARKLOOP_COMPONENT(NavGround)
public:
    NavGround() = default;
    NavGround(const NavGround& other);

    /// Size of the rectangle along the object's local x and z. [Units: m, before the object's scale]
    /// [Limit: >= 0]
    glm::vec2 Size{10.0f, 10.0f};

    /// Walkable triangles in the object's space, used instead of the rectangle when not empty.
    void SetTriangles(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);

    /// Adds this ground, in world space, to `out`.
    void AppendTo(NavGeometry& out) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<glm::vec3> _vertices;
    std::vector<std::uint32_t> _indices;
    NavWorld* _nav = nullptr;
};

}  // namespace platform
