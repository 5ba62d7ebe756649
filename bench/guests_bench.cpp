// What a crowd of guests costs: whole frames of the fixture park with thousands of guests walking to the
// attractions, queueing behind each other and riding (navigation, ray casts, animators and all), the
// heap allocations of those frames, and the spawner's whole-list operations at that size.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../tests/game/GameFixture.h"
#include "platform/services/Random.h"

// Every heap allocation of the process, so a frame's allocations can be counted. The replacements pair
// malloc with free themselves; GCC, seeing new's malloc reach free through inlining, warns otherwise.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using game::Guest;
using game::testing::kFrame;

/// The fixture park, three attractions of twelve seats all opened, outside a test run. `spacing` is the
/// distance between attractions; the ground is four spacings by 60 m.
struct CrowdPark : game::testing::GameFixture {
    void TestBody() override {}

    explicit CrowdPark(int guests, float spacing = 24.0f) {
        design.seats = {12, 12, 12};
        design.spacing = spacing;
        design.waitTime = 2.0f;
        Store().SetInt(game::keys::OpenAttractionIndex, 2);
        for (int a = 0; a < 3; ++a)
            for (int s = 1; s < 12; ++s) Store().SetInt(game::keys::CellCreated(s, design.indexBase + a), 1);
        Start();
        // Spread over the ground in front of the attractions, heading for any of them or for the exit.
        // They are made with the spawner (so its list is the crowd) but without the bus, which would let
        // them off one by one; once round the park they take the bus like everyone else.
        platform::Random& random = world.GetSystem<platform::Random>();
        const auto bus = Park()->_bus;
        Park()->_bus.Reset();
        for (int i = 0; i < guests; ++i) {
            const glm::vec3 at{random.Range(-20.0f, 2.0f * spacing + 20.0f), 0.0f,
                               random.Range(-26.0f, 4.0f)};
            Guest* g = Spawner()->CreateGuestBus(1 + random.Range(0, design.guestLevels), 0, true);
            g->GetTransform().SetPosition(at);
            g->SetCurrentIndex(random.Range(0, 4));
            g->Activate();
        }
        Park()->_bus = bus;
        Frames(180);  // paths planned, queues formed
    }

    int CountWalking() const {
        int n = 0;
        for (const auto& g : Spawner()->GuestsList()) {
            const auto* agent = g->GetComponent<platform::NavAgent>();
            n += g->IsActive() && agent->Enabled() && agent->Speed() > 0.0f && !agent->HasArrived();
        }
        return n;
    }
    int CountInLines() const {
        int n = 0;
        for (const auto& a : Park()->AttractionsList()) n += static_cast<int>(a->WaitList().size());
        return n;
    }
    int CountActive() const {
        int n = 0;
        for (const auto& g : Spawner()->GuestsList()) n += g->IsActive();
        return n;
    }
};

// range(0) guests on a ground of range(1) m by 60 m: 96 m is the fixture park (5,000 guests there are a
// packed crowd, mostly held in jams), 240 m a park with room to walk.
void BM_ParkFrameWithWalkingAndQueueingGuests(benchmark::State& state) {
    CrowdPark park(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)) / 4.0f);
    long long walking = 0, active = 0, inLines = 0, frames = 0;
    const long long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        park.world.Step(kFrame);
        ++frames;
        if (frames % 30 == 0) {
            state.PauseTiming();
            walking += park.CountWalking();
            active += park.CountActive();
            inLines += park.CountInLines();
            state.ResumeTiming();
        }
    }
    const double samples = static_cast<double>(std::max<long long>(frames / 30, 1));
    state.counters["guests"] = static_cast<double>(state.range(0));
    state.counters["active"] = static_cast<double>(active) / samples;
    state.counters["walking"] = static_cast<double>(walking) / samples;
    state.counters["in_lines"] = static_cast<double>(inLines) / samples;
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - allocationsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_ParkFrameWithWalkingAndQueueingGuests)
    ->ArgNames({"guests", "ground_m"})
    ->Args({1000, 96})
    ->Args({5000, 96})
    ->Args({5000, 240})
    ->Unit(benchmark::kMillisecond);

// The same park with every guest held on the bus: what the frame costs without guests out in the park.
void BM_ParkFrameWithHeldGuests(benchmark::State& state) {
    CrowdPark park(static_cast<int>(state.range(0)));
    for (const auto& g : park.Spawner()->GuestsList()) g->Deactivate();
    park.Frames(2);
    for (auto _ : state) park.world.Step(kFrame);
    state.counters["guests"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ParkFrameWithHeldGuests)->Arg(5000)->Unit(benchmark::kMillisecond);

// Called on every activation and deactivation through the merge button's re-check.
void BM_TakeBuyersForMerge(benchmark::State& state) {
    CrowdPark park(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(park.Spawner()->TakeBuyersForMerge());
}
BENCHMARK(BM_TakeBuyersForMerge)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The worst case of the same: nobody free (all on the bus), every level from the top searched in vain.
void BM_TakeBuyersForMergeNoneFree(benchmark::State& state) {
    CrowdPark park(static_cast<int>(state.range(0)));
    for (const auto& g : park.Spawner()->GuestsList()) g->Deactivate();
    for (auto _ : state) benchmark::DoNotOptimize(park.Spawner()->TakeBuyersForMerge());
    state.counters["levels"] = park.Spawner()->maxBuyerLevel;
}
BENCHMARK(BM_TakeBuyersForMergeNoneFree)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Every purchase writes the whole guest list.
void BM_SaveGuestList(benchmark::State& state) {
    CrowdPark park(static_cast<int>(state.range(0)));
    for (auto _ : state) park.Spawner()->Save();
}
BENCHMARK(BM_SaveGuestList)->Arg(5000)->Unit(benchmark::kMillisecond);

// The level start of a saved park of that many guests: all made and put on the bus.
void BM_LoadGuestList(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            CrowdPark park(0);
            park.Store().SetInt(game::keys::BuyersCount(0), static_cast<int>(state.range(0)));
            state.ResumeTiming();
            park.Spawner()->Load();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadGuestList)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
