#include "platform/nav/NavWorld.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "NavTestScenes.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGround.h"
#include "platform/nav/NavObstacle.h"

namespace platform {
namespace {

using navtest::InsideFootprint;
using navtest::PathCrossesFootprint;

constexpr double kFrame = 1.0 / 60.0;

/// A 48 m square of ground (three 16 m tiles a side), one attraction (a 4 m x 6 m box) in the middle
/// and a guest standing west of it.
class NavWorldPark : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& ground = world.CreateObject("Ground");
        ground.AddComponent<NavGround>().Size = {48.0f, 48.0f};

        attraction = &world.CreateObject("Attraction");
        attraction->GetTransform().SetPosition({0, 0, 0});
        NavObstacle& box = attraction->AddComponent<NavObstacle>();
        box.Center = {0, 1.5f, 0};
        box.Size = {4, 3, 6};

        guest = &world.CreateObject("Guest");
        guest->GetTransform().SetPosition({-12, 0, 0.5f});
        agent = &guest->AddComponent<NavAgent>();
        agent->SetSpeed(3.0f);
        agent->SetStoppingDistance(0.4f);
    }

    NavWorld& Nav() { return world.GetSystem<NavWorld>(); }
    NavObstacleVolume Footprint() const { return attraction->GetComponent<NavObstacle>()->Volume(); }
    std::vector<glm::vec3> Corners() const {
        return {agent->PathCorners().begin(), agent->PathCorners().end()};
    }

    /// Steps frames until the guest is within stopping distance of its destination.
    int StepUntilArrived(int maxFrames = 2000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            const glm::vec3 p = guest->GetTransform().Position();
            if (glm::distance(p, agent->Destination()) <= agent->StoppingDistance()) {
                return frame;
            }
            world.Step(kFrame);
            if (attraction->ActiveInHierarchy()) {
                EXPECT_FALSE(InsideFootprint(Footprint(), guest->GetTransform().Position()))
                    << "frame " << frame;
            }
        }
        ADD_FAILURE() << "guest did not arrive";
        return maxFrames;
    }

    World world;
    SceneObject* attraction = nullptr;
    SceneObject* guest = nullptr;
    NavAgent* agent = nullptr;
};

TEST_F(NavWorldPark, GuestWalksAroundTheAttractionFacingTheWayItWalksAndStopsAtTheDestination) {
    world.Step(kFrame);  // the first step builds the surface from the ground and the attraction
    ASSERT_FALSE(Nav().Surface().IsEmpty());
    agent->SetDestination({12, 0, -0.5f});
    world.Step(kFrame);
    EXPECT_EQ(Corners().front(), guest->GetTransform().Position());
    EXPECT_FALSE(PathCrossesFootprint(Footprint(), Corners()));

    for (int i = 0; i < 40; ++i) world.Step(kFrame);
    const glm::vec3 velocity = agent->Velocity();
    ASSERT_GT(glm::length(velocity), 2.9f);
    EXPECT_GT(glm::dot(guest->GetTransform().Forward(), velocity / glm::length(velocity)), 0.95f);

    StepUntilArrived();
    const glm::vec3 stoppedAt = guest->GetTransform().Position();
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_EQ(guest->GetTransform().Position(), stoppedAt);
    EXPECT_TRUE(agent->HasArrived());
}

TEST_F(NavWorldPark, OpeningAnAttractionRebuildsItsTilesAndTurnsGuestsAroundIt) {
    attraction->SetActive(false);
    world.Step(kFrame);
    agent->SetDestination({12, 0, -0.5f});
    world.Step(kFrame);
    ASSERT_EQ(agent->PathCorners().size(), 2u) << "nothing in the way while the attraction is closed";

    attraction->SetActive(true);
    Nav().RequestRebuild();
    Nav().RequestRebuild();  // asked twice in a frame, built once
    const std::uint64_t version = Nav().Surface().Version();
    world.Step(kFrame);
    EXPECT_EQ(Nav().Surface().Version(), version + 1);
    const auto changed = Nav().Surface().LastChangedTiles();
    // The box sits inside the middle tile of the 3 x 3 grid; the other eight keep their polygons.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], Nav().Surface().TileAt({0, 0, 0}));
    EXPECT_GT(agent->PathCorners().size(), 2u);
    EXPECT_FALSE(PathCrossesFootprint(Footprint(), Corners()));
    StepUntilArrived();
}

