// The facing parts of the round meshes: a part turned as FacingViewFor says holds every triangle that
// faces the camera, from anywhere around, at any distance, for capsules of any length; and it is
// lighter than the whole mesh.
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "frontend/FacingMesh.h"
#include "frontend/MeshDetail.h"
#include "frontend/PrimitiveMesh.h"

namespace frontend {
namespace {

using platform::MeshKind;

/// Where the shader puts a vertex of the unit mesh: turned about the axis, then a capsule's caps shifted.
glm::vec3 Drawn(const MeshVertex& v, MeshKind kind, float k, float c, float s) {
    MeshVertex turned = v;
    turned.Position = {c * v.Position.x - s * v.Position.z, v.Position.y,
                       s * v.Position.x + c * v.Position.z};
    return kind == MeshKind::Capsule ? CapsulePosition(turned, k) : turned.Position;
}

/// The vertex of `whole` that `v`, turned, lands on: the same place and the same normal.
std::uint16_t Landing(const MeshData& whole, const MeshVertex& v, float c, float s) {
    const glm::vec3 p(c * v.Position.x - s * v.Position.z, v.Position.y, s * v.Position.x + c * v.Position.z);
    const glm::vec3 n(c * v.Normal.x - s * v.Normal.z, v.Normal.y, s * v.Normal.x + c * v.Normal.z);
    std::size_t best = 0;
    float nearest = 1e9f;
    for (std::size_t i = 0; i < whole.Vertices.size(); ++i) {
        const MeshVertex& w = whole.Vertices[i];
        const float d = glm::length(w.Position - p) + glm::length(w.Normal - n) + std::abs(w.Cap - v.Cap);
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    EXPECT_LT(nearest, 1e-4f) << "a turn by a step of the sides is not a symmetry of the mesh";
    return static_cast<std::uint16_t>(best);
}

/// A triangle by its corners, whichever corner comes first, keeping the winding.
std::tuple<int, int, int> Key(int a, int b, int c) {
    while (b < a || c < a) {
        const int t = a;
        a = b;
        b = c;
        c = t;
    }
    return {a, b, c};
}

struct Shape {
    std::string Name;
    MeshKind Kind;
    float Ratio;  // a capsule's diameter over height
};

TEST(FacingMesh, TheTurnedPartHoldsEveryTriangleThatFacesTheCamera) {
    const std::vector<Shape> shapes = {
        {"sphere", MeshKind::Sphere, 1.0f},    {"cylinder", MeshKind::Cylinder, 1.0f},
        {"cone", MeshKind::Cone, 1.0f},        {"round capsule", MeshKind::Capsule, 1.0f},
        {"capsule", MeshKind::Capsule, 0.41f}, {"long capsule", MeshKind::Capsule, 0.12f},
        {"box", MeshKind::Box, 1.0f},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const Shape& shape : shapes) {
        for (int level = 0; level < (shape.Kind == MeshKind::Box ? 1 : kDetailLevels); ++level) {
            const MeshData whole = BuildPrimitiveMesh(shape.Kind, kDetailSegments[level]);
            const int segments = TurnSteps(shape.Kind, kDetailSegments[level]);
            std::vector<MeshData> parts;
            for (int band = 0; band < kFacingBands; ++band)
                parts.push_back(FacingPart(whole, shape.Kind, segments, band));
            // A shape stretched and tilted as a guest's limb is; the eye in the shape's unit space.
            const glm::mat4 model =
                glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.3f, 1.1f, -0.2f)), 0.4f,
                                       glm::normalize(glm::vec3(0.2f, 0.1f, 1.0f))),
                           glm::vec3(0.13f, 0.66f, 0.19f));
            int checked = 0;
            for (int trial = 0; trial < 200; ++trial) {
                // Near and far, above, below and level with the shape; exactly over a pole and exactly
                // on a step of the turn now and then.
                const float distance = trial % 4 == 0 ? 0.6f + 0.5f * (unit(random) + 1.0f) : 30.0f;
                glm::vec3 direction(unit(random), unit(random), unit(random));
                if (trial % 50 == 1)
                    direction = {0.0f, trial % 100 == 1 ? 1.0f : -1.0f, 0.0f};
                if (trial % 50 == 2 || trial % 50 == 3) {  // on a vertex's direction, and between two
                    const float around = glm::two_pi<float>() / segments * (trial % 50 == 2 ? 1.0f : 1.5f);
                    direction = {std::cos(around), 0.3f, std::sin(around)};
                }
                if (glm::length(direction) < 0.1f)
                    continue;
                const glm::vec3 unitEye = glm::normalize(direction) * distance;
                const glm::vec3 eye = glm::vec3(model * glm::vec4(unitEye, 1.0f));
                const FacingView view =
                    FacingViewFor(EyeInMeshSpace(model, eye, shape.Kind, shape.Ratio), segments, false);
                ASSERT_GE(view.Band, 0) << shape.Name;
                const MeshData& part = parts[static_cast<std::size_t>(view.Band)];
                std::vector<std::uint16_t> landing;
                for (const MeshVertex& v : part.Vertices)
                    landing.push_back(Landing(whole, v, view.Cos, view.Sin));
                std::set<std::tuple<int, int, int>> drawn;
                for (std::size_t t = 0; t + 2 < part.Indices.size(); t += 3) {
                    drawn.insert(Key(landing[part.Indices[t]], landing[part.Indices[t + 1]],
                                     landing[part.Indices[t + 2]]));
                }
                // Each triangle of the whole mesh that faces the eye is drawn by the turned part too,
                // or, on a flat disc fanned from another corner, a triangle of the same disc is.
                for (std::size_t t = 0; t + 2 < whole.Indices.size(); t += 3) {
                    const std::uint16_t ia = whole.Indices[t], ib = whole.Indices[t + 1],
                                        ic = whole.Indices[t + 2];
                    const glm::vec3 a = Drawn(whole.Vertices[ia], shape.Kind, shape.Ratio, 1.0f, 0.0f);
                    const glm::vec3 b = Drawn(whole.Vertices[ib], shape.Kind, shape.Ratio, 1.0f, 0.0f);
                    const glm::vec3 c = Drawn(whole.Vertices[ic], shape.Kind, shape.Ratio, 1.0f, 0.0f);
                    const glm::vec3 normal = glm::cross(b - a, c - a);
                    if (glm::length(normal) < 1e-6f || glm::dot(normal, unitEye - a) <= 0.0f)
                        continue;  // no area, or faces away
                    ++checked;
                    if (drawn.count(Key(ia, ib, ic)))
                        continue;
                    bool discDrawn = false;
                    if (std::abs(glm::normalize(normal).y) > 0.9999f) {
                        for (std::size_t u = 0; u < part.Indices.size(); ++u) {
                            const MeshVertex& w = whole.Vertices[landing[part.Indices[u]]];
                            discDrawn = discDrawn || (w.Normal == whole.Vertices[ia].Normal &&
                                                      w.Position.y == whole.Vertices[ia].Position.y);
                        }
                    }
                    EXPECT_TRUE(discDrawn) << shape.Name << " of " << segments << " sides, band " << view.Band
                                           << ": triangle " << t / 3 << " faces the eye at (" << unitEye.x
                                           << ", " << unitEye.y << ", " << unitEye.z << ") but is not drawn";
                }
            }
            EXPECT_GT(checked, 100) << shape.Name;
        }
    }
}

