// Hit and miss tables for each collider shape, cast through a world holding just that collider, so
// the shape's pose (capsule height, box rotation) is part of what is checked.

#include <cmath>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

// Casts rays at one collider at a time and compares hit or miss, distance, point and normal with
// values worked out by hand. Most tests fill a ShapeCase with its RayCases and pass it to
// RunTable, which builds a fresh world for the shape and sends each ray through both Raycast and
// RaycastBruteForce. One test needs no world: it compares RayMeetsCapsule with RayVsCapsule on
// seeded random capsules and rays. Across the tables, touching a surface counts as a hit, and a
// ray that starts inside hits at distance 0.
struct RayCase {
    std::string Name;
    glm::vec3 Origin;
    glm::vec3 Direction;
    // Measured along the normalized direction and inclusive: the sphere whose surface is 9 away is
    // hit with a limit of 9 and missed with 8.99.
    float MaxDistance;
    /// Expected distance, or nothing for a miss.
    std::optional<float> Distance;
    /// Expected normal at the hit (checked when not zero).
    glm::vec3 Normal{0.0f};
};

struct ShapeCase {
    std::string Name;
    ColliderShape Shape;
    // The centre of the shape, not its base: a box of half height 0.5 placed at y = 0.5 spans y
    // from 0 to 1.
    glm::vec3 Position;
    glm::quat Rotation;
    std::vector<RayCase> Rays;
};

// Compares axis by axis with EXPECT, so one failure still reports the other two axes.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

void RunTable(const ShapeCase& shapeCase) {
    PhysicsWorld world;
    const ColliderId id = world.Add(shapeCase.Shape, shapeCase.Position, shapeCase.Rotation);
    for (const RayCase& ray : shapeCase.Rays) {
        const std::string what = shapeCase.Name + ": " + ray.Name;
        // Both searches must satisfy the same row, so a ray that only one of them gets wrong still
        // fails, and the message tells which.
        for (const bool brute : {false, true}) {
            const std::optional<RayHit> hit =
                brute ? world.RaycastBruteForce(ray.Origin, ray.Direction, ray.MaxDistance)
                      : world.Raycast(ray.Origin, ray.Direction, ray.MaxDistance);
            // This has to be an ASSERT, because the lines below dereference both optionals. A
            // mismatch leaves RunTable, so the remaining rays of that table are not tried.
            ASSERT_EQ(hit.has_value(), ray.Distance.has_value()) << what << (brute ? " (brute force)" : "");
            if (!hit) {
                continue;
            }
            EXPECT_EQ(hit->Collider, id) << what;
            EXPECT_NEAR(hit->Distance, *ray.Distance, 1e-4f) << what;
            // Directions in the tables may have any length, while distances are in metres, so the
            // expected point is built from the unit direction.
            const glm::vec3 unit = glm::normalize(ray.Direction);
            ExpectNear(hit->Point, ray.Origin + unit * *ray.Distance, what + " point");
            // A zero normal means the row makes no claim about it, as for the ray onto the cube's
            // corner, where two faces meet and either could be reported.
            if (ray.Normal != glm::vec3(0.0f)) {
                ExpectNear(hit->Normal, ray.Normal, what + " normal");
            }
            // Checked for rows without an expected normal too, so a zero or unscaled normal can't
            // slip through there.
            EXPECT_NEAR(glm::length(hit->Normal), 1.0f, 1e-4f) << what;
        }
    }
}

// The glm constructor takes w first, so this is no rotation.
const glm::quat Identity{1, 0, 0, 0};
const glm::vec3 X{1, 0, 0};
const glm::vec3 Y{0, 1, 0};
const glm::vec3 Z{0, 0, 1};

// The surface crosses the x axis at 9 and 11. For the off-centre ray at y = 0.6 the half chord is
// sqrt(1 - 0.36) = 0.8, so it hits at x = 9.2 with normal (-0.8, 0.6, 0). The two rows that start
// inside or on the surface expect the reversed ray direction as the normal, even when the ray is
// leaving the sphere.
TEST(RayShapeTest, SphereTable) {
    RunTable({"sphere r=1 at (10,0,0)",
              ColliderShape::Sphere(1.0f),
              {10, 0, 0},
              Identity,
              {
                  {"head on", {0, 0, 0}, X, 100, 9.0f, -X},
                  {"direction not unit", {0, 0, 0}, X * 7.0f, 100, 9.0f, -X},
                  {"reaches exactly", {0, 0, 0}, X, 9.0f, 9.0f, -X},
                  {"too short", {0, 0, 0}, X, 8.99f, std::nullopt},
                  {"grazing the top", {0, 1, 0}, X, 100, 10.0f, Y},
                  {"just above", {0, 1.001f, 0}, X, 100, std::nullopt},
                  {"off centre", {0, 0.6f, 0}, X, 100, 10.0f - 0.8f, {-0.8f, 0.6f, 0}},
                  {"sphere behind the origin", {20, 0, 0}, X, 100, std::nullopt},
                  {"pointing away", {0, 0, 0}, -X, 100, std::nullopt},
                  {"starts inside", {10.5f, 0, 0}, Z, 100, 0.0f, -Z},
                  {"starts on the surface", {9, 0, 0}, -X, 100, 0.0f, X},
              }});
}

