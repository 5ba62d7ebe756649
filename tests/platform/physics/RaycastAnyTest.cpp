// The yes-or-no ray cast (a guest's queue rays): the same answer as "is there a nearest hit", found
// without searching for the nearest.
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

struct AnyScene {
    const char* Name;
    int Count;
    /// Half the side of the square the colliders fill. [Units: m]
    float Extent;
    float CellSize;
};

class RaycastAnyAgrees : public testing::TestWithParam<AnyScene> {};

// Over packed and sparse crowds of mixed shapes and layers, some disabled, with an ignored collider and
// rays of every length (wide colliders and long rays included), RaycastAny says yes exactly when testing
// every collider finds a hit.
TEST_P(RaycastAnyAgrees, WithTheBruteForceSearch) {
    const AnyScene scene = GetParam();
    std::mt19937 random(99);
    std::uniform_real_distribution<float> coordinate(-scene.Extent, scene.Extent);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> size(0.1f, 1.2f);
    std::uniform_int_distribution<int> layer(0, 3);

    PhysicsWorld world(scene.CellSize);
    std::vector<ColliderId> ids;
    for (int i = 0; i < scene.Count; ++i) {
        const glm::vec3 at{coordinate(random), unit(random), coordinate(random)};
        const ColliderShape shape = i % 3 == 0   ? ColliderShape::Capsule(0.3f, 1.8f)
                                    : i % 3 == 1 ? ColliderShape::Sphere(size(random))
                                                 : ColliderShape::Box(glm::vec3(size(random)));
        ids.push_back(world.Add(shape, at, glm::angleAxis(unit(random) * 3.0f, glm::vec3(0, 1, 0)),
                                layer(random), unit(random) > -0.8f));
    }
    ids.push_back(world.Add(ColliderShape::Box({scene.Extent, 0.2f, 0.5f}), {0, 0, 0}));  // wide

    int yes = 0, no = 0;
    for (int ray = 0; ray < 3000; ++ray) {
        const glm::vec3 origin{coordinate(random), unit(random), coordinate(random)};
        const glm::vec3 direction{unit(random), unit(random) * 0.2f, unit(random)};
        const float length = ray % 3 == 0 ? 0.8f : (ray % 3 == 1 ? 6.0f : 100.0f);
        const LayerMask mask = ray % 4 == 0 ? AllLayers : LayerBit(layer(random));
        const ColliderId ignore = ids[static_cast<std::size_t>(ray) % ids.size()];
        const bool expected = world.RaycastBruteForce(origin, direction, length, mask, ignore).has_value();
        ASSERT_EQ(world.RaycastAny(origin, direction, length, mask, ignore), expected) << "ray " << ray;
        // The collider it reports is one this ray meets on its own, so trying it first next time gives
        // the same yes; a collider the ray misses, or one disabled or on another layer, gives no.
        if (expected) {
            const std::optional<RayHit> met = world.RaycastAnyHit(origin, direction, length, mask, ignore);
            ASSERT_TRUE(met);
            ASSERT_TRUE(world.RayHits(met->Collider, origin, direction, length, mask)) << "ray " << ray;
        }
        const ColliderId other = ids[static_cast<std::size_t>(ray * 7) % ids.size()];
        if (world.RayHits(other, origin, direction, length, mask)) {
            ASSERT_TRUE(world.IsEnabled(other));
            ASSERT_TRUE(LayerBit(world.Layer(other)) & mask);
            ASSERT_TRUE(world.RaycastBruteForce(origin, direction, length, mask).has_value());
        }
        (expected ? yes : no) += 1;
    }
    EXPECT_GT(yes, 300);
    EXPECT_GT(no, 300);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RaycastAnyAgrees,
                         testing::Values(AnyScene{"PackedSquare", 500, 5.0f, 2.0f},
                                         AnyScene{"SparsePark", 600, 40.0f, 2.0f},
                                         AnyScene{"TinyCells", 300, 15.0f, 0.25f}),
                         [](const testing::TestParamInfo<AnyScene>& info) { return info.param.Name; });

TEST(RaycastAny, TheServiceIgnoresTheCastersOwnCollider) {
    World world;
    SceneObject& guest = world.CreateObject("guest");
    auto& own = guest.AddComponent<Collider>(ColliderShape::Capsule(0.3f, 1.8f), glm::vec3(0, 0.9f, 0));
    Physics& physics = world.GetSystem<Physics>();
    const glm::vec3 inside{0, 0.9f, 0};
    EXPECT_TRUE(physics.RaycastAny(inside, {0, 0, 1}, 0.5f));
    EXPECT_FALSE(physics.RaycastAny(inside, {0, 0, 1}, 0.5f, AllLayers, &own));
}

}  // namespace
}  // namespace platform
