// Where a crowd frame's time goes on the game's thread: the default park with every attraction open and
// the crowd spread over it, each phase of World::Step (and each service of a slot) timed through the
// world's phase observer, medians over the measured frames, for 1 and for several threads, back to back
// and paced. And whether the game or the machine makes the slow frames of a paced crowd slow: the same
// frames played twice.
#include <benchmark/benchmark.h>

#include <cxxabi.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "app/GameSession.h"
#include "platform/core/World.h"
#include "platform/core/Input.h"
#include "support/CrowdPark.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Demangled(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : name;
    std::free(plain);
    const auto colons = out.rfind("::");
    return colons == std::string::npos ? out : out.substr(colons + 2);
}

/// Times between the observer's calls, one list of samples per phase in the order they first ran.
class PhaseClock : public platform::World::PhaseObserver {
public:
    void Start() { _last = Clock::now(); }
    void PhaseDone(const char* name) override { Lap(name); }
    void ServiceDone(const platform::FrameSystem& service) override {
        auto [it, added] = _serviceNames.try_emplace(typeid(service).name());
        if (added)
            it->second = Demangled(typeid(service).name());
        Lap(it->second);
    }
    /// The rest of the frame after the last phase (the end-of-frame services' slot is timed as well).
    void Stop() { Lap("rest of the frame"); }

    std::vector<std::pair<std::string, std::vector<double>>> phases;

private:
    void Lap(const std::string& name) {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - _last).count();
        _last = now;
        auto it = std::find_if(phases.begin(), phases.end(), [&](const auto& p) { return p.first == name; });
        if (it == phases.end()) {
            phases.emplace_back(name, std::vector<double>{});
            it = phases.end() - 1;
        }
        it->second.push_back(ms);
    }
    Clock::time_point _last;
    std::map<const char*, std::string> _serviceNames;
};

/// The crowd a purchase is measured in: `guests` guests walking the default park with every ride but the
/// last open, spread over it and played 600 frames.
std::unique_ptr<support::CrowdPark> CrowdBeforePurchase(const std::string& name, int guests,
                                                        const app::Options& options) {
    const int rides = support::DefaultRideCount();
    auto park = std::make_unique<support::CrowdPark>(
        name, support::CrowdSave{.guests = guests, .openAttraction = rides - 2, .currentAttraction = rides - 2},
        options);
    park->StartGame();
    park->SpreadCrowd();
    park->Play(600);
    return park;
}

