// Navigation costs on a park of the size the game builds: the full surface build at start-up, the
// rebuild after one attraction opens (at once, and in the steps the game takes), and one frame of
// thousands of walking agents.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavAgents.h"
#include "platform/nav/NavBuildThread.h"
#include "platform/nav/NavGround.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavSurfaceBuild.h"
#include "platform/nav/NavWorld.h"

namespace {

using namespace platform;

constexpr float kParkSize = 200.0f;  // [Units: m]
constexpr int kAttractionsPerSide = 5;

glm::mat4 At(const glm::vec3& position, float yawDegrees) {
    return glm::rotate(glm::translate(glm::mat4{1.0f}, position), glm::radians(yawDegrees),
                       glm::vec3{0, 1, 0});
}

/// A 200 m square park with a 5 x 5 grid of attractions (boxes and cylinders 10 to 16 m across, some
/// turned) and fences. `open` attractions are solid; the rest are not built yet.
struct Park {
    NavGeometry Geometry;
    std::vector<glm::vec3> Entrances;

    explicit Park(int open) {
        Geometry.AddGroundRectangle({0, 0, 0}, {kParkSize, kParkSize});
        const float spacing = kParkSize / kAttractionsPerSide;
        for (int i = 0; i < kAttractionsPerSide * kAttractionsPerSide; ++i) {
            const int row = i / kAttractionsPerSide;
            const int col = i % kAttractionsPerSide;
            const glm::vec3 centre{-kParkSize / 2 + spacing * (col + 0.5f), 0.0f,
                                   -kParkSize / 2 + spacing * (row + 0.5f)};
            const float size = 10.0f + static_cast<float>((i * 7) % 7);
            Entrances.push_back(centre + glm::vec3{0, 0, size * 0.5f + 2.0f});
            if (i >= open) {
                continue;
            }
            if (i % 3 == 0) {
                Geometry.AddCylinder(At(centre + glm::vec3{0, 4, 0}, 0.0f), size * 0.5f, 4.0f);
            } else {
                Geometry.AddBox(At(centre + glm::vec3{0, 3, 0}, static_cast<float>((i * 23) % 45)),
                                {size * 0.5f, 3.0f, size * 0.4f});
            }
            // A queue fence beside the entrance.
            Geometry.AddBox(At(centre + glm::vec3{size * 0.3f, 0.5f, size * 0.5f + 2.0f}, 0.0f),
                            {0.1f, 0.5f, 2.0f});
        }
    }
};

void BM_BuildWholePark(benchmark::State& state) {
    const Park park(kAttractionsPerSide * kAttractionsPerSide);
    for (auto _ : state) {
        NavSurface surface;
        surface.Build(park.Geometry);
        benchmark::DoNotOptimize(surface.TileCount());
        state.counters["tiles"] = surface.TileCount();
        state.counters["polys"] = surface.PolyCount();
    }
}
BENCHMARK(BM_BuildWholePark)->Unit(benchmark::kMillisecond);

/// Opening one attraction in a park whose others are open: only the tiles under it are rebuilt.
void BM_RebuildAfterOpeningAnAttraction(benchmark::State& state) {
    const int last = kAttractionsPerSide * kAttractionsPerSide - 1;
    const int which = static_cast<int>(state.range(0));
    Park before(0);
    Park after(0);
    {
        // Every attraction open except `which`, then `which` as well.
        Park all(last + 1);
        before.Geometry = all.Geometry;
        after.Geometry = all.Geometry;
        before.Geometry.Obstacles.erase(before.Geometry.Obstacles.begin() + which * 2,
                                        before.Geometry.Obstacles.begin() + which * 2 + 2);
    }
    NavSurface surface;
    surface.Build(before.Geometry);
    int tiles = 0;
    bool open = false;
    for (auto _ : state) {
        tiles = surface.Rebuild(open ? before.Geometry : after.Geometry);
        open = !open;
    }
    state.counters["tiles"] = tiles;
    // Time of one rebuilt tile (shown in seconds with a unit prefix).
    state.counters["per_tile"] =
        benchmark::Counter(static_cast<double>(tiles),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// 6: a box inside one row of tiles; 12: the centre attraction; 0: a cylinder at the park's corner.
BENCHMARK(BM_RebuildAfterOpeningAnAttraction)->Arg(0)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

/// The same change in the three steps the game takes: planned on the game thread, built on the build
/// thread with its tiles shared among range(1) threads, applied on the game thread. The time shown is
/// the build's, from hand-over to done; plan_ms and apply_ms are what the game thread pays.
void BM_SurfaceChangeInSteps(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const int last = kAttractionsPerSide * kAttractionsPerSide - 1;
    Park all(last + 1);
    NavGeometry without = all.Geometry;
    without.Obstacles.erase(without.Obstacles.begin() + which * 2, without.Obstacles.begin() + which * 2 + 2);
    NavSurface surface;
    surface.Build(without);
    NavBuildThread builder(static_cast<int>(state.range(1)));
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double plan = 0.0;
    double apply = 0.0;
    int tiles = 0;
    bool open = false;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::unique_ptr<NavSurfaceBuild> build = surface.PlanRebuild(open ? without : all.Geometry);
        const auto t1 = Clock::now();
        builder.Start(*build);
        builder.Wait();
        const auto t2 = Clock::now();
        tiles = surface.Apply(*build);
        const auto t3 = Clock::now();
        open = !open;
        plan += ms(t0, t1);
        apply += ms(t2, t3);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plan_ms"] = plan / n;
    state.counters["apply_ms"] = apply / n;
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_SurfaceChangeInSteps)
    ->ArgNames({"attraction", "threads"})
    ->Args({12, 1})
    ->Args({12, 2})
    ->Args({12, 4})
    ->Args({0, 1})
    ->Args({0, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// One frame of `range(0)` agents walking between attraction entrances, each heading on to another
/// entrance when it arrives (so paths are planned all the time, as guests do).
void BM_AgentsUpdate(benchmark::State& state) {
    const Park park(kAttractionsPerSide * kAttractionsPerSide);
    NavSurface surface;
    surface.Build(park.Geometry);
    NavAgents agents(surface);
    const int count = static_cast<int>(state.range(0));
    std::vector<NavAgentId> ids;
    std::vector<int> next;
    const int entrances = static_cast<int>(park.Entrances.size());
    for (int i = 0; i < count; ++i) {
        const glm::vec3 start =
            park.Entrances[static_cast<std::size_t>(i % entrances)] +
            glm::vec3{static_cast<float>(i % 7) * 0.4f - 1.2f, 0, static_cast<float>(i % 5) * 0.4f};
        ids.push_back(agents.Add(start, 1.5f + 0.2f * static_cast<float>(i % 5), 0.5f));
        next.push_back((i * 7 + 3) % entrances);
        agents.SetDestination(ids.back(), park.Entrances[static_cast<std::size_t>(next.back())]);
    }
    constexpr float kFrame = 1.0f / 60.0f;
    // Let the start-up burst of path requests drain, so the loop measures steady walking.
    for (int i = 0; i < 600; ++i) agents.Update(kFrame);

    long searches = 0;
    long shared = 0;
    for (auto _ : state) {
        agents.Update(kFrame);
        searches += agents.LastFrameStats().PathSearches;
        shared += agents.LastFrameStats().SharedPaths;
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            if (agents.HasArrived(ids[static_cast<std::size_t>(i)])) {
                next[static_cast<std::size_t>(i)] =
                    (next[static_cast<std::size_t>(i)] + 1 + i % 3) % entrances;
                agents.SetDestination(
                    ids[static_cast<std::size_t>(i)],
                    park.Entrances[static_cast<std::size_t>(next[static_cast<std::size_t>(i)])]);
            }
        }
        state.ResumeTiming();
    }
    state.counters["searches_per_frame"] =
        static_cast<double>(searches) / static_cast<double>(state.iterations());
    state.counters["shared_per_frame"] =
        static_cast<double>(shared) / static_cast<double>(state.iterations());
    state.counters["moving"] = agents.LastFrameStats().MovedAgents;
}
BENCHMARK(BM_AgentsUpdate)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

/// The first agent frame after an attraction opens under 5,000 walkers: stale polygons are found
/// again and paths crossing the rebuilt tiles are re-planned within the search budget. With range(0) = 1
/// the agents are first snapped to the changed surface as the end of a swap's frame does (snap_ms, not in
/// the frame's time), and the frame takes what that found.
void BM_AgentsFrameAfterRebuild(benchmark::State& state) {
    const bool snapAhead = state.range(0) != 0;
    double snapMs = 0.0;
    const int count = 5000;
    const int which = 12;  // the centre attraction, which most walks pass
    Park all(kAttractionsPerSide * kAttractionsPerSide);
    NavGeometry without = all.Geometry;
    without.Obstacles.erase(without.Obstacles.begin() + which * 2, without.Obstacles.begin() + which * 2 + 2);
    NavSurface surface;
    surface.Build(without);
    NavAgents agents(surface);
    const int entrances = static_cast<int>(all.Entrances.size());
    for (int i = 0; i < count; ++i) {
        const NavAgentId id = agents.Add(all.Entrances[static_cast<std::size_t>(i % entrances)] +
                                             glm::vec3{static_cast<float>(i % 7) * 0.4f - 1.2f, 0, 0},
                                         1.5f, 0.5f);
        agents.SetDestination(id, all.Entrances[static_cast<std::size_t>((i * 7 + 3) % entrances)]);
    }
    for (int i = 0; i < 300; ++i) agents.Update(1.0f / 60.0f);
    bool open = false;
    long searches = 0;
    long waiting = 0;
    for (auto _ : state) {
        state.PauseTiming();
        surface.Rebuild(open ? without : all.Geometry);
        open = !open;
        if (snapAhead) {
            const auto t0 = std::chrono::steady_clock::now();
            agents.SnapToChangedSurface();
            snapMs +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        state.ResumeTiming();
        agents.Update(1.0f / 60.0f);
        searches += agents.LastFrameStats().PathSearches;
        waiting += agents.LastFrameStats().WaitingRequests;
        state.PauseTiming();
        // Let the re-planning drain before the next rebuild.
        for (int i = 0; i < 120; ++i) agents.Update(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["searches"] = static_cast<double>(searches) / static_cast<double>(state.iterations());
    state.counters["left_waiting"] = static_cast<double>(waiting) / static_cast<double>(state.iterations());
    state.counters["snap_ms"] = snapMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgentsFrameAfterRebuild)
    ->ArgName("snapped_ahead")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

/// The same walk through the scene framework: the navigation step of World::Step with guest objects
/// whose transforms follow their agents (the cost the game pays per frame).
void BM_NavWorldStep(benchmark::State& state) {
    const Park park(kAttractionsPerSide * kAttractionsPerSide);
    World world;
    SceneObject& ground = world.CreateObject("Ground");
    ground.AddComponent<NavGround>().Size = {kParkSize, kParkSize};
    for (const NavObstacleVolume& volume : park.Geometry.Obstacles) {
        SceneObject& attraction = world.CreateObject("Attraction");
        NavObstacle& obstacle = attraction.AddComponent<NavObstacle>();
        // The park's volumes carry their own transforms; give each object that transform.
        attraction.GetTransform().SetPosition(glm::vec3{volume.WorldFromLocal[3]});
        attraction.GetTransform().SetRotation(glm::quat_cast(glm::mat3{volume.WorldFromLocal}));
        obstacle.Shape = volume.Shape;
        obstacle.Size = volume.HalfExtents * 2.0f;
        obstacle.Radius = volume.HalfExtents.x;
        obstacle.Height = volume.HalfExtents.y * 2.0f;
    }
    world.Step(1.0 / 60.0);
    const int count = static_cast<int>(state.range(0));
    const int entrances = static_cast<int>(park.Entrances.size());
    std::vector<NavAgent*> guests;
    std::vector<int> next;
    for (int i = 0; i < count; ++i) {
        SceneObject& guest = world.CreateObject("Guest");
        guest.GetTransform().SetPosition(park.Entrances[static_cast<std::size_t>(i % entrances)] +
                                         glm::vec3{static_cast<float>(i % 7) * 0.4f - 1.2f, 0, 0});
        NavAgent& agent = guest.AddComponent<NavAgent>();
        agent.SetSpeed(1.5f + 0.2f * static_cast<float>(i % 5));
        agent.SetStoppingDistance(0.5f);
        next.push_back((i * 7 + 3) % entrances);
        agent.SetDestination(park.Entrances[static_cast<std::size_t>(next.back())]);
        guests.push_back(&agent);
    }
    for (int i = 0; i < 600; ++i) world.Step(1.0 / 60.0);
    for (auto _ : state) {
        world.Step(1.0 / 60.0);
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            NavAgent& agent = *guests[static_cast<std::size_t>(i)];
            if (agent.HasArrived()) {
                next[static_cast<std::size_t>(i)] =
                    (next[static_cast<std::size_t>(i)] + 1 + i % 3) % entrances;
                agent.SetDestination(
                    park.Entrances[static_cast<std::size_t>(next[static_cast<std::size_t>(i)])]);
            }
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NavWorldStep)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
