#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

const glm::quat Identity{1, 0, 0, 0};
const glm::vec3 X{1, 0, 0};

constexpr int GuestLayer = 3;
constexpr int SceneryLayer = 7;

TEST(PhysicsWorldTest, NearestOfSeveralCollidersIsReported) {
    PhysicsWorld world;
    const ColliderId far = world.Add(ColliderShape::Sphere(0.5f), {9, 0, 0});
    const ColliderId near = world.Add(ColliderShape::Capsule(0.3f, 1.8f), {4, 0, 0});
    const ColliderId middle = world.Add(ColliderShape::Box(glm::vec3(0.5f)), {6, 0, 0});
    (void)far;
    (void)middle;
    const auto hit = world.Raycast({0, 0, 0}, X, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, near);
    EXPECT_NEAR(hit->Distance, 3.7f, 1e-4f);

    world.Remove(near);
    const auto next = world.Raycast({0, 0, 0}, X, 100);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Collider, middle);
    EXPECT_NEAR(next->Distance, 5.5f, 1e-4f);
}

TEST(PhysicsWorldTest, LayerMaskSelectsLayers) {
    PhysicsWorld world;
    const ColliderId scenery =
        world.Add(ColliderShape::Box(glm::vec3(0.5f)), {3, 0, 0}, Identity, SceneryLayer);
    const ColliderId guest = world.Add(ColliderShape::Capsule(0.3f, 1.8f), {6, 0, 0}, Identity, GuestLayer);

    struct Case {
        LayerMask Mask;
        std::optional<ColliderId> Expected;
    };
    const Case cases[] = {
        {AllLayers, scenery},
        {LayerBit(GuestLayer), guest},
        {LayerBit(SceneryLayer), scenery},
        {LayerBit(GuestLayer) | LayerBit(SceneryLayer), scenery},
        {LayerBit(0), std::nullopt},
        {0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto hit = world.Raycast({0, 0, 0}, X, 100, c.Mask);
        ASSERT_EQ(hit.has_value(), c.Expected.has_value()) << "mask " << c.Mask;
        if (hit) {
            EXPECT_EQ(hit->Collider, *c.Expected) << "mask " << c.Mask;
        }
    }

    world.SetLayer(scenery, GuestLayer);
    EXPECT_EQ(world.Layer(scenery), GuestLayer);
    const auto hit = world.Raycast({0, 0, 0}, X, 100, LayerBit(GuestLayer));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, scenery);
}

TEST(PhysicsWorldTest, DisabledCollidersAreNotHitUntilEnabledAgain) {
    PhysicsWorld world;
    const ColliderId front = world.Add(ColliderShape::Sphere(0.5f), {3, 0, 0});
    const ColliderId back = world.Add(ColliderShape::Sphere(0.5f), {6, 0, 0}, Identity, 0, false);

    EXPECT_FALSE(world.IsEnabled(back));
    world.SetEnabled(front, false);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, X, 100));
    EXPECT_FALSE(world.RaycastBruteForce({0, 0, 0}, X, 100));

    world.SetEnabled(back, true);
    auto hit = world.Raycast({0, 0, 0}, X, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, back);

    // A collider moved while disabled is found where it was moved to once enabled.
    world.SetPose(front, {1, 0, 0}, Identity);
    world.SetEnabled(front, true);
    hit = world.Raycast({0, 0, 0}, X, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, front);
    EXPECT_NEAR(hit->Distance, 0.5f, 1e-5f);
}

TEST(PhysicsWorldTest, MovedColliderIsFoundAtItsNewPlaceOnly) {
    PhysicsWorld world(2.0f);
    const ColliderId guest = world.Add(ColliderShape::Capsule(0.3f, 1.8f), {5, 0.9f, 5});
    const glm::vec3 down{0, -1, 0};
    ASSERT_TRUE(world.Raycast({5, 10, 5}, down, 20));

    // Far across the grid, into cells that share nothing with the old ones.
    world.SetPose(guest, {-37, 0.9f, 81}, Identity);
    EXPECT_FALSE(world.Raycast({5, 10, 5}, down, 20));
    EXPECT_FALSE(world.Raycast({4, 0.9f, 5}, X, 3));
    const auto hit = world.Raycast({-37, 10, 81}, down, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, guest);

    // Small steps across cell borders, as a walker makes them, each found where it is.
    for (int step = 0; step < 60; ++step) {
        const glm::vec3 at{-37 + step * 0.25f, 0.9f, 81 - step * 0.15f};
        world.SetPose(guest, at, Identity);
        const auto found = world.Raycast(at + glm::vec3(-2, 0, 0), X, 3);
        ASSERT_TRUE(found) << "step " << step;
        EXPECT_NEAR(found->Distance, 1.7f, 1e-4f) << "step " << step;
        EXPECT_FALSE(world.Raycast(at + glm::vec3(-2.5f, 0, 0), -X, 10)) << "step " << step;
    }
}

