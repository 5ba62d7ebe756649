// What the frame loop itself costs: per component, with many idle components (no ticks) and with
// components that tick, so the overhead of World::Step stays visible as the park grows.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"

namespace {

struct Idle : platform::Component {};

struct Ticking : platform::Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};

void BM_StepWithIdleComponents(benchmark::State& state) {
    platform::World world;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateObject("idle").AddComponent<Idle>();
    world.Step(1.0 / 60.0);  // first frames; the idle ones leave the tick lists
    world.Step(1.0 / 60.0);
    for (auto _ : state) world.Step(1.0 / 60.0);
    state.counters["components"] = n;
}
BENCHMARK(BM_StepWithIdleComponents)->Arg(0)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_StepWithTickingComponents(benchmark::State& state) {
    platform::World world;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.CreateObject("ticking").AddComponent<Ticking>();
    world.Step(1.0 / 60.0);
    for (auto _ : state) world.Step(1.0 / 60.0);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepWithTickingComponents)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