TEST(FacingMesh, PartsAreLighterThanTheWholeMesh) {
    struct Case {
        MeshKind Kind;
        double MostKept;  // of the whole mesh's triangles, for 8 sides and more
    };
    // A ball or capsule turns half its faces away; a cone's slanted sides and its base are seen
    // together from a wide range of heights.
    for (const Case& c : {Case{MeshKind::Sphere, 0.75}, Case{MeshKind::Capsule, 0.75},
                          Case{MeshKind::Cylinder, 0.8}, Case{MeshKind::Cone, 0.9}}) {
        for (int segments : kDetailSegments) {
            const MeshData whole = BuildPrimitiveMesh(c.Kind, segments);
            ASSERT_EQ(TurnSteps(c.Kind, segments), segments);
            for (int band = 0; band < kFacingBands; ++band) {
                const MeshData part = FacingPart(whole, c.Kind, segments, band);
                const std::string name = std::string(platform::MeshKindName(c.Kind)) + " of " +
                                         std::to_string(segments) + " sides, band " + std::to_string(band);
                EXPECT_LT(part.Indices.size(), whole.Indices.size()) << name;
                EXPECT_LE(part.Vertices.size(), whole.Vertices.size()) << name;
                for (std::uint16_t i : part.Indices) ASSERT_LT(i, part.Vertices.size()) << name;
                if (segments >= 8) {
                    EXPECT_LE(static_cast<double>(part.Indices.size()),
                              c.MostKept * static_cast<double>(whole.Indices.size()))
                        << name;
                }
            }
        }
    }
}

TEST(FacingMesh, ABoxDrawsTheThreeFacesACameraCanSee) {
    const MeshData box = BuildPrimitiveMesh(MeshKind::Box);
    ASSERT_EQ(TurnSteps(MeshKind::Box, 16), 4);
    EXPECT_EQ(TurnSteps(MeshKind::Plane, 16), 0) << "a plane is seen from both sides";
    for (int band = 0; band < kFacingBands; ++band) {
        const MeshData part = FacingPart(box, MeshKind::Box, 4, band);
        EXPECT_EQ(part.Indices.size(), 3u * 6u) << "band " << band;
        EXPECT_EQ(part.Vertices.size(), 12u) << "band " << band;
    }
}

TEST(FacingMesh, AMirroredFlattenedOrSurroundingViewDrawsTheWholeMesh) {
    EXPECT_EQ(FacingViewFor({0.0f, 1.0f, 3.0f}, 8, true).Band, -1) << "mirrored";
    EXPECT_EQ(FacingViewFor({0.0f, 0.0f, 0.0f}, 8, false).Band, -1) << "eye at the centre";
    const glm::mat4 flat = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(FacingViewFor(EyeInMeshSpace(flat, {0.0f, 2.0f, 3.0f}, MeshKind::Sphere, 1.0f), 8, false).Band,
              -1)
        << "flattened to nothing";
    const FacingView above = FacingViewFor({0.0f, 5.0f, 0.0f}, 8, false);
    EXPECT_EQ(above.Band, 0);
    const FacingView below = FacingViewFor({0.1f, -5.0f, 0.0f}, 8, false);
    EXPECT_EQ(below.Band, kFacingBands - 1);
}

}  // namespace
}  // namespace frontend
