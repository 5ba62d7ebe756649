// Walking thousands of guests must not touch the heap once the park has settled: an allocation per
// agent per frame is the kind of cost that only shows as stutter on a slow phone.

#include <gtest/gtest.h>

#include "../../support/CountingAllocator.h"
#include "NavTestScenes.h"
#include "platform/nav/NavAgents.h"

namespace platform {
namespace {

TEST(NavAgentsSteadyState, FramesOfWalkingAndRetargetingAllocateNothing) {
    NavGeometry geometry = navtest::Ground(60.0f);
    geometry.AddBox(navtest::Standing({0, 1.5f, 0}), {4, 1.5f, 3});
    geometry.AddCylinder(navtest::Standing({-15, 2, 10}), 3.0f, 2.0f);
    NavSurface surface;
    surface.Build(geometry);
    NavAgents agents(surface);

    const std::vector<glm::vec3> entrances{{-20, 0, -20}, {20, 0, 20}, {20, 0, -20}, {-20, 0, 20}, {0, 0, 8}};
    std::vector<NavAgentId> ids;
    std::vector<std::size_t> next;
    for (int i = 0; i < 300; ++i) {
        ids.push_back(
            agents.Add(entrances[i % entrances.size()] + glm::vec3(0.1f * (i % 10), 0, 0), 6.0f, 0.5f));
        next.push_back((i + 1) % entrances.size());
        agents.SetDestination(ids.back(), entrances[next.back()]);
    }
    long arrivals = 0;
    auto frame = [&](int i) {
        agents.Update(1.0f / 30.0f);
        for (std::size_t a = 0; a < ids.size(); ++a) {
            if (agents.HasArrived(ids[a])) {
                ++arrivals;
                next[a] = (next[a] + 1) % entrances.size();
                agents.SetDestination(ids[a], entrances[next[a]]);
            }
            // Queueing: some guests stand still for a while, then walk on.
            agents.SetSpeed(ids[a], (i / 20 + static_cast<int>(a)) % 4 == 0 ? 0.0f : 6.0f);
        }
    };
    for (int i = 0; i < 600; ++i) frame(i);

    arrivals = 0;
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 600; ++i) frame(i);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_GT(arrivals, 0) << "the frames measured must include arrivals and new destinations";
}

}  // namespace
}  // namespace platform
