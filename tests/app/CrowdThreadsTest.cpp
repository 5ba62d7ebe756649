// The crowd's pure work runs on the workers, its results applied on the game's thread in a fixed order:
// the park after many frames is the same, to the bit, for one thread and for several.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "app/GameSession.h"
#include "game/core/GameManager.h"
#include "game/core/ParkStats.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestLookAhead.h"
#include "game/guests/GuestSpawner.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/services/Random.h"
#include "support/CrowdPark.h"
#include "support/StateHash.h"

namespace {

/// The default park with every ride open and `guests` saved guests, sent out at once over the park.
/// `steadyTicks` off, every guest's tick runs in full, also where the look-ahead's pass found it would
/// change nothing.
std::uint64_t PlayAndHash(int threads, int guests, int frames, bool steadyTicks = true) {
    app::Options options;
    options.threads = threads;
    options.seed = 7;
    support::StateHash hash;
    {
        support::CrowdPark park("threads-" + std::to_string(threads),
                                {.guests = guests, .currentAttraction = 10}, options);
        app::GameSession& session = park.Session();
        EXPECT_EQ(session.World().GetSystem<platform::JobSystem>().ThreadCount(), threads);
        park.StartGame();
        park.SpreadCrowd();
        int posed = 0;
        std::size_t lookedAt = 0;
        auto& lookAhead = session.World().GetSystem<game::GuestLookAhead>();
        lookAhead.SetSteadyTicks(steadyTicks);
        std::size_t steady = 0;
        for (int f = 0; f < frames; ++f) {
            session.Frame(support::CrowdPark::Frame);
            for (const auto& g : game::GuestSpawner::Instance->GuestsList())
                posed += g && g->GetComponent<platform::Animator>()->WasPosed();
            // The queue look-ahead's answers of every frame, as the workers left them.
            hash.Add(lookAhead.AnswersHash());
            lookedAt += lookAhead.LookedAt();
            steady += lookAhead.SteadyCount();
        }
        if (steadyTicks && threads > 1)
            EXPECT_GT(steady, static_cast<std::size_t>(frames) * guests / 10)
                << "many held guests' ticks were found to change nothing, so skipping them is compared";
        else
            EXPECT_EQ(steady, 0u) << "only a pass with workers looks for them";
        EXPECT_GT(posed, 0) << "some figures are in view, so posing is part of what is compared";
        EXPECT_GT(lookedAt, static_cast<std::size_t>(frames) * guests / 2)
            << "most guests' look-ahead ran in the pass, so its answers are part of what is compared";
        for (const auto& g : game::GuestSpawner::Instance->GuestsList()) {
            if (!g)
                continue;
            hash.Add(g->IsActive());
            hash.Add(g->CurrentIndex());
            hash.Add(g->CurrentCell() != nullptr);
            hash.Add(g->IsFirstInQueue());
            hash.Add(g->StillSeconds());
            const auto* animator = g->GetComponent<platform::Animator>();
            hash.Add(animator->NormalizedTime());
            hash.Add(animator->CurrentStateName().size());
            const auto* agent = g->GetComponent<platform::NavAgent>();
            hash.Add(agent->Speed());
            hash.Add(agent->Velocity());
            hash.AddTree(g->Object());
        }
        for (const auto& a : game::AmusementPark::Instance->AttractionsList()) hash.Add(a->WaitList().size());
        hash.Add(game::GameManager::Instance->Coins());
        hash.Add(session.World().GetSystem<game::ParkStats>().RidesCompleted);
        // The next draw tells the draws made (the sad and happy emoji's among them).
        hash.Add(session.World().GetSystem<platform::Random>().Range(0, 1 << 30));
    }
    return hash.value;
}

}  // namespace

TEST(CrowdThreads, TheParkAfterManyFramesIsTheSameForOneAndSeveralThreads) {
    constexpr int kGuests = 800;
    constexpr int kFrames = 900;  // 15 s: walking, queueing, riding and the first pay-outs
    const std::uint64_t one = PlayAndHash(1, kGuests, kFrames);
    EXPECT_EQ(PlayAndHash(4, kGuests, kFrames), one);
    EXPECT_EQ(PlayAndHash(8, kGuests, kFrames), one);
}

TEST(CrowdThreads, SkippingTheTicksThatChangeNothingLeavesTheParkAsAFullTickWould) {
    constexpr int kGuests = 800;
    constexpr int kFrames = 900;
    const std::uint64_t full = PlayAndHash(4, kGuests, kFrames, false);
    EXPECT_EQ(PlayAndHash(4, kGuests, kFrames, true), full);
    EXPECT_EQ(PlayAndHash(2, kGuests, kFrames, true), full);
    EXPECT_EQ(PlayAndHash(1, kGuests, kFrames, true), full);
}
