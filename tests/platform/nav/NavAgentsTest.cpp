#include "platform/nav/NavAgents.h"

#include <gtest/gtest.h>

#include <thread>

#include "NavTestScenes.h"
#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"

namespace platform {
namespace {

using navtest::Ground;
using navtest::InsideFootprint;
using navtest::PathCrossesFootprint;
using navtest::Standing;

constexpr float kFrame = 1.0f / 60.0f;

/// Ground 40 m square with a 4 m x 6 m box in the middle, between the agent's start and goal.
class NavAgentsAroundBox : public ::testing::Test {
protected:
    void SetUp() override {
        geometry = Ground(40.0f);
        geometry.AddBox(Standing({0, 1.5f, 0}), {2, 1.5f, 3});
        surface.Build(geometry);
    }

    /// Steps until the agent has arrived, failing the test if it ever stands inside an obstacle.
    int WalkUntilArrived(NavAgents& agents, NavAgentId id, int maxFrames = 3000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (agents.HasArrived(id)) {
                return frame;
            }
            agents.Update(kFrame);
            for (const NavObstacleVolume& obstacle : geometry.Obstacles) {
                EXPECT_FALSE(InsideFootprint(obstacle, agents.Position(id))) << "frame " << frame;
            }
        }
        ADD_FAILURE() << "not arrived after " << maxFrames << " frames";
        return maxFrames;
    }

    std::vector<glm::vec3> Corners(const NavAgents& agents, NavAgentId id) const {
        const auto span = agents.PathCorners(id);
        return {span.begin(), span.end()};
    }

