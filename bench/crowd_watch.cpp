// A long run of the default park with every ride open, watched guest by guest: rides and stuck guests
// in every window of game time, and at the end every guest that has stood still for a minute or more
// (where, doing what, playing which clip, for how long). Not a timing benchmark: a scenario run.
// Usage: crowd_watch [GUESTS=60] [GAME_SECONDS=1800] [SEED=1] [WINDOW_SECONDS=300] [CONTENT_DIR]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "app/GameSession.h"
#include "content/ContentLoader.h"
#include "game/core/ParkStats.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/guests/GuestWatch.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "support/CrowdPark.h"

namespace {
namespace fs = std::filesystem;

// The fallback applies only when the argument is absent. One that is given but has no leading
// number reads as 0, since that is what atoi returns.
int Arg(int argc, char** argv, int i, int fallback) {
    return argc > i ? std::atoi(argv[i]) : fallback;
}

// Looks for the guest by pointer through every attraction's waiting list. It is called only after
// the run and only for guests still for a minute, so the full scan costs the frames nothing.
bool InWaitList(const game::Guest* g) {
    for (const auto& a : game::AmusementPark::Instance->AttractionsList())
        for (const auto& w : a->WaitList())
            if (w.Get() == g)
                return true;
    return false;
}

}  // namespace

