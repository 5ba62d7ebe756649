// Casts from several threads at once, as job workers cast a crowd's queue rays during a frame: every
// thread gets the answers one thread alone gets, to the bit, whatever order the threads ask in.
#include <cstdint>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

struct Ray {
    glm::vec3 Origin;
    glm::vec3 Direction;
    float Length;
    LayerMask Mask;
    ColliderId Ignore;
    StartInside Inside;
};

/// Everything each kind of query tells about one ray.
struct Answer {
    std::optional<RayHit> Nearest;
    std::optional<RayHit> Any;
    bool Blocked = false;
    bool HitsIgnored = false;
};

bool Same(const std::optional<RayHit>& a, const std::optional<RayHit>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || (a->Distance == b->Distance && a->Point == b->Point && a->Normal == b->Normal &&
                  a->Collider == b->Collider);
}

Answer Ask(const PhysicsWorld& world, const Ray& r) {
    Answer a;
    a.Nearest = world.Raycast(r.Origin, r.Direction, r.Length, r.Mask, r.Ignore, r.Inside);
    a.Any = world.RaycastAnyHit(r.Origin, r.Direction, r.Length, r.Mask, r.Ignore, r.Inside);
    a.Blocked = world.RaycastAny(r.Origin, r.Direction, r.Length, r.Mask, r.Ignore, r.Inside);
    a.HitsIgnored = world.RayHits(r.Ignore, r.Origin, r.Direction, r.Length, r.Mask, r.Inside);
    return a;
}

TEST(ConcurrentCasts, EveryThreadGetsTheAnswersOfOneThreadAlone) {
    // A packed crowd of guests' capsules with some boxes and spheres, on two layers: crowded cells
    // spill, rays meet several bodies and start inside some.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-8.0f, 8.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    PhysicsWorld world;
    std::vector<ColliderId> ids;
    for (int i = 0; i < 900; ++i) {
        const ColliderShape shape = i % 5 == 0   ? ColliderShape::Box({0.4f, 0.5f, 0.3f})
                                    : i % 7 == 0 ? ColliderShape::Sphere(0.4f)
                                                 : ColliderShape::Capsule(0.25f, 1.8f);
        ids.push_back(world.Add(shape, {coordinate(random), 0.9f, coordinate(random)},
                                glm::angleAxis(unit(random) * 3.0f, glm::vec3(0, 1, 0)), i % 2));
    }
    std::vector<Ray> rays;
    for (int i = 0; i < 4000; ++i) {
        const ColliderId own = ids[static_cast<std::size_t>(i) % ids.size()];
        const glm::vec3 from =
            world.Position(own) + glm::vec3(unit(random) * 0.2f, 0.3f, unit(random) * 0.2f);
        rays.push_back({from,
                        {unit(random), unit(random) * 0.1f, unit(random)},
                        i % 4 == 0 ? 12.0f : 0.55f,
                        i % 3 == 0 ? AllLayers : LayerBit(i % 2),
                        own,
                        i % 2 == 0 ? StartInside::Ignored : StartInside::Hits});
    }
    std::vector<Answer> alone;
    for (const Ray& r : rays) {
        alone.push_back(Ask(world, r));
    }
    int hits = 0;
    for (const Answer& a : alone) {
        hits += a.Any.has_value();
    }
    ASSERT_GT(hits, 400) << "the crowd is dense enough for the comparison to cover hits";

    constexpr int Threads = 4;
    constexpr int Passes = 3;
    std::vector<int> wrong(Threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            // Each thread starts at another ray and walks the list at its own stride, so the threads ask
            // different questions at the same moment.
            const std::size_t n = rays.size();
            for (int pass = 0; pass < Passes; ++pass) {
                for (std::size_t k = 0; k < n; ++k) {
                    const std::size_t i = (k * static_cast<std::size_t>(2 * t + 1) + t * 997) % n;
                    const Answer a = Ask(world, rays[i]);
                    const Answer& b = alone[i];
                    if (!Same(a.Nearest, b.Nearest) || !Same(a.Any, b.Any) || a.Blocked != b.Blocked ||
                        a.HitsIgnored != b.HitsIgnored) {
                        ++wrong[static_cast<std::size_t>(t)];
                    }
                }
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
    }
}

}  // namespace
}  // namespace platform
