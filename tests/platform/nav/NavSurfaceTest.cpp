/*
 * Checks a navigation surface end to end: tests describe ground and obstacle volumes in a
 * NavGeometry, build a NavSurface from it and compare nearest-point, path, raycast and slide
 * queries with the known footprints. The rebuild tests start from a shared 64 m ground, edit the
 * geometry and pass the whole edited description to Rebuild, which works out the affected tiles
 * itself. LastChangedTiles, LastChangeWasFull and Version then describe that change. Expected
 * positions leave room for the agent radius, because walkable ground ends short of an outer edge
 * or an obstacle.
 */
#include "platform/nav/NavSurface.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "NavTestScenes.h"

namespace platform {
namespace {

using navtest::Ground;
using navtest::InsideFootprint;
using navtest::PathCrossesFootprint;
using navtest::Standing;

TEST(NavSurface, EmptyGeometryGivesAnEmptySurfaceThatAnswersNothing) {
    NavSurface surface;
    surface.Build(NavGeometry{});
    EXPECT_TRUE(surface.IsEmpty());
    EXPECT_FALSE(surface.FindNearest({0, 0, 0}).has_value());
    // Starts with a stale point, so the empty vector below proves that FindPath clears its output
    // even when it finds no path.
    std::vector<glm::vec3> corners{{1, 2, 3}};
    EXPECT_EQ(surface.FindPath({0, 0, 0}, {5, 0, 0}, corners), NavPathStatus::None);
    EXPECT_TRUE(corners.empty());
}

TEST(NavSurface, OpenGroundGivesAStraightPathBetweenTheSnappedEnds) {
    NavSurface surface;
    surface.Build(Ground(40.0f));
    ASSERT_FALSE(surface.IsEmpty());
    std::vector<glm::vec3> corners;
    ASSERT_EQ(surface.FindPath({-10, 0, -5}, {12, 0, 7}, corners), NavPathStatus::Complete);
    // Two corners are just the start and the end, so the path has no bend.
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_NEAR(corners.front().x, -10.0f, 1e-3f);
    EXPECT_NEAR(corners.front().z, -5.0f, 1e-3f);
    EXPECT_NEAR(corners.back().x, 12.0f, 1e-3f);
    EXPECT_NEAR(corners.back().z, 7.0f, 1e-3f);
    EXPECT_NEAR(corners.back().y, 0.0f, 0.15f);
}

struct ObstacleCase {
    std::string Name;
    NavObstacleVolume Obstacle;
};

class NavSurfaceObstacle : public ::testing::TestWithParam<ObstacleCase> {};

// The query runs almost along z = 0 and each obstacle is centred on the origin, so a complete path
// has to bend around it.
TEST_P(NavSurfaceObstacle, PathsGoAroundTheFootprintAndKeepTheAgentRadius) {
    NavGeometry geometry = Ground(40.0f);
    const NavObstacleVolume& obstacle = GetParam().Obstacle;
    geometry.Obstacles.push_back(obstacle);
    NavSurface surface;
    surface.Build(geometry);

    std::vector<glm::vec3> corners;
    ASSERT_EQ(surface.FindPath({-12, 0, 0.3f}, {12, 0, -0.2f}, corners), NavPathStatus::Complete);
    EXPECT_GT(corners.size(), 2u) << "a path through the obstacle would be straight";
    EXPECT_FALSE(PathCrossesFootprint(obstacle, corners));
    // Corners hug the outline at about the agent radius, never closer than the voxel rounding allows.
    const float radius = surface.Settings().AgentRadius;
    // Growing the half extents by the radius less one cell lets a corner sit up to one cell closer
    // than the full radius. Only x and z grow, as the footprint is horizontal.
    NavObstacleVolume inflated = obstacle;
    inflated.HalfExtents +=
        glm::vec3{radius - surface.Settings().CellSize, 0.0f, radius - surface.Settings().CellSize};
    // The first and last corners are the ends of the query, not bends around the obstacle, so they
    // are skipped. Comparing i + 1 with the size avoids the unsigned wraparound that size() - 1
    // would give on an empty vector.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        EXPECT_FALSE(InsideFootprint(inflated, corners[i])) << "corner " << i;
    }
}

// The name becomes part of the test name, so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shapes, NavSurfaceObstacle,
    ::testing::Values(ObstacleCase{"Box", {NavObstacleShape::Box, Standing({0, 1.5f, 0}), {3, 1.5f, 4}}},
                      ObstacleCase{"TurnedBox",
                                   {NavObstacleShape::Box, Standing({0, 1.5f, 0}, 35.0f), {3, 1.5f, 4}}},
                      ObstacleCase{"Cylinder", {NavObstacleShape::Cylinder, Standing({0, 2, 0}), {4, 2, 4}}}),
    [](const auto& info) { return info.param.Name; });