TEST(PhysicsWorldTest, RayAcrossManyCellsFindsTheFarColliderAndItsNearestRival) {
    PhysicsWorld world(1.0f);
    // A diagonal ray over about 70 cells with colliders just off its line on both sides.
    const glm::vec3 origin{-30.3f, 0, -20.7f};
    const glm::vec3 direction = glm::normalize(glm::vec3(1, 0, 0.6f));
    for (int i = 1; i < 40; ++i) {
        const glm::vec3 onLine = origin + direction * (i * 1.5f);
        const glm::vec3 side = glm::normalize(glm::vec3(-direction.z, 0, direction.x));
        world.Add(ColliderShape::Sphere(0.3f), onLine + side * 0.45f);
        world.Add(ColliderShape::Sphere(0.3f), onLine - side * 0.45f);
    }
    EXPECT_FALSE(world.Raycast(origin, direction, 100));

    const ColliderId target = world.Add(ColliderShape::Sphere(0.3f), origin + direction * 50.0f);
    auto hit = world.Raycast(origin, direction, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, target);
    EXPECT_NEAR(hit->Distance, 49.7f, 1e-3f);

    const ColliderId rival = world.Add(ColliderShape::Box(glm::vec3(0.2f)), origin + direction * 49.0f);
    hit = world.Raycast(origin, direction, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, rival);
    EXPECT_FALSE(world.Raycast(origin, direction, 48.0f));
}

TEST(PhysicsWorldTest, IgnoredColliderLetsTheRayPassOnToTheNext) {
    PhysicsWorld world;
    // The caster's own body surrounds the ray's origin; the guest in front stands 1 m ahead.
    const ColliderId self = world.Add(ColliderShape::Capsule(0.3f, 1.8f), {0, 0.9f, 0}, Identity, GuestLayer);
    const ColliderId front =
        world.Add(ColliderShape::Capsule(0.3f, 1.8f), {0, 0.9f, 1}, Identity, GuestLayer);
    const glm::vec3 rayPoint{0, 1.2f, 0.1f};
    const glm::vec3 forward{0, 0, 1};

    const auto blocked = world.Raycast(rayPoint, forward, 1.5f, LayerBit(GuestLayer));
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->Collider, self);
    EXPECT_EQ(blocked->Distance, 0.0f);
    EXPECT_EQ(blocked->Normal, -forward);

    const auto hit = world.Raycast(rayPoint, forward, 1.5f, LayerBit(GuestLayer), self);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, front);
    EXPECT_NEAR(hit->Distance, 0.6f, 1e-4f);

    world.SetEnabled(front, false);
    EXPECT_FALSE(world.Raycast(rayPoint, forward, 1.5f, LayerBit(GuestLayer), self));
}

