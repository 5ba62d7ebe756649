#include "platform/nav/NavWorld.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "NavTestScenes.h"
#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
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

TEST_F(NavWorldPark, AnOpenedAttractionIsSwappedInAtTheEndOfTheNextFrameAndGuestsThenTurnAroundIt) {
    attraction->SetActive(false);
    world.Step(kFrame);
    agent->SetDestination({12, 0, -0.5f});
    world.Step(kFrame);
    const std::vector<glm::vec3> straight = Corners();
    ASSERT_EQ(straight.size(), 2u) << "nothing in the way while the attraction is closed";

    attraction->SetActive(true);
    Nav().RequestRebuild();
    Nav().RequestRebuild();  // asked twice in a frame, built once
    const std::uint64_t version = Nav().Surface().Version();
    const std::uint64_t purchaseFrame = world.GetTime().FrameCount() + 1;
    // The frame of the request starts the build in its navigation step; it and the next frame run on
    // the old tiles, so the guest walks on, straight, until the end of the next frame.
    EXPECT_FALSE(Nav().IsRebuildPending());
    for (int frame = 0; frame < 2; ++frame) {
        const glm::vec3 before = guest->GetTransform().Position();
        world.Step(kFrame);
        EXPECT_EQ(Nav().IsRebuildPending(), frame == 0) << "frame " << frame;
        EXPECT_EQ(Nav().Surface().Version(), frame == 0 ? version : version + 1) << "frame " << frame;
        EXPECT_GT(guest->GetTransform().Position().x, before.x + 0.04f) << "frame " << frame;
        ASSERT_EQ(Corners().size(), 2u) << "frame " << frame;
        EXPECT_EQ(Corners().back(), straight.back()) << "frame " << frame;
    }
    // Swapped in at the end of the frame after the request.
    EXPECT_FALSE(Nav().IsRebuildPending());
    EXPECT_EQ(Nav().LastSwap().Frame, purchaseFrame + 1);
    EXPECT_EQ(Nav().LastSwap().Tiles, 1);
    EXPECT_EQ(Nav().Surface().Version(), version + 1);
    const auto changed = Nav().Surface().LastChangedTiles();
    // The box sits inside the middle tile of the 3 x 3 grid; the other eight keep their polygons.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], Nav().Surface().TileAt({0, 0, 0}));
    // The guest's path crosses the changed tile, so the next navigation step plans it afresh.
    world.Step(kFrame);
    EXPECT_GT(agent->PathCorners().size(), 2u);
    EXPECT_FALSE(PathCrossesFootprint(Footprint(), Corners()));
    StepUntilArrived();
}

TEST_F(NavWorldPark, TheSwappedSurfaceIsTheOneASynchronousBuildGives) {
    world.Step(kFrame);
    // Open a second attraction on the corner of four tiles, move the first and close nothing.
    SceneObject& second = world.CreateObject("Second");
    second.GetTransform().SetPosition({8, 0, 8});
    NavObstacle& drum = second.AddComponent<NavObstacle>();
    drum.Shape = NavObstacleShape::Cylinder;
    drum.Center = {0, 1, 0};
    drum.Radius = 2.0f;
    drum.Height = 2.0f;
    attraction->GetTransform().SetPosition({-9, 0, 3});
    Nav().RequestRebuild();
    world.Step(kFrame);
    world.Step(kFrame);
    ASSERT_FALSE(Nav().IsRebuildPending());
    EXPECT_GT(Nav().LastSwap().Tiles, 1);

    NavGeometry geometry;
    Nav().GatherGeometry(geometry);
    NavSurface synchronous;
    synchronous.Build(geometry);
    EXPECT_EQ(Nav().Surface().TileCount(), synchronous.TileCount());
    EXPECT_EQ(Nav().Surface().PolyCount(), synchronous.PolyCount());
    EXPECT_EQ(Nav().Surface().Contents(), synchronous.Contents());
}

TEST_F(NavWorldPark, ARequestWhileAChangeIsOnItsWayStartsOnceThatOneIsSwappedIn) {
    world.Step(kFrame);
    const std::uint64_t version = Nav().Surface().Version();
    attraction->SetActive(false);
    Nav().RequestRebuild();
    world.Step(kFrame);  // the first change starts
    attraction->SetActive(true);
    attraction->GetTransform().SetPosition({12, 0, 12});
    Nav().RequestRebuild();
    world.Step(kFrame);  // the first is swapped in at this frame's end; the second waits for it
    EXPECT_EQ(Nav().Surface().Version(), version + 1);
    EXPECT_TRUE(Nav().Surface().FindNearest({0, 0, 0}, {0.1f, 1, 0.1f}).has_value()) << "the box is gone";
    world.Step(kFrame);  // the second starts
    EXPECT_TRUE(Nav().IsRebuildPending());
    EXPECT_EQ(Nav().Surface().Version(), version + 1);
    world.Step(kFrame);
    EXPECT_FALSE(Nav().IsRebuildPending());
    EXPECT_EQ(Nav().Surface().Version(), version + 2);
    EXPECT_FALSE(Nav().Surface().FindNearest({12, 0, 12}, {0.1f, 1, 0.1f}).has_value()) << "the box moved";
}

