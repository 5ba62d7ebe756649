// A whole frame of a crowd of 5,000 guests walking, queueing and being held in the fixture park touches
// the heap not at all once the park has settled: the held guests' feedback (their sad emoji) included.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "GuestFixture.h"
#include "platform/services/Random.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// The replacements pair malloc with free themselves, which is what GCC's check cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// The no-throw forms too (std::stable_sort takes its buffer through them): left to the library's
// own, they would hand out memory that the replaced delete above frees with free().
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

using namespace game;
using namespace game::testing;

namespace {
constexpr int CrowdSize = 5000;
}  // namespace

// Rides long enough that no seat frees up while counting (a ride's start and end are events of their
// own), so the frames hold what a busy park does every frame: walking, rays, holds starting and ending
// as lines close up, sad emoji coming due, figures posed, trails, arrivals.
TEST_F(GuestFixture, AFrameOfFiveThousandWalkingAndHeldGuestsAllocatesNothing) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "5,000 guests for 720 frames are too slow under the sanitizers; the default build counts";
#endif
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
