// The default park as a player gets it: start-up with every attraction open (the walkable surface built
// from scratch), and the frames in which a purchase opens an attraction (its tiles built on the
// navigation service's own threads and swapped in at the end of the next frame), measured on the game's
// thread through the same session the executable runs.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/GameSession.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavWorld.h"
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
        // after it: the worst of them is what the player would see as a hitch. Played back to back with
        // no crowd, the frame after the purchase is far shorter than the build, so its swap waits for
        // most of it (BM_PurchaseFrameInCrowd shows the paced frames and the wait apart).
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

/// Plays one frame; with `paced`, then waits out the rest of the frame's 1/60 s as the window does
/// (vsync), so work left on other threads has the time between frames a player's machine gives it.
/// Returns the frame's own time on the game's thread; `cpuMs`, if given, receives the CPU time the game's
/// thread spent in it, which a loaded machine's preemption does not inflate. [Units: ms]
double TimedFrame(app::GameSession& session, bool paced, double* cpuMs = nullptr) {
    using Clock = std::chrono::steady_clock;
    auto threadCpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
    };
    const double c0 = threadCpuMs();
    const auto t0 = Clock::now();
    session.Frame(1.0 / 60.0);
    const auto t1 = Clock::now();
    if (cpuMs != nullptr)
        *cpuMs = threadCpuMs() - c0;
    if (paced)
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The frames of a purchase against the crowd's own. A crowd of range(0) guests walks with every ride but
// the last open; the median of 120 crowd frames is taken, then the last ride is bought (the debug key O,
// the same BuyAttraction a paid purchase runs) and the purchase frame and the two after it are timed:
// the change of the walkable surface is planned in the purchase frame and built from its end on, is
// swapped in at the end of the next,
// and guests whose paths cross it re-plan in the one after. excess_ms: the worst of the three less the
// median, the hitch a player would see. range(1) = 1 paces the frames at 60 per second as the window
// does; 0 plays them back to back (as the headless game does), so the swap may wait for the build.
// range(2): threads of the crowd's pure work; range(3): threads the surface's tiles are built on. Each
// iteration is a fresh park; counters are medians over the iterations (the time shown is the worst frame's).
// excess_cpu_ms: the same with the game thread's CPU time in place of the clock's (with one thread, what
// the purchase adds to the work; with several, the game thread's waits for its workers are spin time).
// crowd_excess_ms: the same measure over ordinary frames (the worst of each three of the 120 crowd frames
// less their median), the part of excess_ms that the crowd's own frame-to-frame swing gives; its _worst
// (and _cpu_worst) the largest such over every three ordinary frames of every iteration. crowd_over_1ms and
// excess_over_1ms: the share of the ordinary threes, and of the purchases, whose worst passed the median by
// more than 1 ms (how often the crowd alone does what the purchase must not). swap_next_step_ms:
// the navigation step of the frame after the swap (it re-plans the paths that cross the change);
// swap_ahead_ms: the build thread's snap and paths worked out ahead after the swap, swap_ahead_wait_ms the
// longest the game thread waited for them (the largest over the iterations); swap_next_planned(_ahead): the
// paths planned in the step after the swap, and those of them that took what was worked out ahead.
void BM_PurchaseFrameInCrowd(benchmark::State& state) {
    const int guests = static_cast<int>(state.range(0));
    const bool paced = state.range(1) != 0;
    const int threads = static_cast<int>(state.range(2));
    const int buildThreads = static_cast<int>(state.range(3));
    const int rides = support::DefaultRideCount();
    std::vector<double> crowdCpu, excessCpu;
    // Threes of frames whose worst passed the median by more than 1 ms: of the ordinary frames and of
    // the purchase's.
    int ordinaryThrees = 0, ordinaryOver = 0, purchaseOver = 0;
    double crowdExcessWorst = 0.0, crowdExcessCpuWorst = 0.0;
    std::vector<double> crowd, crowdExcess, purchase, next, after, excess, wait, apply, snap, build, tiles;
    std::vector<double> nextStep, ahead, aheadWait, planned, plannedAhead;
    for (auto _ : state) {
        Park park(rides - 2, guests, threads);
        park.session->World().GetSystem<platform::NavWorld>().SetBuildThreads(buildThreads);
        park.StartGame();
        park.SpreadCrowd();
        park.Play(600);
        std::vector<double> frames, frameCpu;
        for (int i = 0; i < 120; ++i) {
            double cpu = 0.0;
            frames.push_back(TimedFrame(*park.session, paced, &cpu));
            frameCpu.push_back(cpu);
        }
        const double median = Median(frames);
        const double medianCpu = Median(frameCpu);
        std::vector<double> ordinary, ordinaryCpu;
        for (std::size_t i = 0; i + 3 <= frames.size(); i += 3) {
            ordinary.push_back(std::max({frames[i], frames[i + 1], frames[i + 2]}) - median);
            ordinaryCpu.push_back(std::max({frameCpu[i], frameCpu[i + 1], frameCpu[i + 2]}) - medianCpu);
            ++ordinaryThrees;
            ordinaryOver += ordinary.back() > 1.0 ? 1 : 0;
        }
        park.session->World().GetInput().PressKey(platform::Key::O);
        double pCpu = 0.0, nCpu = 0.0, aCpu = 0.0;
        const double p = TimedFrame(*park.session, paced, &pCpu);
        const double n = TimedFrame(*park.session, paced, &nCpu);
        const double a = TimedFrame(*park.session, paced, &aCpu);
        const auto& swap = park.session->World().GetSystem<platform::NavWorld>().LastSwap();
        if (game::AmusementPark::Instance->OpenAttractionIndex() != rides - 1 || swap.Tiles == 0) {
            state.SkipWithError("the purchase did not open the last ride or change the surface");
            return;
        }
        const double worst = std::max({p, n, a});
        state.SetIterationTime(worst / 1e3);
        crowd.push_back(median);
        crowdExcess.push_back(Median(ordinary));
        crowdExcessWorst = std::max(crowdExcessWorst, *std::max_element(ordinary.begin(), ordinary.end()));
        crowdExcessCpuWorst =
            std::max(crowdExcessCpuWorst, *std::max_element(ordinaryCpu.begin(), ordinaryCpu.end()));
        purchase.push_back(p);
        next.push_back(n);
        after.push_back(a);
        excess.push_back(worst - median);
        purchaseOver += worst - median > 1.0 ? 1 : 0;
        crowdCpu.push_back(medianCpu);
        excessCpu.push_back(std::max({pCpu, nCpu, aCpu}) - medianCpu);
        wait.push_back(swap.WaitMs);
        apply.push_back(swap.ApplyMs);
        snap.push_back(swap.SnapMs);
        nextStep.push_back(swap.NextStepMs);
        ahead.push_back(swap.AheadMs);
        aheadWait.push_back(swap.AheadWaitMs);
        planned.push_back(swap.NextStepPlanned);
        plannedAhead.push_back(swap.NextStepPathsAhead);
        build.push_back(swap.BuildMs);
        tiles.push_back(swap.Tiles);
    }
    state.counters["crowd_ms"] = Median(crowd);
    state.counters["crowd_excess_ms"] = Median(crowdExcess);
    state.counters["crowd_excess_worst_ms"] = crowdExcessWorst;
    state.counters["crowd_excess_cpu_worst_ms"] = crowdExcessCpuWorst;
    state.counters["crowd_over_1ms"] =
        ordinaryThrees ? static_cast<double>(ordinaryOver) / ordinaryThrees : 0.0;
    state.counters["excess_over_1ms"] =
        static_cast<double>(purchaseOver) / static_cast<double>(excess.size());
    state.counters["purchase_ms"] = Median(purchase);
    state.counters["next_ms"] = Median(next);
    state.counters["after_ms"] = Median(after);
    state.counters["excess_ms"] = Median(excess);
    state.counters["excess_worst_ms"] = *std::max_element(excess.begin(), excess.end());
    state.counters["crowd_cpu_ms"] = Median(crowdCpu);
    state.counters["excess_cpu_ms"] = Median(excessCpu);
    state.counters["excess_cpu_worst_ms"] = *std::max_element(excessCpu.begin(), excessCpu.end());
    state.counters["swap_wait_ms"] = Median(wait);
    state.counters["swap_apply_ms"] = Median(apply);
    state.counters["swap_snap_ms"] = Median(snap);
    state.counters["swap_next_step_ms"] = Median(nextStep);
    state.counters["swap_ahead_ms"] = Median(ahead);
    state.counters["swap_ahead_wait_ms"] = *std::max_element(aheadWait.begin(), aheadWait.end());
    state.counters["swap_next_planned"] = Median(planned);
    state.counters["swap_next_planned_ahead"] = Median(plannedAhead);
    state.counters["build_ms"] = Median(build);
    state.counters["tiles"] = Median(tiles);
}
BENCHMARK(BM_PurchaseFrameInCrowd)
    ->ArgNames({"guests", "paced", "threads", "build_threads"})
    ->Args({1000, 1, 1, 4})
    ->Args({5000, 1, 1, 4})
    ->Args({1000, 0, 1, 4})
    ->Args({5000, 0, 1, 4})
    ->Args({1000, 1, 4, 4})
    ->Args({5000, 1, 4, 4})
    ->Args({5000, 0, 4, 4})
    // The build's tiles one after another on its thread, for comparison.
    ->Args({1000, 0, 1, 1})
    ->Args({5000, 0, 1, 1})
    ->Args({5000, 0, 4, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
// with `everyHat`, guest i wears hat i % 7 (hats differ in their number of parts). bytes_per_guest_played:
// the same once both parks have played kPlayedFrames frames (every figure's clips bound by then, seen
// or not, and the crowd out walking).
void MemoryPerGuest(benchmark::State& state, bool everyHat) {
    constexpr int kPlayedFrames = 300;
    const int guests = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::size_t empty = 0, emptyPlayed = 0;
        {
            Park park(10, 0);
            park.StartGame();
            empty = HeapInUse();
            park.Play(kPlayedFrames);
            emptyPlayed = HeapInUse();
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
        park.Play(kPlayedFrames);
        state.counters["bytes_per_guest_played"] =
            (static_cast<double>(HeapInUse()) - static_cast<double>(emptyPlayed)) / std::max(counted, 1);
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