TEST(RayShapeTest, CapsuleTable) {
    // Upright capsule: radius 0.5, 3 m tip to tip, so the segment runs from y = -1 to y = 1.
    RunTable({"upright capsule at origin",
              ColliderShape::Capsule(0.5f, 3.0f),
              {0, 0, 0},
              Identity,
              {
                  {"side of the cylinder", {-5, 0, 0}, X, 100, 4.5f, -X},
                  {"cylinder near its top", {-5, 0.99f, 0}, X, 100, 4.5f, -X},
                  {"grazing the cylinder", {-5, 0, 0.5f}, X, 100, 5.0f, Z},
                  {"just beside", {-5, 0, 0.501f}, X, 100, std::nullopt},
                  {"down onto the top cap", {0, 5, 0}, -Y, 100, 3.5f, Y},
                  {"up into the bottom cap", {0, -5, 0}, Y, 100, 3.5f, -Y},
                  {"along the axis too short", {0, 5, 0}, -Y, 3.4f, std::nullopt},
                  {"level with the cap centre", {-5, 1.3f, 0}, X, 100, 5.0f - 0.4f, {-0.8f, 0.6f, 0}},
                  {"above the top tip", {-5, 1.51f, 0}, X, 100, std::nullopt},
                  {"parallel to the axis, outside", {1, -5, 0}, Y, 100, std::nullopt},
                  {"parallel to the axis, inside radius",
                   {0.3f, -5, 0},
                   Y,
                   100,
                   5.0f - 1.0f - 0.4f,
                   {0.6f, -0.8f, 0}},
                  {"capsule behind the origin", {5, 0, 0}, X, 100, std::nullopt},
                  {"starts inside the cylinder", {0.2f, 0.5f, 0}, X, 100, 0.0f, -X},
                  {"starts inside a cap", {0, 1.4f, 0}, Z, 100, 0.0f, -Z},
              }});
}

// Shows that the collider's rotation reaches the shape. The tips are now at x = -1.5 and 1.5, so
// the end-on ray travels 3.5, the ray at x = 0.9 still meets the straight side at 4.5, and the one
// at x = 1.6 passes beyond the tip.
TEST(RayShapeTest, CapsuleLyingAlongX) {
    // Turned a quarter about z: the segment now runs along x from -1 to 1.
    RunTable({"lying capsule",
              ColliderShape::Capsule(0.5f, 3.0f),
              {0, 0, 0},
              glm::angleAxis(glm::radians(90.0f), Z),
              {
                  {"end on into a cap", {-5, 0, 0}, X, 100, 3.5f, -X},
                  {"from the side", {0.9f, 0, -5}, Z, 100, 4.5f, -Z},
                  {"past the end", {1.6f, 0, -5}, Z, 100, std::nullopt},
              }});
}

// A height of 0.5 with radius 1 would leave a segment of 0.5 - 2 = -1.5, which must count as zero
// length. What remains is a sphere of radius 1, hit after 5 - 1 = 4 from above and from the side
// alike.
TEST(RayShapeTest, CapsuleShorterThanItsWidthIsASphere) {
    RunTable({"stubby capsule",
              ColliderShape::Capsule(1.0f, 0.5f),
              {0, 0, 0},
              Identity,
              {
                  {"from above", {0, 5, 0}, -Y, 100, 4.0f, Y},
                  {"from the side", {-5, 0, 0}, X, 100, 4.0f, -X},
              }});
}