    NavGeometry geometry;
    NavSurface surface;
};

TEST_F(NavAgentsAroundBox, WalksAroundTheBoxToThePointBehindItAndStopsWithinStoppingDistance) {
    NavAgents agents(surface);
    const NavAgentId id = agents.Add({-10, 0, 0.5f}, 3.0f, 0.5f);
    const glm::vec3 goal{10, 0, -0.5f};
    agents.SetDestination(id, goal);
    agents.Update(0.0f);  // plans without moving

    const std::vector<glm::vec3> corners = Corners(agents, id);
    ASSERT_GE(corners.size(), 3u);
    EXPECT_EQ(corners.front(), agents.Position(id));
    EXPECT_NEAR(glm::distance(corners.back(), goal), 0.0f, 0.15f);
    EXPECT_FALSE(PathCrossesFootprint(geometry.Obstacles[0], corners));

    const int frames = WalkUntilArrived(agents, id);
    EXPECT_LE(glm::distance(agents.Position(id), agents.Destination(id)), 0.5f + 1e-3f);
    // 20 m around a box at 3 m/s: more than the 6.7 s of the straight line, far less than a detour.
    EXPECT_GT(frames, 400);
    EXPECT_LT(frames, 600);

    const glm::vec3 stoppedAt = agents.Position(id);
    for (int i = 0; i < 30; ++i) agents.Update(kFrame);
    EXPECT_EQ(agents.Position(id), stoppedAt);
    EXPECT_EQ(agents.Velocity(id), glm::vec3(0.0f));
}

TEST_F(NavAgentsAroundBox, CornerZeroFollowsTheAgentAndPassedCornersDropOff) {
    NavAgents agents(surface);
    const NavAgentId id = agents.Add({-10, 0, 0}, 3.0f, 0.1f);
    agents.SetDestination(id, {10, 0, 0});
    agents.Update(0.0f);
    const std::size_t initial = agents.PathCorners(id).size();
    std::size_t fewest = initial;
    for (int i = 0; i < 300; ++i) {
        agents.Update(kFrame);
        const auto corners = agents.PathCorners(id);
        ASSERT_FALSE(corners.empty());
        EXPECT_EQ(corners[0], agents.Position(id));
        EXPECT_LE(corners.size(), fewest) << "corners only ever drop off the front";
        fewest = corners.size();
    }
    EXPECT_LT(fewest, initial);
}

TEST_F(NavAgentsAroundBox, SpeedZeroHoldsTheAgentButKeepsItsDestinationAndPath) {
    NavAgents agents(surface);
    const NavAgentId id = agents.Add({-10, 0, 0}, 3.0f, 0.3f);
    agents.SetDestination(id, {10, 0, 0});
    for (int i = 0; i < 60; ++i) agents.Update(kFrame);

    agents.SetSpeed(id, 0.0f);
    const glm::vec3 heldAt = agents.Position(id);
    const glm::vec3 destination = agents.Destination(id);
    const std::vector<glm::vec3> corners = Corners(agents, id);
    for (int i = 0; i < 120; ++i) {
        agents.SetDestination(id, {10, 0, 0});  // what a queueing guest does every frame
        agents.Update(kFrame);
    }
    EXPECT_EQ(agents.Position(id), heldAt);
    EXPECT_EQ(agents.Speed(id), 0.0f);
    EXPECT_EQ(agents.Destination(id), destination);
    EXPECT_EQ(Corners(agents, id), corners);
    EXPECT_FALSE(agents.HasArrived(id));

    agents.SetSpeed(id, 3.0f);
    WalkUntilArrived(agents, id);
}

TEST_F(NavAgentsAroundBox, DisabledAgentsStandStillAndPlanAfreshWhenEnabled) {
    NavAgents agents(surface);
    const NavAgentId walker = agents.Add({-10, 0, 0}, 3.0f, 0.3f);
    const NavAgentId idle = agents.Add({-10, 0, 5}, 3.0f, 0.3f);
    agents.SetEnabled(idle, false);
    agents.SetDestination(walker, {10, 0, 0});
    agents.SetDestination(idle, {10, 0, 5});
    for (int i = 0; i < 120; ++i) agents.Update(kFrame);
    EXPECT_EQ(agents.Position(idle), glm::vec3(-10, agents.Position(idle).y, 5));
    EXPECT_GT(agents.Position(walker).x, -8.0f);

    // Moved while disabled (a guest put at an attraction's exit), then enabled.
    agents.Warp(idle, {-5, 0, 8});
    agents.SetEnabled(idle, true);
    agents.Update(0.0f);
    EXPECT_NEAR(agents.PathCorners(idle)[0].x, -5.0f, 1e-3f);
    EXPECT_NEAR(agents.PathCorners(idle)[0].z, 8.0f, 1e-3f);
    WalkUntilArrived(agents, idle);
}

TEST_F(NavAgentsAroundBox, DestinationOffTheSurfaceSnapsToTheNearestSurfacePoint) {
    NavAgents agents(surface);
    const NavAgentId id = agents.Add({-10, 0, 0}, 4.0f, 0.2f);
    // Inside the box, near its +x face: the nearest walkable point is just outside that face.
    agents.SetDestination(id, {1.5f, 0, 0});
    const glm::vec3 snapped = agents.Destination(id);
    EXPECT_FALSE(InsideFootprint(geometry.Obstacles[0], snapped));
    EXPECT_GT(snapped.x, 2.0f);
    EXPECT_LT(snapped.x, 2.8f);
    WalkUntilArrived(agents, id);

    agents.SetDestination(id, {10, 0, 25});  // beyond the ground's edge at z = 20
    EXPECT_LT(agents.Destination(id).z, 20.0f);
    EXPECT_GT(agents.Destination(id).z, 19.0f);
    WalkUntilArrived(agents, id);
}

// Destinations are snapped once per surface and shared: every agent gets the snap a pool of its own
// would give, for many destinations at once (sharing slots) and after the surface changed under them.
TEST_F(NavAgentsAroundBox, SharedDestinationSnapsMatchAFreshSnapAndFollowARebuild) {
    auto freshSnap = [&](const glm::vec3& destination) {
        NavAgents alone(surface);
        const NavAgentId id = alone.Add({-15, 0, -15}, 1.0f, 0.1f);
        alone.SetDestination(id, destination);
        return alone.Destination(id);
    };
    NavAgents agents(surface);
    std::vector<glm::vec3> destinations;
    for (int i = 0; i < 150; ++i) {
        // Some in the open, some inside the box or beyond the ground's edge (snapped elsewhere).
        destinations.push_back({-24.0f + 0.32f * i, 0.0f, (i % 5) * 6.0f - 12.0f + (i % 3) * 0.7f});
    }
    destinations.push_back({6, 0, 12});  // where the new obstacle goes
    std::vector<NavAgentId> ids;
    for (const glm::vec3& d : destinations) {
        ids.push_back(agents.Add({-15, 0, -15}, 1.0f, 0.1f));
        agents.SetDestination(ids.back(), d);
        ids.push_back(agents.Add({15, 0, 15}, 1.0f, 0.1f));
        agents.SetDestination(ids.back(), d);
    }
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        const glm::vec3 expected = freshSnap(destinations[i]);
        ASSERT_EQ(agents.Destination(ids[2 * i]), expected) << "destination " << i;
        ASSERT_EQ(agents.Destination(ids[2 * i + 1]), expected) << "destination " << i;
    }
    const glm::vec3 before = agents.Destination(ids.back());

