// Where a crowd frame's time goes on the game's thread: the default park with every attraction open and
// the crowd spread over it, each phase of World::Step (and each service of a slot) timed through the
// world's phase observer, medians over the measured frames, for 1 and for several threads.
#include <benchmark/benchmark.h>

#include <cxxabi.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/GameSession.h"
#include "platform/core/World.h"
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

double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_CrowdFramePhases(benchmark::State& state) {
    const int guests = static_cast<int>(state.range(0));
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
        const auto t0 = Clock::now();
        clock.Start();
        session.Frame(1.0 / 60.0);
        clock.Stop();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1e3);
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
    ->ArgNames({"guests", "threads"})
    ->Args({5000, 1})
    ->Args({5000, 2})
    ->Args({5000, 4})
    ->Args({5000, 8})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
