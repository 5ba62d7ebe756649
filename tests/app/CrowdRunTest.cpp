// Long runs of the game's own park with every ride open, through the same session the executable runs:
// whatever the crowd, no guest is ever stuck, rides go on in every five minutes, no two guests walk as
// one on a single spot and a guest standing still plays "Idle". One case moves a ride to the other side
// of the first, so that two flows of guests meet head-on on the road.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <utility>

#include "app/GameSession.h"
#include "content/ContentLoader.h"
#include "game/core/ParkStats.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/guests/GuestWatch.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "support/CrowdPark.h"

namespace fs = std::filesystem;

namespace {

struct CrowdCase {
    const char* name;
    int guests;
    /// Moves the second ride to the other side of the first (x of its place), or 0 to keep the park.
    float secondRideX;
};

class CrowdRun : public ::testing::TestWithParam<CrowdCase> {};

#ifdef PARKLOOP_SANITIZE_BUILD
// The sanitizers run many times slower (60 guests for 30 minutes take about two minutes there): ten
// minutes, two windows, keep the suite within CI's time.
constexpr double GameSeconds = 10.0 * 60.0;
#else
constexpr double GameSeconds = 30.0 * 60.0;
#endif
constexpr double Window = 5.0 * 60.0;
constexpr double SampleEvery = 10.0;
/// A guest that has stood this long is standing, not between two steps. [Units: s of game time]
constexpr double Standing = 2.0;

}  // namespace

TEST_P(CrowdRun, NoGuestIsEverStuckAndRidesGoOnInEveryFiveMinutes) {
    const CrowdCase c = GetParam();
#ifdef PARKLOOP_SANITIZE_BUILD
    if (c.guests > 60)
        GTEST_SKIP() << "a crowd of " << c.guests << " for 30 minutes is too slow under the sanitizers";
#endif
    // A save of level-1 guests with every ride open, as a player far into the park has.
    app::Options options;
    options.seed = 1;
    support::CrowdPark park(
        std::string("crowd-") + c.name,
        {.guests = c.guests,
         .currentAttraction = std::nullopt,
         .levels = support::GuestLevels::AllOne,
         .hats = true},
        options,
        [&](content::GameContent& content) {
            if (c.secondRideX != 0.0f)
                content.park.parks.at(0).attractions.at(1).place.position.x = c.secondRideX;
        },
        fs::path(PARKLOOP_SOURCE_DIR) / "content");
    app::GameSession& session = park.Session();

    std::uint64_t ridesBefore = 0;
    double nextSample = SampleEvery;
    double nextWindow = Window;
    while (session.GameSeconds() < GameSeconds) {
        session.Frame(1.0 / 60.0);
        if (session.GameSeconds() + 1e-9 < nextSample)
            continue;
        const double now = nextSample;
        nextSample += SampleEvery;

        // Every guest out in the park: stuck nowhere, on a spot of its own, and standing only in "Idle".
        std::map<std::pair<float, float>, int> spots;
        int index = 0;
        for (const auto& ref : game::GuestSpawner::Instance->GuestsList()) {
            const game::Guest* g = ref.Get();
            const int i = index++;
            if (!g || !g->IsActive())
                continue;
            const glm::vec3 p = g->GetTransform().Position();
            EXPECT_FALSE(game::GuestWatch::IsStuck(*g))
                << "t=" << now << " guest " << i << " at (" << p.x << ", " << p.z << ") still for "
                << g->StillSeconds() << " s";
            const int onSpot = ++spots[std::make_pair(p.x, p.z)];
            EXPECT_EQ(onSpot, 1) << "t=" << now << " guest " << i << " shares its spot";
            // Standing: held (speed 0), or free but already at its destination (waiting at an entrance);
            // not one released this very frame, whose first step is still to come.
            const platform::NavAgent* agent = g->GetComponent<platform::NavAgent>();
            const bool atDestination =
                glm::distance(p, agent->Destination()) <= agent->StoppingDistance() + 0.01f;
            if (g->StillSeconds() >= Standing && (agent->Speed() == 0.0f || atDestination)) {
                EXPECT_EQ(g->GetComponent<platform::Animator>()->CurrentStateName(), "Idle")
                    << "t=" << now << " guest " << i << " stands still for " << g->StillSeconds() << " s";
            }
        }
        if (HasFailure())
            return;  // one sample's worth of messages says it

        if (now + 1e-9 >= nextWindow) {
            const std::uint64_t rides = session.World().GetSystem<game::ParkStats>().RidesCompleted;
            EXPECT_GT(rides, ridesBefore) << "no ride in the five minutes up to " << now << " s";
            ridesBefore = rides;
            nextWindow += Window;
        }
    }
    const std::string summary = session.Summary();
    EXPECT_NE(summary.find(" stuck=0"), std::string::npos) << summary;
}

INSTANTIATE_TEST_SUITE_P(Crowds, CrowdRun,
                         ::testing::Values(CrowdCase{"Guests60", 60, 0.0f}, CrowdCase{"Guests250", 250, 0.0f},
                                           CrowdCase{"Guests1000", 1000, 0.0f},
                                           CrowdCase{"HeadOn60", 60, -22.0f},
                                           CrowdCase{"HeadOn250", 250, -22.0f}),
                         [](const auto& info) { return std::string(info.param.name); });