// Results are text only: stuck guests leave the exit status at 0, and 1 means the park could not
// be built. Arguments go by position, so naming a content directory takes all four numbers before
// it.
int main(int argc, char** argv) {
    const int guests = Arg(argc, argv, 1, 60);
    const int seconds = Arg(argc, argv, 2, 1800);
    const int seed = Arg(argc, argv, 3, 1);
    const int window = Arg(argc, argv, 4, 300);

    const fs::path contentDir = argc > 5 ? fs::path(argv[5]) : content::DefaultContentDirectory();
    app::Options options;
    options.seed = static_cast<std::uint64_t>(seed);
    // Declared outside the try because the session used for the rest of main is borrowed from this
    // park, which has to outlive it.
    std::unique_ptr<support::CrowdPark> park;
    try {
        park = std::make_unique<support::CrowdPark>("crowd-watch",
                                                    support::CrowdSave{.guests = guests,
                                                                       .currentAttraction = 0,
                                                                       .levels = support::GuestLevels::AllOne,
                                                                       .hats = true},
                                                    options, support::ContentEdit{}, contentDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crowd_watch: %s\n", e.what());
        return 1;
    }
    app::GameSession* session = &park->Session();

    const double frame = 1.0 / 60.0;
    std::uint64_t ridesBefore = 0;
    double nextWindow = window;
    std::printf("guests=%d seconds=%d seed=%d\n", guests, seconds, seed);
    // The length is counted in game time. Frames follow one another without waiting, so a run
    // lasts as long as the machine needs to compute it.
    while (session->GameSeconds() < seconds) {
        session->Frame(frame);
        // For example "12 100 105" prints guest 12 on each frame from 100 s to 105 s, both ends
        // included. A value that does not parse into three numbers prints nothing.
        if (const char* trace = std::getenv("CROWD_WATCH_TRACE")) {
            // "GUEST FROM TO": the guest's every frame between two game times.
            int who = 0;
            double from = 0.0, to = 0.0;
            if (std::sscanf(trace, "%d %lf %lf", &who, &from, &to) == 3 && session->GameSeconds() >= from &&
                session->GameSeconds() <= to) {
                // GUEST is a position in the spawner's list and must lie inside it: at() throws
                // otherwise, and this is outside the try above.
                const game::Guest* g =
                    game::GuestSpawner::Instance->GuestsList().at(static_cast<std::size_t>(who)).Get();
                const auto* agent = g->GetComponent<platform::NavAgent>();
                const glm::vec3 p = g->GetTransform().Position();
                const glm::vec3 f = g->GetTransform().Forward();
                const glm::vec3 v = agent->Velocity();
                std::printf("    t=%.3f pos=(%.3f,%.3f) fwd=(%.2f,%.2f) vel=(%.2f,%.2f) speed=%.1f clip=%s\n",
                            session->GameSeconds(), p.x, p.z, f.x, f.z, v.x, v.z, agent->Speed(),
                            std::string(g->GetComponent<platform::Animator>()->CurrentStateName()).c_str());
            }
        }
        // The small tolerance lets a sum of 1/60 s steps that lands a hair under the boundary
        // still close the window on that frame. Only full windows are reported: 1000 s in windows
        // of 300 gives lines at 300, 600 and 900.
        if (session->GameSeconds() + 1e-9 >= nextWindow) {
            const auto rides = session->World().GetSystem<game::ParkStats>().RidesCompleted;
            int still30 = 0;
            double longest = 0.0;
            for (const auto& ref : game::GuestSpawner::Instance->GuestsList()) {
                // Empty references and inactive guests are left out, so the still figures cover
                // only guests out in the park at the moment the window closes.
                if (const game::Guest* g = ref.Get(); g && g->IsActive()) {
                    still30 += g->StillSeconds() >= 30.0;
                    longest = std::max(longest, g->StillSeconds());
                }
            }
            std::printf("t=%5.0f rides_in_window=%llu stuck=%d still_30s=%d longest_still_s=%.0f\n",
                        nextWindow, static_cast<unsigned long long>(rides - ridesBefore),
                        game::GuestWatch::CountStuck(), still30, longest);
            // The time must equal a window's end exactly: with windows of 300 s, 600 dumps the
            // crowd and 500 never matches.
            if (const char* at = std::getenv("CROWD_WATCH_DUMP_AT"); at && std::atof(at) == nextWindow) {
                int index = 0;
                for (const auto& ref : game::GuestSpawner::Instance->GuestsList()) {
                    const game::Guest* g = ref.Get();
                    // Numbered before the skip below, so the printed index stays the guest's place
                    // in the list, the same number CROWD_WATCH_TRACE takes.
                    const int i = index++;
                    if (!g || !g->IsActive())
                        continue;
                    const glm::vec3 p = g->GetTransform().Position();
                    const auto* agent = g->GetComponent<platform::NavAgent>();
                    const auto* animator = g->GetComponent<platform::Animator>();
                    // A speed of -1 marks a guest without an agent, as distinct from one standing
                    // at 0. The temporary string holding the clip's name lives until printf
                    // returns, so its c_str() stays valid for the call.
                    std::printf(
                        "  guest=%d pos=(%.2f,%.2f) still_s=%.1f heading_for=%d exit=%d first=%d speed=%.1f "
                        "clip=%s corners=%zu\n",
                        i, p.x, p.z, g->StillSeconds(), g->CurrentIndex(), g->IsGoToExit(),
                        g->IsFirstInQueue(), agent ? agent->Speed() : -1.0f,
                        animator ? std::string(animator->CurrentStateName()).c_str() : "-",
                        agent ? agent->PathCorners().size() : 0);
                }
            }
            // Makes each window's line show at once when the output goes to a file or a pipe,
            // where it would otherwise sit in the buffer during a long run.
            std::fflush(stdout);
            // The ride counter runs on over the whole game, so the next window subtracts the value
            // reached here.
            ridesBefore = rides;
            nextWindow += window;
        }
    }

    // Every guest still for a minute or more, and the spots shared by several guests.
    std::map<std::tuple<float, float>, int> spots;
    int index = 0;
    for (const auto& ref : game::GuestSpawner::Instance->GuestsList()) {
        const game::Guest* g = ref.Get();
        const int i = index++;
        if (!g || !g->IsActive())
            continue;
        const glm::vec3 p = g->GetTransform().Position();
        // Counted before the stillness test, so walking guests are included. Two guests share a
        // spot only if x and z are exactly equal; a centimetre apart makes two spots.
        ++spots[{p.x, p.z}];
        const double still = g->StillSeconds();
        if (still < 60.0)
            continue;
        const auto* agent = g->GetComponent<platform::NavAgent>();
        const auto* animator = g->GetComponent<platform::Animator>();
        std::printf(
            "still guest=%d pos=(%.2f,%.2f) still_s=%.0f heading_for=%d first=%d waiting=%d speed=%.2f "
            "clip=%s stuck=%d\n",
            i, p.x, p.z, still, g->CurrentIndex(), g->IsFirstInQueue(), InWaitList(g),
            agent ? agent->Speed() : -1.0f,
            animator ? std::string(animator->CurrentStateName()).c_str() : "-",
            game::GuestWatch::IsStuck(*g));
    }
    // Adds up guests, not spots: spots holding 3, 2 and 1 guests give 5.
    int shared = 0;
    for (const auto& [spot, count] : spots)
        if (count > 1)
            shared += count;
    std::printf("%s\n", session->Summary().c_str());
    std::printf("guests_sharing_a_spot=%d\n", shared);
    return 0;
}