    geometry.AddBox(Standing({6, 1.5f, 12}), {2, 1.5f, 2});
    ASSERT_GT(surface.Rebuild(geometry), 0);
    const NavAgentId late = agents.Add({-15, 0, 15}, 1.0f, 0.1f);
    agents.SetDestination(late, destinations.back());
    const glm::vec3 after = freshSnap(destinations.back());
    EXPECT_NE(after, before) << "the new box covers the old snap";
    EXPECT_FALSE(InsideFootprint(geometry.Obstacles[1], after));
    EXPECT_EQ(agents.Destination(late), after);
    // The agents heading there re-plan, within the search budget, to the new snap.
    for (int frame = 0; frame < 100 && (frame == 0 || agents.LastFrameStats().WaitingRequests > 0); ++frame)
        agents.Update(0.0f);
    EXPECT_EQ(agents.Destination(ids.back()), after);
    EXPECT_EQ(agents.Destination(ids[ids.size() - 2]), after);
}

TEST_F(NavAgentsAroundBox, RebuildAfterAddingAnObstacleTurnsWalkingAgentsAroundIt) {
    NavAgents agents(surface);
    const NavAgentId id = agents.Add({-10, 0, 10}, 3.0f, 0.3f);
    agents.SetDestination(id, {10, 0, 10});
    for (int i = 0; i < 60; ++i) agents.Update(kFrame);
    ASSERT_EQ(agents.PathCorners(id).size(), 2u) << "nothing in the way yet";

    geometry.AddCylinder(Standing({2, 1, 10}), 2.0f, 1.0f);
    ASSERT_GT(surface.Rebuild(geometry), 0);
    agents.Update(kFrame);
    const std::vector<glm::vec3> corners = Corners(agents, id);
    EXPECT_GT(corners.size(), 2u);
    EXPECT_FALSE(PathCrossesFootprint(geometry.Obstacles[1], corners));
    WalkUntilArrived(agents, id);
}