// A walker pushed into another's body (or put down on top of it) casts from inside that body: asked to,
// the cast passes such a body by, whatever its shape, and still finds what lies beyond it, by every
// search (nearest, any, brute force); a body entered from outside is hit as ever.
TEST(PhysicsWorldTest, BodiesTheOriginStartsInsideCanBeIgnored) {
    const glm::vec3 forward{0, 0, 1};
    const glm::vec3 origin{0, 0.9f, 0.3f};
    struct Case {
        std::string Name;
        ColliderShape Shape;
    };
    const Case cases[] = {
        {"capsule", ColliderShape::Capsule(0.25f, 1.8f)},
        {"sphere", ColliderShape::Sphere(0.4f)},
        {"box", ColliderShape::Box(glm::vec3(0.3f, 0.9f, 0.3f))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PhysicsWorld world;
        // The body the origin lies in, centred 0.1 m behind it, and a guest 1 m further on.
        const ColliderId around = world.Add(c.Shape, {0, 0.9f, 0.2f}, Identity, GuestLayer);
        const ColliderId ahead =
            world.Add(ColliderShape::Capsule(0.25f, 1.8f), {0, 0.9f, 1.3f}, Identity, GuestLayer);
        const LayerMask guests = LayerBit(GuestLayer);

        const auto held = world.Raycast(origin, forward, 0.55f, guests);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->Collider, around);
        EXPECT_EQ(held->Distance, 0.0f);

        EXPECT_FALSE(world.Raycast(origin, forward, 0.55f, guests, {}, StartInside::Ignored))
            << "the body around the origin holds nothing, and the one ahead is out of reach";
        EXPECT_FALSE(world.RaycastAny(origin, forward, 0.55f, guests, {}, StartInside::Ignored));
        EXPECT_FALSE(world.RaycastBruteForce(origin, forward, 0.55f, guests, {}, StartInside::Ignored));

        const auto beyond = world.Raycast(origin, forward, 2.0f, guests, {}, StartInside::Ignored);
        ASSERT_TRUE(beyond);
        EXPECT_EQ(beyond->Collider, ahead);
        EXPECT_NEAR(beyond->Distance, 0.75f, 1e-4f);
        const auto any = world.RaycastAnyHit(origin, forward, 2.0f, guests, {}, StartInside::Ignored);
        ASSERT_TRUE(any);
        EXPECT_EQ(any->Collider, ahead);

        // From behind, outside the body, the same body is hit where the ray enters it.
        const glm::vec3 behind{0, 0.9f, -1.0f};
        const auto entered = world.Raycast(behind, forward, 2.0f, guests, {}, StartInside::Ignored);
        ASSERT_TRUE(entered);
        EXPECT_EQ(entered->Collider, around);
        EXPECT_GT(entered->Distance, 0.5f);
    }
}

TEST(PhysicsWorldTest, RemovedIdsStayGoneWhenTheirSlotIsReused) {
    PhysicsWorld world;
    const ColliderId old = world.Add(ColliderShape::Sphere(0.5f), {3, 0, 0});
    world.Remove(old);
    EXPECT_FALSE(world.Contains(old));
    EXPECT_EQ(world.Count(), 0u);

    const ColliderId reused = world.Add(ColliderShape::Sphere(0.5f), {20, 0, 0});
    EXPECT_EQ(reused.Index, old.Index);
    EXPECT_NE(reused, old);

    // Calls through the old id do nothing to the new collider, and the old id is no filter for it.
    world.SetPose(old, {3, 0, 0}, Identity);
    world.SetEnabled(old, false);
    world.Remove(old);
    EXPECT_TRUE(world.Contains(reused));
    EXPECT_EQ(world.Position(reused), glm::vec3(20, 0, 0));
    const auto hit = world.Raycast({0, 0, 0}, X, 100, AllLayers, old);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, reused);
    // The yes-or-no casts and the one-collider test read the same generations.
    const auto any = world.RaycastAnyHit({0, 0, 0}, X, 100, AllLayers, old);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->Collider, reused);
    EXPECT_FALSE(world.RayHits(old, {0, 0, 0}, X, 100));
    EXPECT_TRUE(world.RayHits(reused, {0, 0, 0}, X, 100));
    world.Remove(reused);
    EXPECT_FALSE(world.RayHits(reused, {0, 0, 0}, X, 100));
    EXPECT_FALSE(world.RaycastAny({0, 0, 0}, X, 100));
}

TEST(PhysicsWorldTest, LargeCollidersAndUnboundedRays) {
    PhysicsWorld world(1.0f);
    // A ground slab far larger than a cell: kept out of the grid, still hit.
    const ColliderId ground = world.Add(ColliderShape::Box({100, 0.5f, 100}), {0, -0.5f, 0});
    const ColliderId post = world.Add(ColliderShape::Box({0.1f, 2, 0.1f}), {500, 2, 0});

    auto hit = world.Raycast({40, 10, -60}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, ground);
    EXPECT_NEAR(hit->Distance, 10.0f, 1e-4f);

    const float infinity = std::numeric_limits<float>::infinity();
    hit = world.Raycast({0, 1, 0}, X, infinity);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, post);
    EXPECT_NEAR(hit->Distance, 499.9f, 1e-3f);
    EXPECT_FALSE(world.Raycast({0, 1, 0}, -X, infinity));

    // Shrunk, the slab moves into the grid and is found there.
    world.SetShape(ground, ColliderShape::Box({1, 0.5f, 1}));
    EXPECT_FALSE(world.Raycast({40, 10, -60}, {0, -1, 0}, 100));
    EXPECT_TRUE(world.Raycast({0.5f, 10, 0.5f}, {0, -1, 0}, 100));
}

