// The unit meshes: closed solids inside the unit cube, wound outwards (their signed volume is positive
// and close to the true one), with unit normals; capsules stay closed however long they are drawn.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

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
