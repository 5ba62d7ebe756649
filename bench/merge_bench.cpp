// What a frame of a running merge show costs in the default park with a crowd walking and queueing:
// a guest show (from the press to the merged guest's return) and a seat show (press to result), next
// to the same crowd's frame with no show, through the session the executable runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/GameSession.h"
#include "game/merge/Cell.h"
#include "game/merge/Merge.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "support/CrowdPark.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;

/// The default park with every ride open and `guests` saved guests (levels 1 to 3) spread over it.
struct ShowPark : support::CrowdPark {
    app::GameSession* session;

    explicit ShowPark(int guests)
        : support::CrowdPark("merge-bench", {.guests = guests, .currentAttraction = 0}), session(&Session()) {
        StartGame();
        SpreadCrowd();  // off the bus at once, spread near the entrances (as the park benchmark's crowd)
        Play(600);
    }
    /// Every seat of the ride in view bought again at level 0, so a seat show can start.
    static void ResetSeats() {
        game::Attraction* ride = game::AmusementPark::Instance->GetCurrentAttraction();
        for (const auto& ref : ride->_cellsList) {
            if (game::Cell* cell = ref.Get(); cell && !cell->isMerge) {
                cell->SetLevelCell(0);
                cell->ActivateView(false);
            }
        }
    }
};

enum Show { GuestShow = 0, SeatShow = 1, NoShow = 2 };

void BM_MergeShowFrame(benchmark::State& state) {
    const Show show = static_cast<Show>(state.range(0));
    const int guests = static_cast<int>(state.range(1));
    ShowPark park(guests);
    // Every kind starts with all seats of the ride in view bought, so the crowd rides alike in each.
    ShowPark::ResetSeats();
    for (int i = 0; i < 120; ++i) park.session->Frame(kFrame);
    game::Merge* merge = game::Merge::Instance;
    std::vector<double> frames;
    int shows = 0;
    for (auto _ : state) {
        // A new show as soon as the last one is over (started outside the timing, as a click would be).
        if (show != NoShow && !merge->isMerge) {
            state.PauseTiming();
            if (show == SeatShow)
                ShowPark::ResetSeats();
            const bool started = show == GuestShow ? merge->ActivateMergeMan() : merge->ActivateMergeCell();
            shows += started;
            if (!started)
                state.SkipWithError("no three candidates for a merge");
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        park.session->Frame(kFrame);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames.empty() ? 0.0 : 1e3 * frames[frames.size() / 2];
    state.counters["shows"] = shows;
    state.counters["guests"] = guests;
}
BENCHMARK(BM_MergeShowFrame)
    ->ArgNames({"show", "guests"})
    ->Args({GuestShow, 1000})
    ->Args({SeatShow, 1000})
    ->Args({NoShow, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
