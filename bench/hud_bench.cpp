// What the merge-guests button's refresh costs a frame in a crowd. Every guest that becomes active or
// inactive asks the button to re-check whether three guests can be merged; the panel marks the check
// and makes it once, at the end of the frame. Measured here: a frame's worth of those requests plus the
// one check, at 1,000 and 5,000 guests, against the same requests each making the check at once.
#include <benchmark/benchmark.h>

#include "../tests/game/hud/HudFixture.h"
#include "platform/services/Random.h"

namespace {

using game::Guest;
using game::testing::Type;

/// The fixture park with the upgrade panel and a crowd of `guests` out in the park, of levels 1 to 3 but
/// for two of level 4: the highest level never has three, so every check walks the whole guest list
/// (the check's worst case; three of the top level found early would end it at once).
struct CrowdHud : game::testing::HudFixture {
    void TestBody() override {}

    explicit CrowdHud(int guests) {
        design.seats = {12, 12, 12};
        design.waitTime = 2.0f;
        BuildHud();
        Store().SetInt(game::keys::OpenAttractionIndex, 2);
        Store().SetInt(game::keys::Coins, 1'000'000);
        Start();
        platform::Random& random = world.GetSystem<platform::Random>();
        const auto bus = Park()->_bus;
        Park()->_bus.Reset();
        for (int i = 0; i < guests; ++i) {
            const glm::vec3 at{random.Range(-20.0f, 68.0f), 0.0f, random.Range(-26.0f, 4.0f)};
            Guest* g = Spawner()->CreateGuestBus(i < 2 ? 4 : 1 + random.Range(0, 3), 0, true);
            g->GetTransform().SetPosition(at);
            g->SetCurrentIndex(random.Range(0, 4));
            g->Activate();
        }
        Park()->_bus = bus;
        Frames(60);
    }
};

/// How many times a frame guests ask for the re-check in a running crowd (mean over two seconds).
double RequestsPerFrame(CrowdHud& park) {
    long long requests = 0;
    game::UIControlButtons* panel = park.panel;
    park.Hooks().TryCanMerge.Set([&requests, panel] {
        ++requests;
        panel->TryCanMerge();
    });
    park.Frames(120);
    park.Hooks().TryCanMerge.Set([panel] { panel->TryCanMerge(); });
    return static_cast<double>(requests) / 120.0;
}

// One frame's refresh: `requests` re-check requests, then the one check at the end of the frame.
void BM_MergeButtonRefreshPerFrame(benchmark::State& state) {
    CrowdHud park(static_cast<int>(state.range(0)));
    const int requests = static_cast<int>(state.range(1));
    game::HudHooks& hooks = park.Hooks();
    for (auto _ : state) {
        for (int i = 0; i < requests; ++i) hooks.TryCanMerge();
        park.panel->FlushTryCanMerge();
    }
    state.counters["guests"] = static_cast<double>(park.Spawner()->GuestsList().size());
    state.counters["requests_in_a_running_frame"] = RequestsPerFrame(park);
}
BENCHMARK(BM_MergeButtonRefreshPerFrame)
    ->Args({1000, 50})
    ->Args({5000, 50})
    ->Args({5000, 5000})
    ->Unit(benchmark::kMillisecond);

// The same requests, each making the check at once (as without coalescing).
void BM_MergeButtonRefreshEachRequest(benchmark::State& state) {
    CrowdHud park(static_cast<int>(state.range(0)));
    const int requests = static_cast<int>(state.range(1));
    game::UIButtonUpgrade& button = park.Button(Type::UBT_MERGEMAN);
    for (auto _ : state) {
        for (int i = 0; i < requests; ++i) button.UpdateButtonInteractable();
    }
}
BENCHMARK(BM_MergeButtonRefreshEachRequest)
    ->Args({1000, 50})
    ->Args({5000, 50})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