TEST_F(NavWorldPark, ARebuildOnTheSpotOrNewSettingsDropAChangeOnItsWay) {
    world.Step(kFrame);
    attraction->SetActive(false);
    Nav().RequestRebuild();
    world.Step(kFrame);
    ASSERT_TRUE(Nav().IsRebuildPending());
    EXPECT_EQ(Nav().RebuildNow(), 1);
    EXPECT_FALSE(Nav().IsRebuildPending());
    const std::uint64_t version = Nav().Surface().Version();
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    EXPECT_EQ(Nav().Surface().Version(), version) << "nothing stale is swapped in later";

    attraction->SetActive(true);
    Nav().RequestRebuild();
    world.Step(kFrame);
    ASSERT_TRUE(Nav().IsRebuildPending());
    NavSurfaceSettings coarse;
    coarse.CellSize = 0.5f;
    Nav().SetSurfaceSettings(coarse);
    EXPECT_FALSE(Nav().IsRebuildPending());
    world.Step(kFrame);  // nothing to walk on: built at once, with the box
    EXPECT_FALSE(Nav().IsRebuildPending());
    NavGeometry geometry;
    Nav().GatherGeometry(geometry);
    ASSERT_EQ(geometry.Obstacles.size(), 1u);
    NavSurface synchronous(coarse);
    synchronous.Build(geometry);
    EXPECT_FALSE(Nav().Surface().IsEmpty());
    EXPECT_EQ(Nav().Surface().Contents(), synchronous.Contents());
}

/// A 96 m ground (six 16 m tiles a side) with `agents` guests walking across it; six boxes are put in
/// their way and the surface asked to follow after `requestAt` frames.
struct CrossingPark {
    World world;
    std::vector<NavAgent*> agents;

    CrossingPark(int threads, int agentCount) {
        world.GetSystem<JobSystem>().SetThreadCount(threads);
        world.GetSystem<NavWorld>().SetBuildThreads(threads);
        world.CreateObject("Ground").AddComponent<NavGround>().Size = {96.0f, 96.0f};
        world.Step(kFrame);
        for (int i = 0; i < agentCount; ++i) {
            SceneObject& guest = world.CreateObject("Guest");
            const float z = -40.0f + 80.0f * static_cast<float>(i) / static_cast<float>(agentCount);
            guest.GetTransform().SetPosition({-44.0f + static_cast<float>(i % 5), 0, z});
            NavAgent& agent = guest.AddComponent<NavAgent>();
            agent.SetSpeed(2.0f + 0.01f * static_cast<float>(i % 50));
            agent.SetStoppingDistance(0.3f);
            agent.SetDestination({44.0f, 0, -z});
            agents.push_back(&agent);
        }
    }
    void AddBoxesAndRequest() {
        for (int i = 0; i < 6; ++i) {
            SceneObject& box = world.CreateObject("Box");
            box.GetTransform().SetPosition(
                {-30.0f + 12.0f * static_cast<float>(i), 0, 8.0f * static_cast<float>(i % 3) - 8.0f});
            NavObstacle& o = box.AddComponent<NavObstacle>();
            o.Center = {0, 1, 0};
            o.Size = {4, 2, 10};
        }
        world.GetSystem<NavWorld>().RequestRebuild();
    }
};

TEST(NavWorldThreads, WalksAndTheSwapFrameAreTheSameForOneAndSeveralThreads) {
    auto play = [](int threads) {
        CrossingPark park(threads, 300);
        for (int f = 0; f < 20; ++f) park.world.Step(kFrame);
        park.AddBoxesAndRequest();
        for (int f = 0; f < 200; ++f) park.world.Step(kFrame);
        std::vector<float> state;
        for (const NavAgent* agent : park.agents) {
            const glm::vec3 p = agent->Object().GetTransform().Position();
            state.insert(state.end(), {p.x, p.y, p.z});
        }
        state.push_back(static_cast<float>(park.world.GetSystem<NavWorld>().LastSwap().Frame));
        return state;
    };
    const std::vector<float> one = play(1);
    EXPECT_EQ(play(4), one);
    EXPECT_EQ(play(8), one);
}

TEST(NavWorldShutdown, AWorldGoesWithAChangeAskedForStartedOrDue) {
    // The world (and its navigation service) is destroyed at each point of a change's way; the build
    // in hand is waited for and dropped, its tiles freed (the sanitizer build checks for leaks).
    for (int framesAfterRequest = 0; framesAfterRequest < 3; ++framesAfterRequest) {
        CrossingPark park(4, 50);
        park.AddBoxesAndRequest();
        for (int f = 0; f < framesAfterRequest; ++f) park.world.Step(kFrame);
        EXPECT_EQ(park.world.GetSystem<NavWorld>().IsRebuildPending(), framesAfterRequest == 1)
            << framesAfterRequest;
    }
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
