#include "frontend/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace frontend {

using platform::MeshKind;

namespace {

class Builder {
public:
    explicit Builder(MeshData& mesh) : _mesh(mesh) {}

    std::uint16_t Vertex(glm::vec3 p, glm::vec3 n, float cap = 0.0f) {
        _mesh.Vertices.push_back({p, glm::normalize(n), cap});
        return static_cast<std::uint16_t>(_mesh.Vertices.size() - 1);
    }
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        _mesh.Indices.insert(_mesh.Indices.end(), {a, b, c});
    }
    void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

private:
    MeshData& _mesh;
};

glm::vec3 Around(float angle, float radius, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

void BuildBox(Builder& b) {
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes across the face, then its four corners.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * 0.5f;
        const auto i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n);
        const auto i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n);
        const auto i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n);
        const auto i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n);
        b.Quad(i0, i1, i2, i3);
    }
}

void BuildPlane(Builder& b) {
    const glm::vec3 n(0, 1, 0);
    const auto i0 = b.Vertex({-0.5f, 0, -0.5f}, n);
    const auto i1 = b.Vertex({0.5f, 0, -0.5f}, n);
    const auto i2 = b.Vertex({0.5f, 0, 0.5f}, n);
    const auto i3 = b.Vertex({-0.5f, 0, 0.5f}, n);
    b.Quad(i0, i1, i2, i3);
}

// Round kinds share each vertex between the faces that meet there with the same normal: with no
// texture coordinates there is no seam to split, and a software renderer shades every vertex it is
// given, so a ring of n sides has n vertices and a pole is one.

/// A flat disc at height y facing `up` (+1) or down (-1): a fan from one rim vertex, n - 2 triangles.
void Disc(Builder& b, int segments, float y, float up) {
    const glm::vec3 n(0, up, 0);
    std::vector<std::uint16_t> rim;
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        rim.push_back(b.Vertex(Around(a, 0.5f, y), n));
    }
    for (int i = 1; i + 1 < segments; ++i) b.Triangle(rim[0], rim[i], rim[i + 1]);
}

void BuildCylinder(Builder& b, int segments) {
    std::vector<std::uint16_t> low, high;
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 n = Around(a, 1.0f, 0.0f);
        low.push_back(b.Vertex(Around(a, 0.5f, -0.5f), n));
        high.push_back(b.Vertex(Around(a, 0.5f, 0.5f), n));
    }
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % segments;
        b.Quad(low[i], low[j], high[j], high[i]);
    }
    Disc(b, segments, 0.5f, 1.0f);
    Disc(b, segments, -0.5f, -1.0f);
}

void BuildCone(Builder& b, int segments) {
    // Slant normal of a cone of radius 0.5 and height 1.
    const float slope = 0.5f;
    std::vector<std::uint16_t> base;
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        base.push_back(b.Vertex(Around(a, 0.5f, -0.5f), Around(a, 1.0f, slope)));
    }
    for (int i = 0; i < segments; ++i) {
        // The apex takes the normal of the middle of its face, so each face gets its own.
        const float am = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        const auto apex = b.Vertex({0, 0.5f, 0}, Around(am, 1.0f, slope));
        b.Triangle(base[i], base[(i + 1) % segments], apex);
    }
    Disc(b, segments, -0.5f, -1.0f);
}

/// A sphere of radius 0.5 from latitude rings; for a capsule the ring at the equator is doubled, one
/// copy per cap, and a band of side faces joins them.
void BuildRoundBody(Builder& b, int segments, bool capsule) {
    // Steps of latitude as wide as the steps around, so the outline strays as little from top to
    // bottom as it does around: four sides make an octahedron (a capsule of two four-sided pyramids).
    int rings = std::max(2, (segments + 1) / 2);
    if (capsule && rings % 2 == 1)
        ++rings;  // a capsule needs a ring at the equator to split at
    // Each row holds the ring's vertices; a pole's row is one vertex.
    std::vector<std::vector<std::uint16_t>> grid;
    for (int r = 0; r <= rings; ++r) {
        const float phi =
            glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
        const float y = 0.5f * std::cos(phi);
        const float radius = 0.5f * std::sin(phi);
        const bool pole = r == 0 || r == rings;
        const bool equator = capsule && r * 2 == rings;
        for (int copy = 0; copy < (equator ? 2 : 1); ++copy) {
            float cap = 0.0f;
            if (capsule)
                cap = (r * 2 < rings || (equator && copy == 0)) ? 1.0f : -1.0f;
            std::vector<std::uint16_t> ring;
            if (pole) {
                ring.push_back(b.Vertex({0, y, 0}, glm::vec3(0, y > 0 ? 1.0f : -1.0f, 0), cap));
            } else {
                for (int i = 0; i < segments; ++i) {
                    const float a =
                        glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
                    const glm::vec3 p = Around(a, radius, y);
                    ring.push_back(b.Vertex(p, p, cap));
                }
            }
            grid.push_back(std::move(ring));
        }
    }
    for (std::size_t r = 0; r + 1 < grid.size(); ++r) {
        const std::vector<std::uint16_t>& above = grid[r];
        const std::vector<std::uint16_t>& below = grid[r + 1];
        for (int i = 0; i < segments; ++i) {
            const int j = (i + 1) % segments;
            if (above.size() == 1)
                b.Triangle(above[0], below[j], below[i]);  // the top pole
            else if (below.size() == 1)
                b.Triangle(above[i], above[j], below[0]);  // and the bottom one
            else
                b.Quad(above[i], above[j], below[j], below[i]);
        }
    }
}

/// Turns every triangle whose winding disagrees with its vertex normals around.
void OrientOutward(MeshData& mesh, bool capsule) {
    for (std::size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        const MeshVertex& a = mesh.Vertices[mesh.Indices[t]];
        const MeshVertex& b = mesh.Vertices[mesh.Indices[t + 1]];
        const MeshVertex& c = mesh.Vertices[mesh.Indices[t + 2]];
        // A capsule's side band has no area until the caps are pulled apart.
        const glm::vec3 pa = capsule ? CapsulePosition(a, 0.5f) : a.Position;
        const glm::vec3 pb = capsule ? CapsulePosition(b, 0.5f) : b.Position;
        const glm::vec3 pc = capsule ? CapsulePosition(c, 0.5f) : c.Position;
        if (glm::dot(glm::cross(pb - pa, pc - pa), a.Normal + b.Normal + c.Normal) < 0.0f)
            std::swap(mesh.Indices[t + 1], mesh.Indices[t + 2]);
    }
}

}  // namespace

glm::vec3 CapsulePosition(const MeshVertex& v, float k) {
    return {v.Position.x, v.Position.y * k + v.Cap * (0.5f - 0.5f * k), v.Position.z};
}

MeshData BuildPrimitiveMesh(MeshKind kind, int segments) {
    segments = std::clamp(segments, 3, 64);
    MeshData mesh;
    Builder b(mesh);
    switch (kind) {
        case MeshKind::Box:
            BuildBox(b);
            break;
        case MeshKind::Plane:
            BuildPlane(b);
            break;
        case MeshKind::Cylinder:
            BuildCylinder(b, segments);
            break;
        case MeshKind::Cone:
            BuildCone(b, segments);
            break;
        case MeshKind::Sphere:
            BuildRoundBody(b, segments, false);
            break;
        case MeshKind::Capsule:
            BuildRoundBody(b, segments, true);
            break;
        case MeshKind::Count:
            break;
    }
    OrientOutward(mesh, kind == MeshKind::Capsule);
    return mesh;
}

}  // namespace frontend
