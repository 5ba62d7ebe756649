// A whole frame of a crowd of 5,000 guests walking, queueing and being held in the fixture park touches
// the heap not at all once the park has settled: the held guests' feedback (their sad emoji) included.
#include <gtest/gtest.h>

#include "../../support/CountingAllocator.h"
#include "GuestFixture.h"
#include "platform/jobs/JobSystem.h"
#include "platform/services/Random.h"

using namespace game;
using namespace game::testing;

namespace {
constexpr int CrowdSize = 5000;

/// The same frames with the crowd's pure work (the queue look-ahead, navigation moves, figures) on one
/// thread and shared by several.
struct Allocation : GuestFixture, ::testing::WithParamInterface<int> {};
}  // namespace

// Rides long enough that no seat frees up while counting (a ride's start and end are events of their
// own), so the frames hold what a busy park does every frame: walking, rays, holds starting and ending
// as lines close up, sad emoji coming due, figures posed, trails, arrivals.
TEST_P(Allocation, AFrameOfFiveThousandWalkingAndHeldGuestsAllocatesNothing) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "5,000 guests for 720 frames are too slow under the sanitizers; the default build counts";
#endif
    world.GetSystem<platform::JobSystem>().SetThreadCount(GetParam());
    design.waitTime = 1000.0f;
    SaveIndices(2, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    platform::Random& random = world.GetSystem<platform::Random>();
    const auto bus = Park()->_bus;
    Park()->_bus.Reset();  // they walk straight off, not one by one off the bus
    for (int i = 0; i < CrowdSize; ++i) {
        Guest* g = Spawner()->CreateGuestBus(1, 0, true);
        g->GetTransform().SetPosition({random.Range(-20.0f, 68.0f), 0.0f, random.Range(-26.0f, 4.0f)});
        g->SetCurrentIndex(random.Range(0, 3));
        g->Activate();
    }
    Park()->_bus = bus;
    Frames(600);  // paths planned, seats taken, lines formed, a crowded cell's overflow has its room

    int held = 0;
    gAllocations = 0;
    gCounting = true;
    for (int f = 0; f < 120; ++f) world.Step(kFrame);
    gCounting = false;
    for (const auto& g : Spawner()->GuestsList()) held += g->IsActive() && !Walking(g.Get());
    EXPECT_EQ(gAllocations.load(), 0) << "over 120 frames";
    EXPECT_GT(held, 1000) << "the crowd is held in lines, so their feedback runs";
}
INSTANTIATE_TEST_SUITE_P(Threads, Allocation, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Threads";
                         });