TEST_F(NavAgentsAroundBox, AgentsOnTheSameSpotHeadingTheSameWayShareOnePathSearch) {
    NavAgentsSettings settings;
    settings.MaxPathSearchesPerFrame = 2;
    NavAgents agents(surface, settings);
    std::vector<NavAgentId> group;
    for (int i = 0; i < 10; ++i) group.push_back(agents.Add({-10.0f + 0.05f * i, 0, 0}, 3.0f, 0.3f));
    // Each of these stands on its own side of the box and needs its own search.
    std::vector<NavAgentId> scattered;
    for (int i = 0; i < 6; ++i)
        scattered.push_back(agents.Add({-15.0f + 6.0f * i, 0, 15.0f - 6.0f * i}, 3.0f, 0.3f));
    for (NavAgentId id : group) agents.SetDestination(id, {10, 0, 0});
    for (NavAgentId id : scattered) agents.SetDestination(id, {10, 0, -15});

    agents.Update(0.0f);
    EXPECT_EQ(agents.LastFrameStats().PathSearches, 2);
    EXPECT_EQ(agents.LastFrameStats().SharedPaths, 9);
    for (NavAgentId id : group) EXPECT_FALSE(agents.IsPathPending(id));
    EXPECT_EQ(Corners(agents, group[3]).back(), Corners(agents, group[7]).back());
    EXPECT_EQ(agents.LastFrameStats().WaitingRequests, 5);

    int frames = 0;
    while (agents.LastFrameStats().WaitingRequests > 0 && frames < 10) {
        agents.Update(kFrame);
        EXPECT_LE(agents.LastFrameStats().PathSearches, 2);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    for (NavAgentId id : scattered) EXPECT_GE(agents.PathCorners(id).size(), 2u);
}

// Corners are found after the frame's planning, from the shared corridors: a corridor overwritten by a
// later search of the same frame (here every corridor shares the cache's one slot) must not lend its
// polygons to the agents that planned along the one it replaced.
TEST_F(NavAgentsAroundBox, PathsPlannedInOneFrameKeepTheirOwnCorridorsWhenTheCacheSlotIsReused) {
    NavAgentsSettings settings;
    settings.PathCacheSlots = 1;
    NavAgents agents(surface, settings);
    struct Walker {
        glm::vec3 from;
        glm::vec3 to;
    };
    const std::vector<Walker> walkers = {{{-10, 0, 0}, {10, 0, 0}},    {{-10, 0, 0.02f}, {10, 0, 0}},
                                         {{0, 0, -12}, {0, 0, 12}},    {{-10, 0, 0.04f}, {10, 0, 0}},
                                         {{12, 0, 12}, {-12, 0, -12}}, {{0, 0, -12.02f}, {0, 0, 12}}};
    std::vector<NavAgentId> ids;
    for (const Walker& w : walkers) {
        ids.push_back(agents.Add(w.from, 3.0f, 0.3f));
        agents.SetDestination(ids.back(), w.to);
    }
    agents.Update(0.0f);
    ASSERT_GT(agents.LastFrameStats().SharedPaths, 0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::vector<glm::vec3> corners = Corners(agents, ids[i]);
        ASSERT_GE(corners.size(), 2u) << "walker " << i;
        EXPECT_LT(glm::distance(corners.back(), agents.Destination(ids[i])), 0.05f) << "walker " << i;
        EXPECT_LT(glm::distance(corners.front(), agents.Position(ids[i])), 0.05f) << "walker " << i;
        EXPECT_FALSE(PathCrossesFootprint(geometry.Obstacles[0], corners)) << "walker " << i;
    }
}

// Agents snapped to a changed surface ahead of the next Update (their polygons, and which paths cross the
// change), and those whose re-plans were worked out ahead as well (PrepareAhead, WorkAhead; or all of it on
// another thread, SnapAndPlanAhead, while the calls between wait for it), walk on exactly as agents that
// catch up in that Update: with calls between the two that change agents (before
// or after one of them catches up), when the surface changed once more, and when the search budget puts
// most plans off to later frames (their agents have moved by then, so what was worked out no longer fits).
// After a snap only the agents it found the change touches are brought up to the surface, so the crowd
// has some whose polygon or goal the change takes, with and without a destination.
TEST(NavAgents, SnappingToAChangedSurfaceAheadChangesNothingOfTheWalk) {
    enum class Calls { None, AddAndWarp, KeepCorners, NudgeEveryone };
    enum class Ahead { None, Snap, SnapAndPlan, OnAnotherThread };
    struct Case {
        const char* name;
        Calls callsBetween;
        bool secondChange;
        int searchesPerFrame = NavAgentsSettings{}.MaxPathSearchesPerFrame;
    };
    for (const Case c :
         {Case{"snap then update", Calls::None, false}, Case{"calls between", Calls::AddAndWarp, false},
          Case{"calls that leave the corners", Calls::KeepCorners, false},
          Case{"surface changed again", Calls::None, true},
          Case{"every agent nudged", Calls::NudgeEveryone, false},
          Case{"one search a frame", Calls::None, false, 1}}) {
        int pathsAhead = 0;
        auto run = [&](Ahead ahead) {
            NavGeometry geometry = navtest::Ground(48.0f);
            geometry.AddBox(navtest::Standing({0, 1.5f, 0}), {3, 1.5f, 2});
            NavSurface surface;
            surface.Build(geometry);
            NavAgentsSettings settings;
            settings.MaxPathSearchesPerFrame = c.searchesPerFrame;
            NavAgents agents(surface, settings);
            std::vector<NavAgentId> ids;
            for (int i = 0; i < 300; ++i) {
                const float a = static_cast<float>(i) * 0.61f;
                ids.push_back(agents.Add({20.0f * std::cos(a), 0, 20.0f * std::sin(a)}, 2.0f, 0.2f));
                agents.SetDestination(ids.back(), {-18.0f * std::cos(a), 0, 15.0f * std::sin(a * 0.5f)});
            }
            // Agents the change takes their polygon or their goal from: standing idle where the new box
            // goes, and walking to points it covers.
            for (int i = 0; i < 6; ++i) ids.push_back(agents.Add({-10.0f + 0.8f * i, 0, 6.0f}, 2.0f, 0.2f));
            for (int i = 0; i < 6; ++i) {
                ids.push_back(agents.Add({16.0f, 0, -10.0f + 2.0f * i}, 2.0f, 0.2f));
                agents.SetDestination(ids.back(), {-9.0f + 0.5f * i, 0, 6.0f});
            }
            for (int frame = 0; frame < 90; ++frame) agents.Update(kFrame);
            geometry.AddBox(navtest::Standing({-8, 1.5f, 6}, 20.0f), {5, 1.5f, 1.5f});
            EXPECT_GT(surface.Rebuild(geometry), 0);
            if (ahead == Ahead::Snap || ahead == Ahead::SnapAndPlan)
                agents.SnapToChangedSurface();
            if (ahead == Ahead::SnapAndPlan) {
                EXPECT_TRUE(agents.PrepareAhead()) << c.name;
                agents.WorkAhead();
            }
            std::thread elsewhere;
            if (ahead == Ahead::OnAnotherThread) {
                elsewhere = std::thread([&] { agents.SnapAndPlanAhead(); });
                agents.WaitBeforeChanges([&] {
                    if (elsewhere.joinable())
                        elsewhere.join();
                });
            }
            if (c.callsBetween == Calls::KeepCorners) {
                // None of these catches up with the surface but the last, by which time agent 5 has no
                // destination and agent 11 another stopping distance.
                agents.SetStoppingDistance(ids[11], 4.0f);
                agents.ClearDestination(ids[5]);
                agents.SetSpeed(ids[7], 0.0f);
                agents.SetDestination(ids[5], {12, 0, -14});
            }
            if (c.callsBetween == Calls::AddAndWarp) {
                agents.Remove(ids[3]);
                agents.ClearDestination(ids[5]);
                agents.SetSpeed(ids[7], 0.0f);
                ids[3] = agents.Add({1, 0, 12}, 2.0f, 0.2f);
                agents.Warp(ids[9], {-12, 0, -12});
            }
            if (c.callsBetween == Calls::NudgeEveryone) {
                for (const NavAgentId id : ids) agents.Warp(id, agents.Position(id) + glm::vec3(0.01f, 0, 0));
            }
            if (c.secondChange) {
                if (elsewhere.joinable())
                    elsewhere.join();  // the surface must not change under it
                geometry.AddCylinder(navtest::Standing({10, 1, -6}), 3.0f, 1.0f);
                EXPECT_GT(surface.Rebuild(geometry), 0);
            }
            std::vector<glm::vec3> trace;
            for (int frame = 0; frame < 60; ++frame) {
                agents.Update(kFrame);
                EXPECT_FALSE(elsewhere.joinable()) << c.name << ": the Update waited for it";
                if (frame == 0 && ahead != Ahead::None && ahead != Ahead::Snap)
                    pathsAhead = agents.LastFrameStats().PathsAhead;
                for (const NavAgentId id : ids) trace.push_back(agents.Position(id));
            }
            for (const NavAgentId id : ids)
                for (const glm::vec3& corner : agents.PathCorners(id)) trace.push_back(corner);
            return trace;
        };
        const std::vector<glm::vec3> caughtUp = run(Ahead::None);
        for (const Ahead ahead : {Ahead::Snap, Ahead::SnapAndPlan, Ahead::OnAnotherThread}) {
            pathsAhead = 0;
            const std::vector<glm::vec3> early = run(ahead);
            const char* how = ahead == Ahead::Snap            ? "snapped ahead"
                              : ahead == Ahead::SnapAndPlan ? "planned ahead"
                                                            : "on another thread";
            ASSERT_EQ(early.size(), caughtUp.size()) << c.name << ", " << how;
            for (std::size_t i = 0; i < caughtUp.size(); ++i)
                ASSERT_EQ(early[i], caughtUp[i]) << c.name << ", " << how << ", sample " << i;
            if (ahead == Ahead::Snap)
                continue;
            // The surface changed again under what was worked out, or every agent moved: none of it fits.
            if (c.secondChange || c.callsBetween == Calls::NudgeEveryone)
                EXPECT_EQ(pathsAhead, 0) << c.name << ", " << how;
            else
                EXPECT_GT(pathsAhead, 0) << c.name << ", " << how << ": the re-plans were taken from what was worked out ahead";
        }
    }
}

TEST(NavAgents, DistanceWalkedDependsOnTimeNotOnFrameRate) {
    NavSurface surface;
    surface.Build(Ground(40.0f));
    NavAgents agents(surface);
    const NavAgentId fine = agents.Add({-15, 0, -2}, 2.0f, 0.0f);
    const NavAgentId coarse = agents.Add({-15, 0, 2}, 2.0f, 0.0f);
    agents.SetDestination(fine, {15, 0, -2});
    agents.SetDestination(coarse, {15, 0, 2});
    agents.Update(0.0f);
    for (int i = 0; i < 60; ++i) {
        // Only the fine agent is enabled during these 60 short frames...
        agents.SetEnabled(coarse, false);
        agents.Update(1.0f / 60.0f);
    }
    agents.SetEnabled(coarse, true);
    agents.SetEnabled(fine, false);
    agents.Update(0.0f);
    for (int i = 0; i < 4; ++i) agents.Update(0.25f);  // ...and only the coarse one during 4 long ones
    EXPECT_NEAR(agents.Position(fine).x, -13.0f, 1e-3f);
    EXPECT_NEAR(agents.Position(coarse).x, -13.0f, 1e-3f);
}

TEST(NavAgents, RemovedSlotsAreReusedAndOldIdsReadAsGone) {
    NavSurface surface;
    surface.Build(Ground(20.0f));
    NavAgents agents(surface);
    const NavAgentId first = agents.Add({0, 0, 0}, 1.0f, 0.1f);
    const NavAgentId second = agents.Add({1, 0, 0}, 1.0f, 0.1f);
    agents.SetDestination(first, {5, 0, 5});
    agents.Remove(first);
    EXPECT_FALSE(agents.Contains(first));
    EXPECT_EQ(agents.Count(), 1u);

    const NavAgentId reused = agents.Add({-3, 0, 0}, 2.5f, 0.4f);
    EXPECT_EQ(reused.Index, first.Index);
    EXPECT_NE(reused, first);
    EXPECT_TRUE(agents.Contains(reused));
    EXPECT_FALSE(agents.HasDestination(reused)) << "nothing carried over from the removed agent";
    EXPECT_EQ(agents.PathCorners(reused).size(), 1u);

    // The stale id neither reads nor writes the new agent.
    agents.SetSpeed(first, 9.0f);
    agents.SetDestination(first, {8, 0, 8});
    EXPECT_EQ(agents.Speed(reused), 2.5f);
    EXPECT_FALSE(agents.HasDestination(reused));
    EXPECT_TRUE(agents.PathCorners(first).empty());
    agents.Update(kFrame);
    EXPECT_NEAR(agents.Position(reused).x, -3.0f, 1e-4f);
    EXPECT_TRUE(agents.Contains(second));
    EXPECT_EQ(agents.IdAt(first.Index), reused);
}

TEST(NavAgents, AgentOnAnIslandWalksToTheNearestReachablePointAndWaitsThere) {
    NavGeometry geometry = Ground(20.0f);
    geometry.AddGroundRectangle({30, 0, 0}, {10, 10});
    NavSurface surface;
    surface.Build(geometry);
    NavAgents agents(surface);
    const NavAgentId id = agents.Add({0, 0, 0}, 5.0f, 0.2f);
    agents.SetDestination(id, {30, 0, 0});
    for (int i = 0; i < 240; ++i) agents.Update(kFrame);
    EXPECT_GT(agents.Position(id).x, 9.0f);
    EXPECT_FALSE(agents.HasArrived(id));
    EXPECT_FALSE(agents.IsPathPending(id)) << "an unreachable goal is not searched again every frame";
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Agents stepped on several workers, each with its own query object, end where one thread puts them,
// to the bit, and ask for the same paths in the same order: through a change of the surface under them
// too (brought up to it, and their paths' corners found, on the workers).
TEST(NavAgentsThreads, SameMovesForAnyNumberOfWorkers) {
    NavGeometry geometry = navtest::Ground(60.0f);
    geometry.AddBox(navtest::Standing({0, 1.5f, 0}), {4, 1.5f, 2});
    geometry.AddBox(navtest::Standing({12, 1.5f, -8}, 30.0f), {2, 1.5f, 5});
    auto run = [&](int threads) {
        World world;
        JobSystem& jobs = world.GetSystem<JobSystem>();
        jobs.SetThreadCount(threads);
        NavGeometry changing = geometry;
        NavSurface surface;
        surface.Build(changing);
        NavAgents agents(surface);
        std::vector<NavAgentId> ids;
        for (int i = 0; i < 1500; ++i) {
            const float a = static_cast<float>(i) * 0.37f;
            ids.push_back(
                agents.Add({25.0f * std::cos(a), 0.0f, 25.0f * std::sin(a)}, 1.0f + (i % 7) * 0.3f, 0.2f));
            agents.SetDestination(ids.back(),
                                  {-25.0f * std::cos(a * 1.3f), 0.0f, 20.0f * std::sin(a * 0.7f)});
        }
        std::vector<glm::vec3> trace;
        for (int frame = 0; frame < 240; ++frame) {
            if (frame == 100) {
                // A new body across the middle of the crowd: stale polygons and paths to re-plan.
                changing.AddBox(navtest::Standing({-6, 1.5f, 4}, 15.0f), {6, 1.5f, 1.5f});
                EXPECT_GT(surface.Rebuild(changing), 0);
            }
            agents.Update(kFrame, &jobs);
            if (frame % 40 == 0 || frame == 101) {
                for (const NavAgentId id : ids) trace.push_back(agents.Position(id));
                for (const glm::vec3& c : agents.PathCorners(ids[frame % ids.size()])) trace.push_back(c);
            }
        }
        return trace;
    };
    const std::vector<glm::vec3> one = run(1);
    for (const int threads : {2, 4}) {
        const std::vector<glm::vec3> many = run(threads);
        ASSERT_EQ(many.size(), one.size());
        for (std::size_t i = 0; i < one.size(); ++i) {
            ASSERT_EQ(many[i], one[i]) << threads << " threads, sample " << i;
        }
    }
    EXPECT_NE(one.front(), one.back()) << "the agents walked";
}

}  // namespace
}  // namespace platform
