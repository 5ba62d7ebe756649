// The unit meshes: closed solids inside the unit cube, wound outwards (their signed volume is positive
// and close to the true one), with unit normals, at every level of detail; capsules stay closed however
// long they are drawn.
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "frontend/MeshDetail.h"
#include "frontend/PrimitiveMesh.h"

namespace frontend {
namespace {

using platform::MeshKind;

/// Signed volume enclosed by the triangles (positive when wound outwards), with `place` giving each
/// vertex's position.
template <class Place>
double SignedVolume(const MeshData& mesh, Place place) {
    double v = 0.0;
    for (std::size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        const glm::dvec3 a(place(mesh.Vertices[mesh.Indices[t]]));
        const glm::dvec3 b(place(mesh.Vertices[mesh.Indices[t + 1]]));
        const glm::dvec3 c(place(mesh.Vertices[mesh.Indices[t + 2]]));
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

/// Edges, by where their ends are, that no other triangle runs back along: a hole or a flipped face.
/// Faces that meet with different normals have vertices of their own, so edges are matched by position.
template <class Place>
int OpenEdges(const MeshData& mesh, Place place) {
    auto key = [&](std::uint16_t i) {
        const glm::vec3 p = place(mesh.Vertices[i]) * 1e4f;
        return std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
    };
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (std::size_t t = 0; t + 2 < mesh.Indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            const auto a = key(mesh.Indices[t + e]), b = key(mesh.Indices[t + (e + 1) % 3]);
            if (a == b)
                continue;  // a pole's row of one point
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    }
    int open = 0;
    for (const auto& [edge, balance] : edges) open += balance > 0 ? balance : 0;
    return open;
}

struct SolidCase {
    std::string Name;
    MeshKind Kind;
    double Volume;  // of the true shape filling the unit cube
};

TEST(PrimitiveMesh, SolidsAreClosedOutwardWoundAndFillTheUnitCube) {
    const double pi = glm::pi<double>();
    const std::vector<SolidCase> cases = {
        {"box", MeshKind::Box, 1.0},
        {"cylinder", MeshKind::Cylinder, pi / 4.0},
        {"sphere", MeshKind::Sphere, pi / 6.0},
        {"cone", MeshKind::Cone, pi / 12.0},
        {"capsule drawn as a sphere", MeshKind::Capsule, pi / 6.0},
    };
    for (const SolidCase& c : cases) {
        const MeshData mesh = BuildPrimitiveMesh(c.Kind, 24);
        ASSERT_FALSE(mesh.Indices.empty()) << c.Name;
        ASSERT_EQ(mesh.Indices.size() % 3, 0u) << c.Name;
        for (std::uint16_t i : mesh.Indices) ASSERT_LT(i, mesh.Vertices.size()) << c.Name;
        for (const MeshVertex& v : mesh.Vertices) {
            EXPECT_LE(glm::length(glm::max(glm::abs(v.Position) - glm::vec3(0.5f), glm::vec3(0.0f))), 1e-5f)
                << c.Name;
            EXPECT_NEAR(glm::length(v.Normal), 1.0f, 1e-4f) << c.Name;
        }
        const double volume = SignedVolume(mesh, [](const MeshVertex& v) { return v.Position; });
        // A 24-sided polygon holds about 1% less than its circle; more off means a hole or a flipped face.
        EXPECT_NEAR(volume, c.Volume, c.Volume * 0.03) << c.Name;
        EXPECT_LE(volume, c.Volume + 1e-9) << c.Name;
    }
}

TEST(PrimitiveMesh, EveryLevelOfDetailIsAClosedOutwardSolid) {
    const double pi = glm::pi<double>();
    const std::vector<SolidCase> cases = {
        {"cylinder", MeshKind::Cylinder, pi / 4.0},
        {"sphere", MeshKind::Sphere, pi / 6.0},
        {"cone", MeshKind::Cone, pi / 12.0},
        {"capsule", MeshKind::Capsule, pi / 4.0 * 0.5 + pi * 0.5 / 6.0},
    };
    for (const SolidCase& c : cases) {
        std::size_t finer = std::numeric_limits<std::size_t>::max();
        for (int segments : kDetailSegments) {
            const std::string name = c.Name + " of " + std::to_string(segments) + " sides";
            const MeshData mesh = BuildPrimitiveMesh(c.Kind, segments);
            // Capsules are checked drawn twice as tall as wide, where their side band has area.
            auto place = [&](const MeshVertex& v) {
                return c.Kind == MeshKind::Capsule ? CapsulePosition(v, 0.5f) : v.Position;
            };
            EXPECT_EQ(OpenEdges(mesh, place), 0) << name;
            const double volume = SignedVolume(mesh, place);
            // Inscribed in the true shape, and holding at least what the polygon across it holds of its
            // circle, cubed for the rings of latitude of a round body.
            const double polygon = segments / (2.0 * pi) * std::sin(2.0 * pi / segments);
            EXPECT_LE(volume, c.Volume + 1e-9) << name;
            EXPECT_GE(volume, c.Volume * polygon * polygon * polygon) << name;
            // Fewer sides, fewer triangles.
            EXPECT_LT(mesh.Indices.size(), finer) << name;
            finer = mesh.Indices.size();
        }
    }
}

TEST(PrimitiveMesh, CapsulesStayClosedAtEveryLength) {
    const double pi = glm::pi<double>();
    const MeshData mesh = BuildPrimitiveMesh(MeshKind::Capsule, 24);
    for (float k : {1.0f, 0.5f, 0.3f, 0.1f}) {
        // In unit space the caps are half-ellipsoids k tall and the middle a cylinder 1 - k long.
        const double expected = pi / 4.0 * (1.0 - k) + pi * k / 6.0;
        const double volume = SignedVolume(mesh, [k](const MeshVertex& v) { return CapsulePosition(v, k); });
        EXPECT_NEAR(volume, expected, expected * 0.03) << "diameter / height " << k;
        for (const MeshVertex& v : mesh.Vertices) {
            const glm::vec3 p = CapsulePosition(v, k);
            ASSERT_LE(std::abs(p.y), 0.5f + 1e-5f);
            ASSERT_TRUE(v.Cap == 1.0f || v.Cap == -1.0f) << "every capsule vertex belongs to a cap";
        }
    }
}

TEST(PrimitiveMesh, PlaneFacesUp) {
    const MeshData mesh = BuildPrimitiveMesh(MeshKind::Plane);
    ASSERT_EQ(mesh.Indices.size(), 6u);
    for (std::size_t t = 0; t < 6; t += 3) {
        const glm::vec3 a = mesh.Vertices[mesh.Indices[t]].Position,
                        b = mesh.Vertices[mesh.Indices[t + 1]].Position,
                        c = mesh.Vertices[mesh.Indices[t + 2]].Position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
}

}  // namespace
}  // namespace frontend
