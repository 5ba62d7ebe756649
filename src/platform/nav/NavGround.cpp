/*
 * Turns a ground component into world-space triangles and keeps it registered with the navigation
 * world while enabled. Without indices of its own it yields a rectangle from Size, otherwise the
 * given triangles.
 */
#include "platform/nav/NavGround.h"

#include "platform/core/World.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavWorld.h"

namespace platform {

NavGround::NavGround(const NavGround& other)
    : Component(other), Size(other.Size), _vertices(other._vertices), _indices(other._indices) {}

void NavGround::SetTriangles(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
}

void NavGround::AppendTo(NavGeometry& out) const {
    const glm::mat4& toWorld = GetTransform().LocalToWorld();
    const auto place = [&](const glm::vec3& local) { return glm::vec3{toWorld * glm::vec4{local, 1.0f}}; };
    const auto base = static_cast<std::uint32_t>(out.Vertices.size());
    if (_indices.empty()) {
        // A negative size counts as zero, which gives a rectangle without area rather than a
        // mirrored one.
        const glm::vec2 h = glm::max(Size, glm::vec2{0.0f}) * 0.5f;
        out.Vertices.push_back(place({-h.x, 0.0f, -h.y}));
        out.Vertices.push_back(place({-h.x, 0.0f, h.y}));
        out.Vertices.push_back(place({h.x, 0.0f, h.y}));
        out.Vertices.push_back(place({h.x, 0.0f, -h.y}));
        out.Indices.insert(out.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        return;
    }
    // Vertices no triangle uses are copied too, so that base plus the local index stays right.
    for (const glm::vec3& v : _vertices) {
        out.Vertices.push_back(place(v));
    }
    // Leftover indices that don't fill a triangle are ignored: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
        if (_indices[i] >= _vertices.size() || _indices[i + 1] >= _vertices.size() ||
            _indices[i + 2] >= _vertices.size()) {
            continue;  // a triangle naming a missing vertex is left out rather than read out of bounds
        }
        out.Indices.insert(out.Indices.end(),
                           {base + _indices[i], base + _indices[i + 1], base + _indices[i + 2]});
    }
}

void NavGround::OnEnable() {
    _nav = &GetWorld().GetSystem<NavWorld>();
    _nav->AddGround(*this);
}

void NavGround::OnDisable() {
    if (_nav != nullptr) {
        _nav->RemoveGround(*this);
        _nav = nullptr;
    }
}

}  // namespace platform
