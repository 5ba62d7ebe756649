#include "platform/nav/NavSurfaceBuild.h"

#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "NavTestScenes.h"
#include "platform/nav/NavSurface.h"

namespace platform {
namespace {

using navtest::Ground;
using navtest::Standing;

/// A 64 m ground (a 4 x 4 grid of 16 m tiles from (-32, -32)) with one box in tile (1, 0).
NavGeometry Before() {
    NavGeometry g = Ground(64.0f);
    g.AddBox(Standing({-8, 1, -24}), {2, 1, 3});
    return g;
}

struct ChangeCase {
    std::string Name;
    NavGeometry After;
    bool Full;
};

std::vector<ChangeCase> Changes() {
    std::vector<ChangeCase> cases;
    {
        NavGeometry g = Before();
        g.AddCylinder(Standing({0, 1, 0}), 1.0f, 1.0f);  // on the corner of four tiles
        cases.push_back({"ObstacleAdded", g, false});
    }
    {
        NavGeometry g = Ground(64.0f);
        cases.push_back({"ObstacleRemoved", g, false});
    }
    {
        NavGeometry g = Ground(64.0f);
        g.AddBox(Standing({9, 1, 9}, 30.0f), {2, 1, 3});
        cases.push_back({"ObstacleMoved", g, false});
    }
    {
        NavGeometry g;
        g.AddGroundRectangle({-16, 0, -16}, {32, 32});
        g.Obstacles = Before().Obstacles;
        cases.push_back({"GroundShrunk", g, false});
    }
    {
        NavGeometry g;
        g.AddGroundRectangle({0, 1, 0}, {64, 64});
        g.Obstacles = Before().Obstacles;
        cases.push_back({"GroundRaised", g, true});  // a new height range: every tile anew
    }
    {
        NavGeometry g = Ground(112.0f);
        cases.push_back({"GroundOutgrowsTheGrid", g, true});
    }
    cases.push_back({"NothingLeft", NavGeometry{}, true});
    return cases;
}

class NavSurfaceBuildChange : public ::testing::TestWithParam<ChangeCase> {};

// The change built on other threads and applied gives the surface a synchronous rebuild gives, with
// the same tiles reported, and the surface a build from scratch gives.
TEST_P(NavSurfaceBuildChange, BuiltOnOtherThreadsAndAppliedEqualsABuildOnTheSpot) {
    const ChangeCase& c = GetParam();
    NavSurface swapped;
    swapped.Build(Before());
    NavSurface rebuilt;
    rebuilt.Build(Before());
    NavSurface fresh;
    fresh.Build(c.After);

    const std::vector<NavSurface::TileContents> before = swapped.Contents();
    const std::uint64_t version = swapped.Version();
    std::unique_ptr<NavSurfaceBuild> build = swapped.PlanRebuild(c.After);
    // Each tile on a thread of its own, the whole build on another.
    const NavSurfaceBuild::TileLoop spread = [](int count, const std::function<void(int)>& body) {
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) threads.emplace_back(body, i);
        for (std::thread& t : threads) t.join();
    };
    std::thread worker([&] { build->Run(spread); });
    worker.join();
    EXPECT_EQ(swapped.Contents(), before) << "the surface is untouched until the build is applied";
    EXPECT_EQ(swapped.Version(), version);

    const int rebuiltTiles = rebuilt.Rebuild(c.After);
    EXPECT_EQ(swapped.Apply(*build), rebuiltTiles);
    EXPECT_EQ(swapped.Version(), version + 1);
    EXPECT_EQ(swapped.LastChangeWasFull(), c.Full);
    EXPECT_EQ(rebuilt.LastChangeWasFull(), c.Full);
    EXPECT_EQ(
        std::vector<NavTileCoord>(swapped.LastChangedTiles().begin(), swapped.LastChangedTiles().end()),
        std::vector<NavTileCoord>(rebuilt.LastChangedTiles().begin(), rebuilt.LastChangedTiles().end()));
    EXPECT_EQ(swapped.TileCount(), fresh.TileCount());
    EXPECT_EQ(swapped.PolyCount(), fresh.PolyCount());
    EXPECT_EQ(swapped.Contents(), fresh.Contents());
    EXPECT_EQ(rebuilt.Contents(), fresh.Contents());
}

INSTANTIATE_TEST_SUITE_P(NavSurfaceBuild, NavSurfaceBuildChange, ::testing::ValuesIn(Changes()),
                         [](const auto& info) { return info.param.Name; });

TEST(NavSurfaceBuild, IsRefusedWhenNotRunOrWhenTheSurfaceChangedSinceItWasPlanned) {
    NavSurface surface;
    surface.Build(Before());
    NavGeometry added = Before();
    added.AddBox(Standing({8, 1, 8}), {2, 1, 2});

    std::unique_ptr<NavSurfaceBuild> notRun = surface.PlanRebuild(added);
    EXPECT_EQ(surface.Apply(*notRun), -1);

    std::unique_ptr<NavSurfaceBuild> stale = surface.PlanRebuild(added);
    ASSERT_EQ(surface.Rebuild(Ground(64.0f)), 1);  // the box of tile (1, 0) goes meanwhile
    stale->Run();
    const std::uint64_t version = surface.Version();
    EXPECT_EQ(surface.Apply(*stale), -1);
    EXPECT_EQ(surface.Version(), version);
    NavSurface fresh;
    fresh.Build(Ground(64.0f));
    EXPECT_EQ(surface.Contents(), fresh.Contents()) << "a stale build must not bring the old box back";
    // Dropping the stale and the unrun build frees their tiles (the sanitizer build checks for leaks).
}

}  // namespace
}  // namespace platform