TEST(NavSurface, ObstacleHighAboveTheGroundLeavesTheGroundBelowWalkable) {
    NavGeometry geometry = Ground(40.0f);
    // A sign over the path, higher than an agent, and a beam at head height.
    geometry.AddBox(Standing({-4, 3.0f, 0}), {1, 0.2f, 6});
    // Centre 1.2 and half height 0.2 put the beam at 1.0 to 1.4 m, while the sign's underside is
    // at 2.8 m.
    geometry.AddBox(Standing({4, 1.2f, 0}), {1, 0.2f, 6});
    NavSurface surface;
    surface.Build(geometry);
    // The search reaches only 0.1 m sideways, so it cannot snap to open ground beside the 2 m wide
    // sign or beam and hide a missing polygon.
    EXPECT_TRUE(surface.FindNearest({-4, 0, 0}, {0.1f, 1.0f, 0.1f}).has_value());
    EXPECT_FALSE(surface.FindNearest({4, 0, 0}, {0.1f, 1.0f, 0.1f}).has_value());
}

TEST(NavSurface, NearestPointSnapsOutOfObstaclesAndOntoTheGround) {
    NavGeometry geometry = Ground(20.0f);
    geometry.AddBox(Standing({0, 1, 0}), {2, 1, 2});
    NavSurface surface;
    surface.Build(geometry);

    const auto insideBox = surface.FindNearest({0.5f, 0, 0}, {5, 2, 5});
    ASSERT_TRUE(insideBox.has_value());
    EXPECT_FALSE(InsideFootprint(geometry.Obstacles[0], insideBox->Position));
    // From x = 0.5 the face at x = 2 is 1.5 m away and the other faces at least 2 m, so the
    // nearest ground is on the +x side.
    EXPECT_GT(insideBox->Position.x, 2.0f);

    // The 20 m ground ends at x = 10, so this query starts 1.5 m outside it and should move in x
    // while keeping its z.
    const auto beyondEdge = surface.FindNearest({11.5f, 0, 3}, {5, 2, 5});
    ASSERT_TRUE(beyondEdge.has_value());
    EXPECT_LT(beyondEdge->Position.x, 10.0f);
    EXPECT_NEAR(beyondEdge->Position.z, 3.0f, 0.3f);

    EXPECT_FALSE(surface.FindNearest({0, 30, 0}, {1, 1, 1}).has_value());
}

TEST(NavSurface, RaycastStopsAtTheObstacleEdgeAndPassesBesideIt) {
    NavGeometry geometry = Ground(30.0f);
    geometry.AddBox(Standing({0, 1, 0}), {2, 1, 2});
    NavSurface surface;
    surface.Build(geometry);

    const NavRaycastHit blocked = surface.Raycast({-8, 0, 0}, {8, 0, 0});
    EXPECT_TRUE(blocked.Hit);
    EXPECT_LT(blocked.Point.x, -2.0f);
    EXPECT_GT(blocked.Point.x, -3.0f);
    // The fraction is the share of the 16 m ray covered before the hit: stopping at x = -2.5 would
    // give 5.5 / 16, about 0.34.
    EXPECT_NEAR(blocked.Fraction, (blocked.Point.x + 8.0f) / 16.0f, 1e-3f);
    EXPECT_LT(blocked.Normal.x, -0.9f);

    const NavRaycastHit clear = surface.Raycast({-8, 0, 5}, {8, 0, 5});
    EXPECT_FALSE(clear.Hit);
    EXPECT_FLOAT_EQ(clear.Fraction, 1.0f);
    EXPECT_NEAR(clear.Point.x, 8.0f, 1e-3f);
}