TEST(PhysicsWorldTest, DegenerateCastsHitNothing) {
    PhysicsWorld world;
    world.Add(ColliderShape::Sphere(1.0f), {0, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(world.Raycast({-5, 0, 0}, {0, 0, 0}, 100));
    EXPECT_FALSE(world.Raycast({-5, 0, 0}, {nan, 0, 0}, 100));
    EXPECT_FALSE(world.Raycast({-5, 0, 0}, X, -1));
    EXPECT_FALSE(world.Raycast({-5, 0, 0}, X, nan));
    EXPECT_FALSE(world.Raycast({nan, 0, 0}, X, 100));
    // Zero length still reports a ray that starts inside.
    EXPECT_TRUE(world.Raycast({0.5f, 0, 0}, X, 0));
}

// Rays that only just touch a collider, or only just miss it, along the axes (direction components
// exactly 0) and askew, near the origin and far from it where rounding is coarse: each cast, grid and
// any-hit alike, gives the exact test's answer, so the cheap box test ahead of it turns nothing away.
TEST(PhysicsWorldTest, GrazingRaysGetTheExactAnswerNearAndFar) {
    struct Grazer {
        const char* Name;
        ColliderShape Shape;
        glm::quat Rotation;
        /// Distance from the centre to the surface across x, at the centre's height. [Units: m]
        float Reach;
    };
    const Grazer grazers[] = {
        {"sphere", ColliderShape::Sphere(0.4f), glm::quat(1, 0, 0, 0), 0.4f},
        {"standing capsule", ColliderShape::Capsule(0.25f, 1.8f), glm::quat(1, 0, 0, 0), 0.25f},
        {"box", ColliderShape::Box({0.3f, 0.5f, 0.7f}), glm::quat(1, 0, 0, 0), 0.3f},
        {"turned box", ColliderShape::Box({0.3f, 0.5f, 0.3f}), glm::angleAxis(0.7853982f, glm::vec3(0, 1, 0)),
         0.3f * std::sqrt(2.0f)},
    };
    int hits = 0, misses = 0;
    for (const float far : {0.0f, 37.5f, -900.0f, 6000.0f}) {
        for (const Grazer& g : grazers) {
            PhysicsWorld world;
            const glm::vec3 centre{far, 1.0f, far * 0.5f};
            world.Add(g.Shape, centre, g.Rotation);
            for (const float side : {-1.0f, 1.0f}) {
                for (const float slack : {-2e-3f, -1e-5f, 0.0f, 1e-5f, 2e-3f}) {
                    // Passing the surface at x = centre ± reach, heading along z, and askew in xz.
                    const float x = centre.x + side * (g.Reach + slack);
                    for (const glm::vec3 direction :
                         {glm::vec3(0, 0, 1), glm::vec3(0.001f, 0, 1), glm::vec3(0, 0.2f, 1)}) {
                        const glm::vec3 origin{x, centre.y, centre.z - 2.0f};
                        for (const float length : {2.0f, 3.0f, 100.0f}) {
                            const auto brute = world.RaycastBruteForce(origin, direction, length);
                            const auto grid = world.Raycast(origin, direction, length);
                            const std::string what = std::string(g.Name) + " at " + std::to_string(far) +
                                                     " side " + std::to_string(side) + " slack " +
                                                     std::to_string(slack);
                            ASSERT_EQ(grid.has_value(), brute.has_value()) << what;
                            EXPECT_EQ(world.RaycastAny(origin, direction, length), brute.has_value()) << what;
                            if (grid) {
                                EXPECT_EQ(grid->Distance, brute->Distance) << what;
                            }
                            (brute ? hits : misses) += 1;
                        }
                    }
                }
            }
        }
    }
    // Both answers occur, so the comparison is not all misses.
    EXPECT_GT(hits, 50);
    EXPECT_GT(misses, 50);
}

struct CrowdScene {
    const char* Name;
    int Count;
    /// Half the side of the square the crowd fills. [Units: m]
    float Extent;
    float CellSize;
    /// Longest move of a collider along x and z between rounds. [Units: m]
    float Step = 1.5f;
    /// Whether colliders also turn to a new rotation each round.
    bool Turn = true;
};

class GridAgreesWithBruteForce : public testing::TestWithParam<CrowdScene> {};

// The grid must give the same nearest distance as testing everything, over a crowd that moves, with
// colliders enabled and disabled, on mixed layers and shapes, for rays of every length and heading
// (axis-aligned and vertical ones included).
TEST_P(GridAgreesWithBruteForce, OnAMovingCrowd) {
    const CrowdScene scene = GetParam();
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-scene.Extent, scene.Extent);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> size(0.1f, 1.5f);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<int> layer(0, 3);

    PhysicsWorld world(scene.CellSize);
    auto randomRotation = [&] {
        return glm::angleAxis(
            unit(random) * 3.14159f,
            glm::normalize(glm::vec3(unit(random), unit(random), unit(random)) + glm::vec3(0, 0.01f, 0)));
    };
    auto randomShape = [&] {
        switch (kind(random)) {
            case 0:
                return ColliderShape::Sphere(size(random));
            case 1:
                return ColliderShape::Capsule(size(random) * 0.5f, size(random) * 3.0f);
            default:
                return ColliderShape::Box({size(random), size(random), size(random)});
        }
    };
    std::vector<ColliderId> ids;
    for (int i = 0; i < scene.Count; ++i) {
        ids.push_back(world.Add(randomShape(), {coordinate(random), unit(random) * 2, coordinate(random)},
                                randomRotation(), layer(random)));
    }

    const glm::vec3 axisDirections[] = {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}};
    int hits = 0;
    for (int round = 0; round < 20; ++round) {
        for (const ColliderId id : ids) {
            const glm::vec3 p = world.Position(id) + glm::vec3(unit(random), 0, unit(random)) * scene.Step;
            world.SetPose(id, glm::clamp(p, -scene.Extent, scene.Extent),
                          scene.Turn ? randomRotation() : world.Rotation(id));
            if (unit(random) > 0.9f) {
                world.SetEnabled(id, !world.IsEnabled(id));
            }
        }
        for (int ray = 0; ray < 300; ++ray) {
            const glm::vec3 origin{coordinate(random), unit(random) * 2, coordinate(random)};
            const glm::vec3 direction = ray % 7 == 0
                                            ? axisDirections[(ray / 7) % 4]
                                            : glm::vec3(unit(random), unit(random) * 0.3f, unit(random));
            const float length = ray % 3 == 0 ? 1.5f : (ray % 3 == 1 ? 12.0f : 200.0f);
            const LayerMask mask =
                ray % 4 == 0 ? AllLayers : LayerBit(layer(random)) | LayerBit(layer(random));
            const ColliderId ignore = ids[ray % ids.size()];
            const auto grid = world.Raycast(origin, direction, length, mask, ignore);
            const auto brute = world.RaycastBruteForce(origin, direction, length, mask, ignore);
            ASSERT_EQ(grid.has_value(), brute.has_value()) << "round " << round << " ray " << ray;
            if (grid) {
                ++hits;
                EXPECT_NEAR(grid->Distance, brute->Distance, 1e-5f) << "round " << round << " ray " << ray;
                EXPECT_NE(grid->Collider, ignore);
                EXPECT_TRUE(mask & LayerBit(world.Layer(grid->Collider)));
            }
        }
    }
    // Each scene is dense enough that the comparison covers hits, not only misses.
    EXPECT_GT(hits, 500);
}

INSTANTIATE_TEST_SUITE_P(Scenes, GridAgreesWithBruteForce,
                         testing::Values(CrowdScene{"SparsePark", 600, 40.0f, 2.0f},
                                         // Dozens of colliders per cell: buckets overflow their inline room
                                         // and one ray meets more colliders than it remembers.
                                         CrowdScene{"PackedSquare", 400, 5.0f, 2.0f},
                                         // Colliders spanning many cells, the largest kept out of the grid.
                                         CrowdScene{"TinyCells", 300, 20.0f, 0.25f},
                                         // A walk of up to 10 cm a round: most moves stay within
                                         // their cells, some within the footprint the grid last copied.
                                         CrowdScene{"WalkingCrowd", 400, 6.0f, 2.0f, 0.1f, false}),
                         [](const testing::TestParamInfo<CrowdScene>& info) { return info.param.Name; });

}  // namespace
}  // namespace platform
