/*
 * Builds a throwaway save on disk, starts a game session on it and drives that session by fixed
 * time steps. The constructor writes the save and loads the content before the session exists,
 * because both are handed to it. StartGame has to come before SpreadCrowd, which reaches the park
 * and the guests through the game's global instances rather than through the session.
 */
#include "support/CrowdPark.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>

#include "content/Diagnostics.h"
#include "game/core/StoreKeys.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/store/PrefsStore.h"

namespace support {
namespace fs = std::filesystem;

namespace {
/// Parks alive at once in one process get folders of their own.
std::atomic<int> gParks{0};
}  // namespace

CrowdPark::CrowdPark(const std::string& name, const CrowdSave& save, const app::Options& options,
                     const ContentEdit& edit, const fs::path& contentDir) {
    // The process id separates test programs running side by side, and the counter separates parks
    // within one process.
    _dir = fs::temp_directory_path() /
           ("parkloop-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(gParks++));
    _save = _dir / "save.sqlite3";
    fs::remove_all(_dir);
    fs::create_directories(_dir);
    {
        // The inner scope destroys the store before the session is given the same file.
        auto store = platform::PrefsStore::Open(_save);
        store->SetInt(game::keys::OpenAttractionIndex, save.openAttraction);
        if (save.currentAttraction)
            store->SetInt(game::keys::CurrentAttractionIndex, *save.currentAttraction);
        store->SetInt(game::keys::BuyersCount(0), save.guests);
        for (int i = 0; i < save.guests; ++i) {
            // Levels cycle 1, 2, 3: guest 4 gets 1 + 4 % 3 = 2.
            store->SetInt(game::keys::BuyerLevel(i, 0),
                          save.levels == GuestLevels::OneToThree ? 1 + i % 3 : 1);
            if (save.hats)
                store->SetInt(game::keys::BuyerHat(i, 0), i % 7);
        }
        store->EndFrame();
    }
    content::Diagnostics diagnostics;
    auto loaded = content::LoadGameContent(contentDir, diagnostics);
    if (!loaded) {
        // A constructor that throws gets no destructor call, so the folder has to be removed here.
        fs::remove_all(_dir);
        throw std::runtime_error("the content in " + contentDir.string() + " does not load" +
                                 (diagnostics.Lines().empty() ? "" : ": " + diagnostics.Lines().front()));
    }
    // Only ever raises a limit, and runs before the edit, so the edit has the last word.
    for (content::ParkDesign& p : loaded->park.parks) p.MaxGuests = std::max(p.MaxGuests, save.guests);
    if (edit)
        edit(*loaded);
    _session = std::make_unique<app::GameSession>(options, std::move(*loaded), std::nullopt, _save);
}

CrowdPark::~CrowdPark() {
    _session.reset();
    fs::remove_all(_dir);
}

double CrowdPark::StartGame() {
    while (_session->World().ActiveSceneName() != "Game") _session->Frame(Frame);
    // Timing starts once the game scene is active, so the loading frames are not counted.
    const auto t0 = std::chrono::steady_clock::now();
    _session->Frame(Frame);
    _session->Frame(Frame);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

int CrowdPark::SpreadCrowd() {
    const auto& rides = game::AmusementPark::Instance->AttractionsList();
    int n = 0;
    for (const auto& g : game::GuestSpawner::Instance->GuestsList()) {
        if (!g || g->IsActive())
            continue;
        const game::Attraction* ride = rides[static_cast<std::size_t>(n) % rides.size()].Get();
        glm::vec3 at = ride->PointAttractionEnter()->GetTransform().Position();
        // Offsets run from -11 to 11 in x and 2 to 20 in z; n = 5 gives -10 and 20.
        at += glm::vec3(static_cast<float>((n * 37) % 23) - 11.0f, 0.0f,
                        static_cast<float>((n * 53) % 19) + 2.0f);
        g->Object().GetTransform().SetPosition(at);
        g->SetCurrentIndex(n % static_cast<int>(rides.size()));
        g->Activate();
        // Counts only guests sent out, so skipped ones leave no gap in the pattern.
        ++n;
    }
    return n;
}

void CrowdPark::Play(int frames) {
    for (int i = 0; i < frames; ++i) _session->Frame(Frame);
}

int DefaultRideCount() {
    // The static initialiser runs once, so later calls return the stored count without starting
    // another session.
    static const int count = [] {
        CrowdPark empty("ride-count", {.guests = 0, .openAttraction = 0, .currentAttraction = 0});
        empty.StartGame();
        return static_cast<int>(game::AmusementPark::Instance->AttractionsList().size());
    }();
    return count;
}

}  // namespace support
