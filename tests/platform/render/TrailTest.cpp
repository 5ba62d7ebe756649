// Trails record where their object went, only while emitting, and fade point by point in game time.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Trail.h"

namespace platform {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Members initialise in declaration order, so the world must come before the guest and trail
// references taken from it.
struct TrailFixture : ::testing::Test {
    World world;
    SceneObject& guest = world.CreateObject("guest");
    Trail& trail = guest.AddComponent<Trail>(0.5f, 0.2f, glm::vec4(1, 1, 1, 1));

    /// Walks along +x at `speed` for `frames` frames.
    void Walk(int frames, float speed = 3.0f) {
        for (int i = 0; i < frames; ++i) {
            Transform& t = guest.GetTransform();
            // At the default speed a frame covers 3 / 60 = 0.05. The move comes before Step so
            // that the step sees the new position.
            t.SetPosition(t.Position() + glm::vec3(speed * static_cast<float>(kFrame), 0, 0));
            world.Step(kFrame);
        }
    }
};

TEST_F(TrailFixture, RecordsOnlyWhileEmitting) {
    Walk(20);
    const std::size_t walked = trail.Points().size();
    EXPECT_GE(walked, 5u);
    EXPECT_FLOAT_EQ(trail.Points().back().Position.x, guest.GetTransform().Position().x);
    for (std::size_t i = 1; i < walked; ++i)
        EXPECT_GT(trail.Points()[i].Position.x, trail.Points()[i - 1].Position.x);

    trail.SetEmitting(false);
    const float stoppedAt = guest.GetTransform().Position().x;
    // These 10 frames and the next 30 last about 0.67 s, longer than the 0.5 s a point lives.
    Walk(10);
    for (const TrailPoint& p : trail.Points()) EXPECT_LE(p.Position.x, stoppedAt + 1e-5f);
    Walk(30);  // half a second more: every point has faded
    EXPECT_TRUE(trail.Points().empty());

    trail.SetEmitting(true);
    Walk(5);
    EXPECT_FALSE(trail.Points().empty());
    // The guest moved 40 * 0.05 = 2 while not emitting, so a front point more than 1 past the stop
    // shows the gap was not bridged.
    EXPECT_GT(trail.Points().front().Position.x, stoppedAt + 1.0f);
}

TEST_F(TrailFixture, PointsAgeOutAfterTimeAndAStillObjectShrinksToItsPosition) {
    Walk(60);
    const double now = world.GetTime().GameTime();
    for (const TrailPoint& p : trail.Points()) EXPECT_LE(now - p.Time, trail.Time() + 1e-6);
    // One second of walking is twice the lifetime, so the oldest point left must be at least 0.5 -
    // 2/60, about 0.467 s old.
    EXPECT_GE(now - trail.Points().front().Time, trail.Time() - 2 * kFrame) << "nothing fades early";
    Walk(60, 0.0f);
    ASSERT_FALSE(trail.Points().empty());
    EXPECT_LE(trail.Points().size(), 2u);
    for (const TrailPoint& p : trail.Points())
        EXPECT_FLOAT_EQ(p.Position.x, guest.GetTransform().Position().x);
}

TEST_F(TrailFixture, SmallMovesExtendTheNewestPoint) {
    // The whole walk is shorter than this distance, so the last point has to follow the guest
    // without new ones piling up.
    trail.SetMinVertexDistance(1.0f);
    Walk(40, 0.6f);  // 0.4 m in all
    EXPECT_LE(trail.Points().size(), 2u);
    EXPECT_FLOAT_EQ(trail.Points().back().Position.x, guest.GetTransform().Position().x);
}

TEST_F(TrailFixture, HiddenTrailsAreUnlistedAndStartAfreshWhereTheObjectReappears) {
    Walk(20);
    guest.SetActive(false);
    EXPECT_TRUE(world.GetSystem<RenderScene>().Trails().empty());
    // Moving while inactive would show up as a segment from 1 to 50 if the old points survived;
    // exactly one point rules that out.
    guest.GetTransform().SetPosition({50, 0, 0});
    guest.SetActive(true);
    world.Step(kFrame);
    ASSERT_EQ(trail.Points().size(), 1u);
    EXPECT_FLOAT_EQ(trail.Points().front().Position.x, 50.0f);
    EXPECT_EQ(world.GetSystem<RenderScene>().Trails().size(), 1u);
}

}  // namespace
}  // namespace platform
