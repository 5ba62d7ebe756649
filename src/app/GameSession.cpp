#include "app/GameSession.h"

#include <chrono>
#include <iostream>
#include <map>
#include <sstream>

#include "content/SceneBuilder.h"
#include "game/core/GameManager.h"
#include "game/core/ParkStats.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/core/UIManager.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/guests/GuestWatch.h"
#include "game/hud/MoneySpend.h"
#include "game/hud/TutorialInfo.h"
#include "game/hud/UIBuyAttraction.h"
#include "game/merge/Merge.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/core/Application.h"
#include "platform/jobs/JobSystem.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/services/Random.h"
#include "platform/store/PrefsSystem.h"

namespace app {

// The initialisers move `content`, `script` and `savePath` into the members, so the body must read
// the members and not the parameters. `content::` still names the namespace here, because a name
// before `::` is never looked up as a variable.
GameSession::GameSession(const Options& options, content::GameContent content,
                         std::optional<InputScript> script, std::filesystem::path savePath)
    : _world(std::make_unique<platform::World>()),
      _content(std::move(content)),
      _script(std::move(script)),
      _savePath(std::move(savePath)) {
    auto report = [](const std::string& line) { std::cerr << "parkloop: " << line << "\n"; };
    // The store, the seed and the thread count are set before the boot scene loads, so nothing
    // created by that scene can read prefs or draw a random number ahead of them.
    _world->GetSystem<platform::PrefsSystem>().Use(
        platform::PrefsStore::Open(_savePath, report, &game::keys::Filter()));
    // Without a seed option the generator is left as the world made it.
    if (options.seed)
        _world->GetSystem<platform::Random>().Seed(*options.seed);
    _world->GetSystem<platform::JobSystem>().SetThreadCount(
        options.threads.value_or(platform::JobSystem::DefaultThreadCount()));
    // The analytics kit writes its events next to the save, one JSON object a line.
    _world->GetSystem<platform::Analytics>().SetLogPath(_savePath.parent_path() / "analytics.jsonl");
    content::RegisterScenes(*_world, _content);
    // The scene is found by its name, so this has to follow RegisterScenes.
    _world->LoadSceneNow(content::BootSceneName);
}

GameSession::~GameSession() = default;

int GameSession::TargetFrameRate() {
    return _world->GetSystem<platform::Application>().TargetFrameRate();
}

void GameSession::Frame(double realDelta) {
    // Input goes in before the step, so an event due at the start of this frame acts in this
    // frame. The clock starts afterwards and measures the step alone.
    if (_script)
        _script->Deliver(*_world, _world->GetTime().GameTime());
    auto start = std::chrono::steady_clock::now();
    _world->Step(realDelta);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    _stepMsTotal += ms;
    if (ms > _stepMsMax)
        _stepMsMax = ms;
    ++_frames;
}

void GameSession::EndRun() {
    if (game::Merge* merge = game::Merge::Instance)
        merge->CompleteShow();
}

std::string GameSession::Summary() {
    std::ostringstream s;
    game::GameManager* gm = game::GameManager::Instance;
    auto& haptics = _world->GetSystem<platform::Haptics>();
    // Every floating-point figure below gets three decimals, so 1.5 prints as 1.500; whole numbers
    // are not affected.
    s.setf(std::ios::fixed);
    s.precision(3);
    // With no frames run the mean is written as 0 instead of dividing by zero; 6 ms over 3 frames
    // gives 2.000.
    s << "level=" << (gm ? gm->LevelNum() : 0) << " coins=" << (gm ? gm->Coins() : 0) << " frames=" << _frames
      << " game_seconds=" << _world->GetTime().GameTime()
      << " sim_ms_mean=" << (_frames ? _stepMsTotal / static_cast<double>(_frames) : 0.0)
      << " sim_ms_max=" << _stepMsMax << " scene=" << _world->ActiveSceneName() << " state="
      << (game::UIManager::Instance ? game::UIStateName(game::UIManager::Instance->GetCurrentState())
                                    : "none")
      << " haptics=" << haptics.TotalCount();

    // The park: guests by state, rides and what they paid, attractions open.
    int guests = 0, held = 0, walking = 0, waiting = 0, riding = 0;
    game::AmusementPark* park = game::AmusementPark::Instance;
    if (game::GuestSpawner* spawner = game::GuestSpawner::Instance) {
        // The list can hold references whose guest is gone; they give null and are not counted.
        for (const auto& ref : spawner->GuestsList()) {
            const game::Guest* g = ref.Get();
            if (!g)
                continue;
            ++guests;
            bool inQueue = false;
            // Whether a guest waits is found by searching the wait list of every attraction, so
            // the cost grows with guests times queue lengths. That is paid once per summary, not
            // per frame.
            if (park) {
                for (const auto& a : park->AttractionsList()) {
                    if (!a)
                        continue;
                    for (const auto& w : a->WaitList()) inQueue = inQueue || w.Get() == g;
                }
            }
            // The order of these tests puts each guest in exactly one state, so the four counts
            // add up to `guests`. A guest that has a cell and also stands in a wait list counts as
            // riding.
            if (g->CurrentCell()) {
                ++riding;
            } else if (inQueue) {
                ++waiting;
            } else if (g->IsActive()) {
                ++walking;
            } else {
                ++held;
            }
        }
    }
    const auto& stats = _world->GetSystem<game::ParkStats>();
    // OpenAttractionIndex counts from 0, so index 2 is reported as 3 open attractions; without a
    // park the figure is 0.
    s << " guests=" << guests << " guests_held=" << held << " guests_walking=" << walking
      << " guests_waiting=" << waiting << " guests_riding=" << riding << " rides=" << stats.RidesCompleted
      << " coins_earned=" << stats.CoinsEarned << " spent=" << stats.CoinsSpent
      << " tutorial=" << game::TutorialInfo::StepName(game::Prefs(*_world))
      << " attractions_open=" << (park ? park->OpenAttractionIndex() + 1 : 0)
      << " attraction_in_view=" << (park ? park->CurrentAttractionIndex() : 0)
      << " stuck=" << game::GuestWatch::CountStuck();

    // Merges that reached their result in this run, and the guests by level ("1:7,2:2,3:1").
    s << " merges_guests=" << stats.MergesGuests << " merges_cells=" << stats.MergesCells << " guest_levels=";
    // The map keeps levels in rising order whatever the order of the guests: levels 2, 1, 1 print
    // as "1:2,2:1".
    std::map<int, int> byLevel;
    if (game::GuestSpawner* spawner = game::GuestSpawner::Instance) {
        for (const auto& ref : spawner->GuestsList())
            if (const game::Guest* g = ref.Get())
                ++byLevel[g->LevelGuest()];
    }
    // Gives the key a value even when there are no guests, so the line keeps its key=value form.
    if (byLevel.empty())
        s << "none";
    for (auto it = byLevel.begin(); it != byLevel.end(); ++it)
        s << (it == byLevel.begin() ? "" : ",") << it->first << ':' << it->second;

    // The HUD: the speed at the end of the run, the buy control's price, the money popups shown.
    s << " time_scale=" << _world->GetTime().TimeScale() << " attraction_price="
      << (game::UIBuyAttraction::Instance ? game::UIBuyAttraction::Instance->Price() : 0)
      << " popups=" << (game::MoneySpend::Instance ? game::MoneySpend::Instance->PopupsShown() : 0);
    return s.str();
}

}  // namespace app