// The yes-or-no capsule test (the one a held guest tries its last blocker with) says yes exactly when the
// full test reports a hit, for rays that start inside, graze, run along the axis or stop short, on
// upright, tilted and stubby capsules.
TEST(RayShapeTest, CapsuleYesOrNoAgreesWithTheFullTest) {
    // The fixed seed repeats the same draws on each run, so the ray number in a failure message is
    // enough to find the case again.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int yes = 0, no = 0;
    for (int i = 0; i < 20000; ++i) {
        const glm::vec3 a{unit(random), unit(random) * 1.5f, unit(random)};
        // Every fifth a sphere (both ends at one point), else a segment of up to about 1.7 m.
        const glm::vec3 b =
            i % 5 == 0 ? a : a + glm::vec3(unit(random) * 0.3f, unit(random), unit(random) * 0.3f);
        // Maps a draw from -1..1 to a radius between 0.1 and 0.5.
        const float radius = 0.1f + 0.4f * (unit(random) + 1.0f) * 0.5f;
        const glm::vec3 origin{unit(random) * 1.5f, unit(random) * 2.0f, unit(random) * 1.5f};
        // Aimed near the capsule's middle (so grazing and hitting rays are common), along its axis, or
        // anywhere.
        const glm::vec3 aim =
            (a + b) * 0.5f + glm::vec3(unit(random), unit(random), unit(random)) * (2.0f * radius);
        // The axis case is tested first and needs its own fallback: when i is a multiple of both 5
        // and 7, as at 35, the ends coincide and b - a is zero, so the ray goes straight up. Of
        // the others, even rays aim near the middle and odd ones go anywhere.
        glm::vec3 direction = i % 7 == 0   ? (b == a ? glm::vec3(0, 1, 0) : b - a)
                              : i % 2 == 0 ? aim - origin
                                           : glm::vec3(unit(random), unit(random), unit(random));
        // Normalizing a vector of almost no length would give unusable components, so anything
        // shorter than 0.001 is replaced.
        if (glm::dot(direction, direction) < 1e-6f) {
            direction = {0, 0, 1};
        }
        direction = glm::normalize(direction);
        // Every third ray is short, so that many end before they reach the capsule or inside it.
        const float length = i % 3 == 0 ? 0.55f : 3.0f;
        // Each ray is asked both ways, which makes 40000 comparisons and covers capsules whose
        // inside holds the origin under either rule.
        for (const StartInside inside : {StartInside::Hits, StartInside::Ignored}) {
            const bool full = RayVsCapsule(origin, direction, length, a, b, radius, inside).has_value();
            ASSERT_EQ(RayMeetsCapsule(origin, direction, length, a, b, radius, inside), full) << "ray " << i;
            (full ? yes : no) += 1;
        }
    }
    // Agreement would mean little if nearly all rays missed or nearly all hit, so each answer must
    // come up in more than 5% of the comparisons.
    EXPECT_GT(yes, 2000);
    EXPECT_GT(no, 2000);
}

// The diagonal ray from (-3, -1) covers 2 m on both x and z to reach the face at x = -1, a
// distance of sqrt(8), and arrives at z = 1, within the half length of 2. Started at z = 0.1 it
// arrives at z = 2.1 and misses. The edge ray runs exactly on two of the box's limits at once and
// still has to hit.
TEST(RayShapeTest, AxisAlignedBoxTable) {
    // Box 2 × 1 × 4 m (half extents 1, 0.5, 2) at (0, 0.5, 0).
    RunTable({"box",
              ColliderShape::Box({1.0f, 0.5f, 2.0f}),
              {0, 0.5f, 0},
              Identity,
              {
                  {"front face", {0, 0.5f, -10}, Z, 100, 8.0f, -Z},
                  {"side face", {5, 0.5f, 0}, -X, 100, 4.0f, X},
                  {"top face", {0.3f, 10, 0.3f}, -Y, 100, 9.0f, Y},
                  {"grazing along the top face", {-5, 1.0f, 0}, X, 100, 4.0f, -X},
                  {"just above the top face", {-5, 1.001f, 0}, X, 100, std::nullopt},
                  {"through an edge", {-2, 1.0f, -2}, glm::normalize(glm::vec3(1, 0, 0)), 100, 1.0f, -X},
                  {"diagonal into a face", {-3, 0.5f, -1}, glm::vec3(1, 0, 1), 100, std::sqrt(8.0f), -X},
                  {"misses past a corner", {-3, 0.5f, 0.1f}, glm::vec3(1, 0, 1), 100, std::nullopt},
                  {"box behind the origin", {0, 0.5f, 10}, Z, 100, std::nullopt},
                  {"too short", {0, 0.5f, -10}, Z, 7.9f, std::nullopt},
                  {"starts inside", {0.5f, 0.2f, 1.5f}, X, 100, 0.0f, -X},
              }});
}

TEST(RayShapeTest, RotatedBoxTable) {
    // Unit cube (half 0.5) turned 45° about y: its corners point along ±x and ±z, reaching 0.7071 m.
    const float corner = std::sqrt(0.5f);
    // The face turned towards (-5, 0, -5). A ray from there to the centre is sqrt(50) = 7.071 long
    // and meets this face squarely 0.5 earlier.
    const glm::vec3 faceNormal = glm::normalize(glm::vec3(-1, 0, -1));
    RunTable({"turned cube",
              ColliderShape::Box(glm::vec3(0.5f)),
              {0, 0, 0},
              glm::angleAxis(glm::radians(45.0f), Y),
              {
                  {"onto a corner", {-5, 0, 0}, X, 100, 5.0f - corner},
                  {"beside the corner, inside the axis-aligned bounds",
                   {-5, 0, 0.6f},
                   X,
                   100,
                   5.0f - (corner - 0.6f)},
                  {"past the corner", {-5, 0, 0.72f}, X, 100, std::nullopt},
                  {"through the corner of its bounds, missing the box",
                   {6.2f, 0, -5},
                   glm::vec3(-1, 0, 1),
                   100,
                   std::nullopt},
                  {"square onto a face",
                   {-5, 0, -5},
                   glm::vec3(1, 0, 1),
                   100,
                   std::sqrt(50.0f) - 0.5f,
                   faceNormal},
              }});
}

}  // namespace
}  // namespace platform