TEST(NavSurface, MoveAlongSurfaceSlidesAlongAnObstacleInsteadOfEnteringIt) {
    NavGeometry geometry = Ground(30.0f);
    geometry.AddBox(Standing({0, 1, 0}), {2, 1, 2});
    NavSurface surface;
    surface.Build(geometry);
    // The target lies inside the box, so only the sideways part of the move, from z = 0.5 towards
    // 1.0, can be carried out.
    const glm::vec3 end = surface.MoveAlongSurface({-2.6f, 0, 0.5f}, {-1.0f, 0, 1.0f});
    EXPECT_FALSE(InsideFootprint(geometry.Obstacles[0], end));
    EXPECT_GT(end.z, 0.6f) << "slides sideways along the edge";
}

// A 64 m ground is a 4 x 4 grid of 16 m tiles starting at (-32, -32).
class NavSurfaceRebuild : public ::testing::Test {
protected:
    // Runs anew for each test on a fresh fixture, so edits to geometry or surface do not leak
    // between tests.
    void SetUp() override {
        geometry = Ground(64.0f);
        surface.Build(geometry);
    }
    NavGeometry geometry;
    NavSurface surface;
};

TEST_F(NavSurfaceRebuild, AddingAnObstacleRebuildsOnlyTheTilesItTouches) {
    ASSERT_EQ(surface.TileCount(), 16);
    const auto farAway = surface.FindNearest({28, 0, 28});
    ASSERT_TRUE(farAway.has_value());
    std::vector<glm::vec3> corners;
    ASSERT_EQ(surface.FindPath({-14, 0, -24}, {-2, 0, -24}, corners), NavPathStatus::Complete);
    ASSERT_EQ(corners.size(), 2u);
    const std::uint64_t version = surface.Version();

    // Well inside tile (1, 0), which spans x -16..0 and z -32..-16.
    geometry.AddBox(Standing({-8, 1, -24}), {2, 1, 3});
    EXPECT_EQ(surface.Rebuild(geometry), 1);
    ASSERT_EQ(surface.LastChangedTiles().size(), 1u);
    EXPECT_EQ(surface.LastChangedTiles()[0], (NavTileCoord{1, 0}));
    // Tile indices count 16 m steps from -32: x gives (-8 + 32) / 16 = 1.5, so 1, and z gives (-24
    // + 32) / 16 = 0.5, so 0.
    EXPECT_EQ(surface.TileAt({-8, 0, -24}), (NavTileCoord{1, 0}));
    EXPECT_FALSE(surface.LastChangeWasFull());
    EXPECT_GT(surface.Version(), version);

    // Polygons of untouched tiles keep their references; the path now bends around the box.
    const auto farAfter = surface.FindNearest({28, 0, 28});
    ASSERT_TRUE(farAfter.has_value());
    EXPECT_EQ(farAfter->Poly, farAway->Poly);
    ASSERT_EQ(surface.FindPath({-14, 0, -24}, {-2, 0, -24}, corners), NavPathStatus::Complete);
    EXPECT_GT(corners.size(), 2u);
    EXPECT_FALSE(PathCrossesFootprint(geometry.Obstacles[0], corners));
}

