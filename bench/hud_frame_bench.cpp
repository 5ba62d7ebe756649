// What the HUD costs a frame in a crowded park: 1,000 guests in the default park with every ride open, a
// money popup every frame (so about 180 popups alive, each living 3 seconds) and the coin counter
// refreshed every frame. Timed per frame: the popup (world-to-screen, copy of the template, its text and
// animator), the counter (text and layout rebuild, the pulse) and the layout and draw list of the whole
// HUD that the window's painter reads. The world's own step (which advances the popups' animators) runs
// between the timed parts and is reported apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/GameSession.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/hud/MoneySpend.h"
#include "game/hud/UICoins.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/ui/UIDrawItem.h"
#include "platform/ui/UISystem.h"
#include "support/CrowdPark.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double Median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_HudFrame(benchmark::State& state) {
    const int guests = static_cast<int>(state.range(0));
    support::CrowdPark park("hud-bench", {.guests = guests, .currentAttraction = 0});
    app::GameSession* session = &park.Session();
    park.StartGame();
    park.Play(1);
    // Every saved guest called off the bus at once, spread over the rides.
    park.SpreadCrowd();
    const auto& rides = game::AmusementPark::Instance->AttractionsList();
    const double frame = support::CrowdPark::Frame;
    // The popups rise over the ride in view: its entrance is in front of the camera.
    platform::SceneObject& point = *rides[0]->PointAttractionEnter();
    platform::World& world = session->World();
    auto& ui = world.GetSystem<platform::UISystem>();
    game::MoneySpend& money = *game::MoneySpend::Instance;
    std::vector<platform::UIDrawItem> items;
    std::vector<double> hud, popup, counter, layout, step;
    auto hudWork = [&](bool timed) {
        auto t0 = Clock::now();
        money.ShowMoney(point, 250 + static_cast<int>(world.GetTime().FrameCount() % 20000));
        const double p = Ms(t0);
        auto t1 = Clock::now();
        if (game::UICoins* coins = game::UICoins::Instance) {
            coins->PlayAnimationScale();
            coins->UpdateText();
        }
        const double k = Ms(t1);
        auto t2 = Clock::now();
        ui.CollectDrawList(items);
        const double l = Ms(t2);
        if (timed) {
            popup.push_back(p);
            counter.push_back(k);
            layout.push_back(l);
            hud.push_back(p + k + l);
        }
    };
    for (int i = 0; i < 400; ++i) {  // past 3 s: as many popups alive as there will be
        hudWork(false);
        session->Frame(frame);
    }
    for (auto _ : state) {
        hudWork(true);
        state.SetIterationTime(hud.back() / 1e3);
        auto t1 = Clock::now();
        session->Frame(frame);
        step.push_back(Ms(t1));
    }
    state.counters["hud_median_ms"] = Median(hud);
    state.counters["popup_median_ms"] = Median(popup);
    state.counters["counter_median_ms"] = Median(counter);
    state.counters["layout_median_ms"] = Median(layout);
    state.counters["step_median_ms"] = Median(step);
    state.counters["widgets_drawn"] = static_cast<double>(items.size());
    state.counters["popups_shown"] = static_cast<double>(money.PopupsShown());
    int active = 0;
    for (const auto& g : game::GuestSpawner::Instance->GuestsList()) active += g && g->IsActive();
    state.counters["guests_active"] = active;
}
BENCHMARK(BM_HudFrame)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
