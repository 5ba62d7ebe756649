// The default park as a player gets it: start-up with every attraction open (the walkable surface built
// from scratch), and the frame in which a purchase opens an attraction (its tiles rebuilt), measured on
// the game's thread through the same session the executable runs.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/GameSession.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/anim/Animator.h"
#include "support/CrowdPark.h"

namespace {
namespace fs = std::filesystem;

/// The default park with the attractions up to `openIndex` open (10: every one) and `savedGuests` saved
/// guests (levels 1 to 3), the crowd's pure work on `threads` threads.
struct Park : support::CrowdPark {
    app::GameSession* session;

    explicit Park(int openIndex, int savedGuests = 0, int threads = 1, bool hats = false)
        : CrowdPark("bench",
                    {.guests = savedGuests,
                     .openAttraction = openIndex,
                     .currentAttraction = openIndex,
                     .hats = hats},
                    Threads(threads)),
          session(&Session()) {}
    /// The single-core figures unless a benchmark says otherwise.
    static app::Options Threads(int threads) {
        app::Options options;
        options.threads = threads;
        return options;
    }
};

void BM_StartUpEveryAttractionOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Park park(10);  // clamped to the last attraction
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        park.StartGame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        state.counters["attractions_open"] = game::AmusementPark::Instance->OpenAttractionIndex() + 1;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpEveryAttractionOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PurchaseFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Park park(0);
        park.StartGame();
        for (int i = 0; i < 30; ++i) park.session->Frame(1.0 / 60.0);
        state.ResumeTiming();
        // The purchase (the debug key O, the same BuyAttraction a paid purchase runs) and the frames
        // after it: the worst of them is what the player would see as a hitch.
        double worst = 0.0;
        park.session->World().GetInput().PressKey(platform::Key::O);
        for (int i = 0; i < 3; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            park.session->Frame(1.0 / 60.0);
            worst =
                std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        state.SetIterationTime(worst);
    }
}
BENCHMARK(BM_PurchaseFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A crowd walking and queueing in the default park with every ride open: the saved guests are called
// off the bus at once (instead of one by one) and the frames after they have spread are timed.
void CrowdFrame(benchmark::State& state, int threads) {
    const int guests = static_cast<int>(state.range(0));
    Park park(10, guests, threads);
    park.StartGame();
    park.SpreadCrowd();
    for (int i = 0; i < 600; ++i) park.session->Frame(1.0 / 60.0);
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        park.session->Frame(1.0 / 60.0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
    }
    // The mean is what the line shows; the median is the figure to compare (a frame held up by another
    // process on a shared machine moves the mean, hardly the median).
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames.empty() ? 0.0 : 1e3 * frames[frames.size() / 2];
    int active = 0, riding = 0, posed = 0;
    for (const auto& g : game::GuestSpawner::Instance->GuestsList()) {
        active += g && g->IsActive();
        riding += g && g->CurrentCell();
        const auto* animator = g ? g->GetComponent<platform::Animator>() : nullptr;
        posed += animator && animator->WasPosed();
    }
    state.counters["posed"] = posed;
    state.counters["guests"] = guests;
    state.counters["threads"] = threads;
    state.counters["active"] = active;
    state.counters["riding"] = riding;
}
void BM_CrowdFrame(benchmark::State& state) {
    CrowdFrame(state, 1);
}
BENCHMARK(BM_CrowdFrame)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The game scene's first frames with that many saved guests: all of them made and put on the bus.
void BM_FirstFrameWithSavedGuests(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Park park(10, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        state.SetIterationTime(park.StartGame() / 1e3);
    }
}
BENCHMARK(BM_FirstFrameWithSavedGuests)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

/// Heap bytes in use. [Units: bytes]
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

/// Scene objects and components of a subtree.
void CountTree(const platform::SceneObject& o, int& objects, int& components) {
    ++objects;
    components += static_cast<int>(o.Components().size());
    for (const platform::SceneObject* child : o.Children()) CountTree(*child, objects, components);
}

// What a guest costs in memory: the heap in use with range(0) saved guests loaded at the game's start,
// less the same park's with none, per guest. The saves name no hat (every guest wears the first), or,
// with `everyHat`, guest i wears hat i % 7 (hats differ in their number of parts).
void MemoryPerGuest(benchmark::State& state, bool everyHat) {
    const int guests = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::size_t empty = 0;
        {
            Park park(10, 0);
            park.StartGame();
            empty = HeapInUse();
        }
        Park park(10, guests, 1, everyHat);
        park.StartGame();
        const std::size_t full = HeapInUse();
        int objects = 0, components = 0, counted = 0;
        for (const auto& g : game::GuestSpawner::Instance->GuestsList()) {
            if (!g)
                continue;
            CountTree(g->Object(), objects, components);
            ++counted;
        }
        state.counters["bytes_per_guest"] =
            (static_cast<double>(full) - static_cast<double>(empty)) / std::max(counted, 1);
        state.counters["guests"] = counted;
        state.counters["objects_per_guest"] = counted ? static_cast<double>(objects) / counted : 0.0;
        state.counters["components_per_guest"] = counted ? static_cast<double>(components) / counted : 0.0;
    }
}
void BM_MemoryPerGuest(benchmark::State& state) {
    MemoryPerGuest(state, false);
}
BENCHMARK(BM_MemoryPerGuest)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_MemoryPerGuestEveryHat(benchmark::State& state) {
    MemoryPerGuest(state, true);
}
BENCHMARK(BM_MemoryPerGuestEveryHat)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same frames with the crowd's pure work (posing, navigation moves) shared by range(1) threads.
void BM_CrowdFrameThreaded(benchmark::State& state) {
    CrowdFrame(state, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_CrowdFrameThreaded)
    ->ArgNames({"guests", "threads"})
    ->Args({5000, 1})
    ->Args({5000, 2})
    ->Args({5000, 4})
    ->Args({5000, 8})
    ->Args({10000, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