TEST_F(NavWorldPark, ClosedAttractionsAreLeftOutOfTheGatheredGeometry) {
    NavGeometry geometry;
    Nav().GatherGeometry(geometry);
    EXPECT_EQ(geometry.Obstacles.size(), 1u);
    EXPECT_EQ(geometry.Indices.size(), 6u);
    attraction->SetActive(false);
    Nav().GatherGeometry(geometry);
    EXPECT_TRUE(geometry.Obstacles.empty());
    // A moved, turned and scaled object carries its obstacle with it.
    attraction->SetActive(true);
    attraction->GetTransform().SetPosition({5, 0, 7});
    attraction->GetTransform().SetLocalEulerAngles({0, 90, 0});
    attraction->GetTransform().SetLocalScale({2, 1, 1});
    Nav().GatherGeometry(geometry);
    ASSERT_EQ(geometry.Obstacles.size(), 1u);
    // Local x (scaled to 8 m) now runs along world -z or +z; local z (6 m) along world x.
    EXPECT_TRUE(InsideFootprint(geometry.Obstacles[0], {5 + 2.9f, 0, 7}));
    EXPECT_FALSE(InsideFootprint(geometry.Obstacles[0], {5 + 3.1f, 0, 7}));
    EXPECT_TRUE(InsideFootprint(geometry.Obstacles[0], {5, 0, 7 + 3.9f}));
    EXPECT_FALSE(InsideFootprint(geometry.Obstacles[0], {5, 0, 7 + 4.1f}));
}

TEST_F(NavWorldPark, SpeedZeroHoldsTheGuestWithItsDestinationAndPath) {
    world.Step(kFrame);
    agent->SetDestination({12, 0, -0.5f});
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    agent->SetSpeed(0.0f);
    const glm::vec3 heldAt = guest->GetTransform().Position();
    const glm::vec3 destination = agent->Destination();
    const std::vector<glm::vec3> corners = Corners();
    for (int i = 0; i < 60; ++i) world.Step(kFrame);
    EXPECT_EQ(guest->GetTransform().Position(), heldAt);
    EXPECT_EQ(agent->Speed(), 0.0f);
    EXPECT_EQ(agent->Destination(), destination);
    EXPECT_EQ(Corners(), corners);

    // A held guest turns itself (to face the guest ahead); walking on turns it back to its path.
    guest->GetTransform().LookAt(heldAt + glm::vec3{-5, 0, 0});
    agent->SetSpeed(3.0f);
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    const glm::vec3 walking = glm::normalize(agent->Velocity());
    EXPECT_GT(glm::dot(guest->GetTransform().Forward(), walking), 0.95f);
    StepUntilArrived();
}

TEST_F(NavWorldPark, DisabledAgentStandsStillAndSetsOutFromWhereItsObjectWasPutWhenEnabled) {
    world.Step(kFrame);
    agent->SetEnabled(false);
    agent->SetDestination({12, 0, 8});
    const glm::vec3 before = guest->GetTransform().Position();
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    EXPECT_EQ(guest->GetTransform().Position(), before);
    EXPECT_TRUE(agent->PathCorners().empty());
    EXPECT_EQ(agent->Destination(), glm::vec3(12, 0, 8)) << "kept while disabled";

    // As a guest leaving a ride: put at the exit point, then the agent is enabled again.
    guest->GetTransform().SetPosition({0, 0, 10});
    agent->SetEnabled(true);
    world.Step(kFrame);
    ASSERT_GE(agent->PathCorners().size(), 2u);
    // One frame's walk (5 cm) from the exit point, not from where it stood before.
    EXPECT_LT(glm::distance(guest->GetTransform().Position(), glm::vec3(0, 0, 10)), 0.1f);
    StepUntilArrived();
}

TEST_F(NavWorldPark, DestinationInsideTheAttractionSnapsToTheNearestWalkablePoint) {
    world.Step(kFrame);
    agent->SetDestination({1.5f, 0, 0});
    const glm::vec3 snapped = agent->Destination();
    EXPECT_FALSE(InsideFootprint(Footprint(), snapped));
    EXPECT_GT(snapped.x, 2.0f);
    StepUntilArrived();
}

TEST_F(NavWorldPark, CopiesOfAGuestGetAgentsOfTheirOwnAndDestroyedOnesFreeTheirSlot) {
    world.Step(kFrame);
    SceneObject& copy = world.Instantiate(*guest);
    NavAgent* copied = copy.GetComponent<NavAgent>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Speed(), 3.0f);
    EXPECT_EQ(copied->StoppingDistance(), 0.4f);
    EXPECT_FALSE(copied->HasDestination());
    EXPECT_EQ(Nav().Agents().Count(), 2u);

    copy.GetTransform().SetPosition({-12, 0, 10});
    copied->Warp({-12, 0, 10});
    copied->SetDestination({12, 0, 10});
    agent->SetDestination({-12, 0, -10});
    for (int i = 0; i < 60; ++i) world.Step(kFrame);
    EXPECT_GT(copy.GetTransform().Position().x, -10.0f);
    EXPECT_LT(guest->GetTransform().Position().z, -1.0f);

    world.Destroy(copy);
    world.Step(kFrame);
    EXPECT_EQ(Nav().Agents().Count(), 1u);
    // The freed slot serves the next guest.
    SceneObject& next = world.Instantiate(*guest);
    EXPECT_EQ(Nav().Agents().Count(), 2u);
    next.GetComponent<NavAgent>()->SetDestination({12, 0, 10});
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_GT(glm::length(next.GetComponent<NavAgent>()->Velocity()), 2.9f);
}

}  // namespace
}  // namespace platform