/// Plays one frame with its phases timed by `clock`, then (`paced`) waits out the rest of the frame's 1/60 s
/// as the window does; returns the frame's time. [Units: ms]
double TimedFrame(app::GameSession& session, PhaseClock& clock, bool paced = true) {
    const auto t0 = Clock::now();
    clock.Start();
    session.Frame(1.0 / 60.0);
    clock.Stop();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (paced)
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
    return ms;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// range(2) = 1 paces the frames at 60 a second as the window does: what each phase takes when the
// frame's data has gone cold in the caches meanwhile, against the same phases played back to back.
void BM_CrowdFramePhases(benchmark::State& state) {
    const int guests = static_cast<int>(state.range(0));
    const bool paced = state.range(2) != 0;
    app::Options options;
    options.threads = static_cast<int>(state.range(1));
    support::CrowdPark park("phases", {.guests = guests, .openAttraction = 10, .currentAttraction = 10},
                            options);
    park.StartGame();
    park.SpreadCrowd();
    app::GameSession& session = park.Session();
    for (int i = 0; i < 600; ++i) session.Frame(1.0 / 60.0);
    PhaseClock clock;
    session.World().SetPhaseObserver(&clock);
    std::vector<double> frames;
    for (auto _ : state) {
        const double ms = TimedFrame(session, clock, paced);
        state.SetIterationTime(ms / 1e3);
        frames.push_back(ms);
    }
    session.World().SetPhaseObserver(nullptr);
    state.counters["median_ms"] = Median(frames);
    // Each phase's median, in the order they ran; the medians need not add up to the frame's.
    int order = 0;
    for (const auto& [name, samples] : clock.phases) {
        char key[96];
        std::snprintf(key, sizeof key, "%02d %s", order++, name.c_str());
        state.counters[key] = Median(samples);
    }
}
BENCHMARK(BM_CrowdFramePhases)
    ->ArgNames({"guests", "threads", "paced"})
    ->Args({5000, 1, 0})
    ->Args({5000, 2, 0})
    ->Args({5000, 4, 0})
    ->Args({5000, 8, 0})
    ->Args({5000, 1, 1})
    ->Args({5000, 4, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

/// The phases' times of one frame, by the order they first ran (PhaseClock's samples, frame by frame).
std::vector<std::vector<double>> PerFrame(const PhaseClock& clock, std::size_t frames) {
    std::vector<std::vector<double>> out(frames, std::vector<double>(clock.phases.size(), 0.0));
    for (std::size_t p = 0; p < clock.phases.size(); ++p) {
        const auto& samples = clock.phases[p].second;
        // A phase that ran only in some frames (a service that came later) is left out of this view.
        if (samples.size() != frames)
            continue;
        for (std::size_t f = 0; f < frames; ++f) out[f][p] = samples[f];
    }
    return out;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n < 2)
        return 0.0;
    const double ma = std::accumulate(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), 0.0) / n;
    const double mb = std::accumulate(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n), 0.0) / n;
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The crowd frames the purchase case measures against (range(0) guests, every ride but the last open,
// spread and played 600 frames), 120 of them paced at 60 a second as the window does, played twice from
// the start in fresh parks: the two plays are the same game to the bit, so a frame slow in both is made
// slow by the game, one slow in a single play by the machine. Counters: each play's median, the worst
// frame over its median (worst_over_median_ms, the larger of the two), how alike the two plays' frame
// times are (frame_corr: 1, the game decides; 0, the machine does), the spread of the medians of windows
// of 20 frames within a play (window_max_over_min, the machine's own drift), the frames over their play's
// median by more than 1 ms in both plays (slow_in_both) and, for those, the phase that grew the most and
// by how much ("slow_in_both +ms <phase>", the median over those frames).
void BM_PacedCrowdFramesTwice(benchmark::State& state) {
    const int guests = static_cast<int>(state.range(0));
    app::Options options;
    options.threads = static_cast<int>(state.range(1));
    constexpr std::size_t kFrames = 120;
    constexpr std::size_t kWindow = 20;
    for (auto _ : state) {
        std::vector<double> frames[2];
        std::vector<std::vector<double>> phases[2];
        std::vector<std::string> names;
        for (int play = 0; play < 2; ++play) {
            const auto park = CrowdBeforePurchase("twice", guests, options);
            app::GameSession& session = park->Session();
            PhaseClock clock;
            session.World().SetPhaseObserver(&clock);
            for (std::size_t f = 0; f < kFrames; ++f) frames[play].push_back(TimedFrame(session, clock));
            session.World().SetPhaseObserver(nullptr);
            phases[play] = PerFrame(clock, kFrames);
            if (play == 0) {
                for (const auto& [name, samples] : clock.phases) names.push_back(name);
            }
        }
        const double median[2] = {Median(frames[0]), Median(frames[1])};
        double worstOver = 0.0, windowRatio = 0.0;
        for (int play = 0; play < 2; ++play) {
            worstOver = std::max(worstOver,
                                 *std::max_element(frames[play].begin(), frames[play].end()) - median[play]);
            std::vector<double> windows;
            for (std::size_t w = 0; w + kWindow <= kFrames; w += kWindow)
                windows.push_back(Median({frames[play].begin() + static_cast<std::ptrdiff_t>(w),
                                          frames[play].begin() + static_cast<std::ptrdiff_t>(w + kWindow)}));
            const auto [lo, hi] = std::minmax_element(windows.begin(), windows.end());
            windowRatio = std::max(windowRatio, *lo > 0.0 ? *hi / *lo : 0.0);
        }
        // The phases' medians of each play, to measure a slow frame's phases against.
        std::vector<double> phaseMedian[2];
        for (int play = 0; play < 2; ++play) {
            for (std::size_t p = 0; p < names.size() && p < phases[play].front().size(); ++p) {
                std::vector<double> column;
                for (const auto& frame : phases[play]) column.push_back(frame[p]);
                phaseMedian[play].push_back(Median(column));
            }
        }
        std::map<std::string, std::vector<double>> grew;
        int slowInBoth = 0;
        for (std::size_t f = 0; f < kFrames; ++f) {
            if (frames[0][f] - median[0] <= 1.0 || frames[1][f] - median[1] <= 1.0)
                continue;
            ++slowInBoth;
            std::size_t top = 0;
            double topGrowth = -1e9;
            for (std::size_t p = 0; p < phaseMedian[0].size() && p < phaseMedian[1].size(); ++p) {
                const double growth =
                    std::min(phases[0][f][p] - phaseMedian[0][p], phases[1][f][p] - phaseMedian[1][p]);
                if (growth > topGrowth) {
                    topGrowth = growth;
                    top = p;
                }
            }
            if (top < names.size())
                grew[names[top]].push_back(topGrowth);
        }
        state.counters["median_a_ms"] = median[0];
        state.counters["median_b_ms"] = median[1];
        state.counters["worst_over_median_ms"] = worstOver;
        state.counters["frame_corr"] = Correlation(frames[0], frames[1]);
        state.counters["window_max_over_min"] = windowRatio;
        state.counters["slow_in_both"] = slowInBoth;
        for (const auto& [name, growth] : grew) state.counters["slow_in_both +ms " + name] = Median(growth);
    }
}
BENCHMARK(BM_PacedCrowdFramesTwice)
    ->ArgNames({"guests", "threads"})
    ->Args({5000, 1})
    ->Args({5000, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Where the frames of a purchase in a crowd spend what they take over the crowd's own frames: the set-up
// of park_bench's BM_PurchaseFrameInCrowd (range(0) guests, every ride but the last open, spread, played
// 600 frames, 120 ordinary frames paced at 60 a second), then the last ride bought (the debug key O) and
// its frame, the next (the swap at its end) and the one after (the re-plans), each phase timed. Counters,
// medians over the iterations: each of the three frames over the ordinary median ("p", "n", "a" +ms) and,
// for every phase that grew by more than 0.02 ms in one of them, its growth over its own ordinary median
// ("p +ms <phase>"); the rest of a frame's excess is spread thinly or is the machine's.
void BM_PurchaseFramePhases(benchmark::State& state) {
    const int guests = static_cast<int>(state.range(0));
    app::Options options;
    options.threads = static_cast<int>(state.range(1));
    constexpr std::size_t kOrdinary = 120;
    const char* frameNames[3] = {"p", "n", "a"};
    std::map<std::string, std::vector<double>> growth;
    for (auto _ : state) {
        const auto park = CrowdBeforePurchase("purchase-phases", guests, options);
        app::GameSession& session = park->Session();
        PhaseClock clock;
        session.World().SetPhaseObserver(&clock);
        std::vector<double> frames;
        auto play = [&] { frames.push_back(TimedFrame(session, clock)); };
        for (std::size_t f = 0; f < kOrdinary; ++f) play();
        session.World().GetInput().PressKey(platform::Key::O);
        for (int f = 0; f < 3; ++f) play();
        session.World().SetPhaseObserver(nullptr);
        const double median = Median({frames.begin(), frames.begin() + kOrdinary});
        for (int f = 0; f < 3; ++f) growth[std::string(frameNames[f]) + " +ms"].push_back(frames[kOrdinary + f] - median);
        for (const auto& [name, samples] : clock.phases) {
            // A phase that ran only in the purchase's frames (a service that came with it) counts from 0.
            const std::size_t extra = samples.size() >= 3 ? samples.size() - 3 : 0;
            const double usual =
                extra > 0 ? Median({samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(extra)}) : 0.0;
            for (int f = 0; f < 3 && extra + f < samples.size(); ++f)
                growth[std::string(frameNames[f]) + " +ms " + name].push_back(samples[extra + f] - usual);
        }
    }
    for (const auto& [name, samples] : growth) {
        const double m = Median(samples);
        if (name.size() <= 5 || m > 0.02)
            state.counters[name] = m;
    }
}
BENCHMARK(BM_PurchaseFramePhases)
    ->ArgNames({"guests", "threads"})
    ->Args({5000, 1})
    ->Args({5000, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