TEST_F(NavSurfaceRebuild, ObstacleOnATileCornerRebuildsTheFourTilesAroundIt) {
    geometry.AddCylinder(Standing({0, 1, 0}), 1.0f, 1.0f);
    EXPECT_EQ(surface.Rebuild(geometry), 4);
    std::vector<NavTileCoord> changed(surface.LastChangedTiles().begin(), surface.LastChangedTiles().end());
    for (const NavTileCoord expected :
         {NavTileCoord{1, 1}, NavTileCoord{1, 2}, NavTileCoord{2, 1}, NavTileCoord{2, 2}}) {
        // Looks up each expected tile instead of comparing lists, so the test does not depend on
        // the order in which tiles are reported.
        EXPECT_NE(std::find(changed.begin(), changed.end(), expected), changed.end())
            << expected.X << "," << expected.Y;
    }
}

TEST_F(NavSurfaceRebuild, UnchangedGeometryRebuildsNothingAndItemOrderDoesNotMatter) {
    geometry.AddBox(Standing({-8, 1, -24}), {2, 1, 3});
    geometry.AddBox(Standing({8, 1, 8}), {2, 1, 2});
    surface.Rebuild(geometry);
    const std::uint64_t version = surface.Version();

    // Same obstacles in another order: a rebuild that changes no tile returns 0 and must leave the
    // version alone.
    std::reverse(geometry.Obstacles.begin(), geometry.Obstacles.end());
    EXPECT_EQ(surface.Rebuild(geometry), 0);
    EXPECT_EQ(surface.Version(), version);
}

TEST_F(NavSurfaceRebuild, RemovingAnObstacleRestoresTheStraightPath) {
    geometry.AddBox(Standing({-8, 1, -24}), {2, 1, 3});
    surface.Rebuild(geometry);
    geometry.Obstacles.clear();
    EXPECT_EQ(surface.Rebuild(geometry), 1);
    std::vector<glm::vec3> corners;
    ASSERT_EQ(surface.FindPath({-14, 0, -24}, {-2, 0, -24}, corners), NavPathStatus::Complete);
    EXPECT_EQ(corners.size(), 2u);
}

TEST_F(NavSurfaceRebuild, ShrinkingTheGroundDropsTilesItNoLongerReaches) {
    NavGeometry smaller;
    smaller.AddGroundRectangle({-16, 0, -16}, {32, 32});  // tiles (0..1, 0..1) only
    // The four kept tiles have new ground triangles, the other twelve are dropped.
    EXPECT_EQ(surface.Rebuild(smaller), 16);
    EXPECT_EQ(surface.TileCount(), 4);
    EXPECT_FALSE(surface.FindNearest({20, 0, 20}, {1, 1, 1}).has_value());
    EXPECT_TRUE(surface.FindNearest({-20, 0, -20}, {1, 1, 1}).has_value());
}

TEST_F(NavSurfaceRebuild, GroundOutgrowingTheTileCapacityFallsBackToAFullBuild) {
    NavGeometry bigger = Ground(112.0f);  // 49 tiles, beyond the 32 a 16-tile surface holds
    surface.Rebuild(bigger);
    EXPECT_TRUE(surface.LastChangeWasFull());
    // 112 m / 16 m gives 7 tiles a side.
    EXPECT_EQ(surface.TileCount(), 7 * 7);
    EXPECT_TRUE(surface.FindNearest({55, 0, -55}, {1, 1, 1}).has_value());
}

TEST(NavSurface, PathToAnIslandIsPartialAndEndsAtTheNearestReachablePoint) {
    NavGeometry geometry = Ground(20.0f);
    geometry.AddGroundRectangle({30, 0, 0}, {10, 10});  // a separate patch 5 m beyond the edge
    NavSurface surface;
    surface.Build(geometry);
    std::vector<glm::vec3> corners;
    // The patch covers x = 25 to 35 and the main ground ends at x = 10, so nothing joins them. The
    // path stops between 9 and 10, set back from the edge by the agent radius.
    ASSERT_EQ(surface.FindPath({0, 0, 0}, {30, 0, 0}, corners), NavPathStatus::Partial);
    EXPECT_LT(corners.back().x, 10.0f);
    EXPECT_GT(corners.back().x, 9.0f);
}

}  // namespace
}  // namespace platform
