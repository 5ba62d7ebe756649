// A purchase in the middle of a crowd: the walkable surface's change is built away from the game thread
// and swapped in at a frame the game fixes, so the park plays the same for one thread and for several;
// and quitting while the change is still being built loses nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/GameSession.h"
#include "content/ContentLoader.h"
#include "game/core/GameManager.h"
#include "game/core/StoreKeys.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavWorld.h"
#include "platform/store/PrefsStore.h"
#include "support/CrowdPark.h"
#include "support/StateHash.h"

namespace fs = std::filesystem;

namespace {

/// Rides of the default park (the last one is the purchase).
int Rides() {
    // Starts a park without guests just to count its rides, so the tests follow the content when
    // rides are added or removed.
    support::CrowdPark park("rides", {.guests = 0, .openAttraction = 0, .currentAttraction = 0});
    park.StartGame();
    return static_cast<int>(game::AmusementPark::Instance->AttractionsList().size());
}

/// Whether a walk along the ground straight through the attraction's body is blocked.
bool BodyBlocksWalking(platform::World& world, const game::Attraction& attraction) {
    const glm::vec3 centre = attraction.Object().GetTransform().Position();
    // Casts a ray 12 units long along x, centred on the ride. It sees the surface in use now, so a
    // change still being built does not count.
    return world.GetSystem<platform::NavWorld>()
        .Surface()
        .Raycast(centre + glm::vec3(-6.0f, 0.0f, 0.0f), centre + glm::vec3(6.0f, 0.0f, 0.0f))
        .Hit;
}

}  // namespace

// The same with the re-plans after the swap worked out on the build thread ahead of the step that plans
// them, and with every plan made in that step.
TEST(PurchaseInCrowd, TheParkAfterAPurchaseIsTheSameForOneAndSeveralThreads) {
    const int rides = Rides();
    // Both parks start with ride index rides - 2 open, which needs at least two rides; the
    // purchase then opens the last, rides - 1.
    ASSERT_GE(rides, 2);
    int pathsAhead = 0;
    // Plays one whole run and returns a hash of how it ended, so runs with different settings can
    // be compared by one number.
    auto play = [&](int threads, bool planAhead) {
        app::Options options;
        options.threads = threads;
        options.seed = 3;
        support::CrowdPark park("purchase-" + std::to_string(threads),
                                {.guests = 400, .openAttraction = rides - 2, .currentAttraction = rides - 2},
                                options);
        platform::World& world = park.Session().World();
        platform::NavWorld& nav = world.GetSystem<platform::NavWorld>();
        // Both settings are made before the game starts, so the whole of play runs under them.
        nav.SetBuildThreads(threads);
        nav.SetPlanAhead(planAhead);
        park.StartGame();
        park.SpreadCrowd();
        park.Play(120);
        // Taken before the purchase, so the checks below can tell the old surface from the swapped
        // one.
        const std::uint64_t version = nav.Surface().Version();
        world.GetInput().PressKey(platform::Key::O);
        // Frames are played singly from here because the timing is what is tested: the purchase
        // frame keeps the old surface, and the next one ends with the swap.
        park.Play(1);
        EXPECT_TRUE(nav.IsRebuildPending()) << "the change is still on its way after the purchase frame";
        EXPECT_EQ(nav.Surface().Version(), version);
        park.Play(1);
        EXPECT_FALSE(nav.IsRebuildPending()) << "swapped in at the end of the next frame";
        EXPECT_EQ(nav.Surface().Version(), version + 1);
        EXPECT_GT(nav.LastSwap().Tiles, 0);
        // The first frame on the new surface. The statistics cover only the latest frame, so they
        // have to be read before playing on.
        park.Play(1);
        if (planAhead)
            pathsAhead = nav.Agents().LastFrameStats().PathsAhead;
        // Plays long enough for a small difference after the swap to spread through the crowd and
        // show in the hash.
        park.Play(479);
        EXPECT_EQ(game::AmusementPark::Instance->OpenAttractionIndex(), rides - 1);
        support::StateHash hash;
        // The swap's frame is part of the hash, so a run that swapped earlier or later differs
        // even if the crowd ended alike.
        hash.Add(nav.LastSwap().Frame);
        hash.Add(nav.Surface().PolyCount());
        for (const auto& g : game::GuestSpawner::Instance->GuestsList()) {
            if (!g)
                continue;
            hash.Add(g->IsActive());
            hash.Add(g->CurrentIndex());
            // Only whether there is a cell goes in: a pointer's value would differ between runs of
            // the same park.
            hash.Add(g->CurrentCell() != nullptr);
            hash.Add(g->Object().GetTransform().Position());
            hash.Add(g->GetComponent<platform::NavAgent>()->Velocity());
        }
        for (const auto& a : game::AmusementPark::Instance->AttractionsList()) hash.Add(a->WaitList().size());
        hash.Add(game::GameManager::Instance->Coins());
        return hash.value;
    };
    const std::uint64_t one = play(1, true);
    // Checked before the four-thread run overwrites the count. Without plans made ahead, the
    // comparison with the last run would prove nothing.
    EXPECT_GT(pathsAhead, 0) << "the frame after the swap took re-plans worked out ahead";
    EXPECT_EQ(play(4, true), one) << "four threads";
    EXPECT_EQ(play(1, false), one) << "every re-plan made in the step after the swap";
}

TEST(PurchaseInCrowd, QuittingWhileTheChangeIsBeingBuiltKeepsThePurchaseAndItsSurface) {
    const int rides = Rides();
    ASSERT_GE(rides, 2);
    const fs::path dir = fs::temp_directory_path() / ("parkloop-quit-purchase-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path save = dir / "save.sqlite3";
    constexpr int kGuests = 200;
    {
        // The block ends the store's life before a session opens the same file. It writes a save
        // with the last ride still to buy and 200 guests at level 1.
        auto store = platform::PrefsStore::Open(save);
        store->SetInt(game::keys::OpenAttractionIndex, rides - 2);
        store->SetInt(game::keys::CurrentAttractionIndex, rides - 2);
        store->SetInt(game::keys::BuyersCount(0), kGuests);
        for (int i = 0; i < kGuests; ++i) store->SetInt(game::keys::BuyerLevel(i, 0), 1);
        store->EndFrame();
    }
    content::Diagnostics d;
    const auto content = content::LoadGameContent(content::DefaultContentDirectory(), d);
    ASSERT_TRUE(content);
    app::Options options;
    options.threads = 4;
    // Starts a session on the same save each time and plays it through loading into the game, plus
    // three frames, so both halves of the test look at the park at the same point.
    auto start = [&] {
        auto session =
            std::make_unique<app::GameSession>(options, content::GameContent(*content), std::nullopt, save);
        while (session->World().ActiveSceneName() != "Game") session->Frame(support::CrowdPark::Frame);
        for (int i = 0; i < 3; ++i) session->Frame(support::CrowdPark::Frame);
        return session;
    };
    {
        auto session = start();
        // Shows that the ray passes before the purchase, so that a blocked ray after the restart
        // can only come from the bought ride.
        ASSERT_FALSE(
            BodyBlocksWalking(session->World(), *game::AmusementPark::Instance->AttractionsList().back()))
            << "the last ride is not open yet";
        session->World().GetInput().PressKey(platform::Key::O);
        // Exactly one frame: the purchase is made, but a second frame would swap the change in and
        // leave nothing half built.
        session->Frame(support::CrowdPark::Frame);
        ASSERT_TRUE(session->World().GetSystem<platform::NavWorld>().IsRebuildPending());
        // Quit here: the session ends with the change half built.
    }
    {
        // The first session was destroyed at the end of its block, so this one knows of the
        // purchase only through the save.
        auto session = start();
        EXPECT_EQ(game::AmusementPark::Instance->OpenAttractionIndex(), rides - 1);
        EXPECT_TRUE(
            BodyBlocksWalking(session->World(), *game::AmusementPark::Instance->AttractionsList().back()))
            << "the surface of the restarted park has the bought ride in it";
        EXPECT_EQ(static_cast<int>(game::GuestSpawner::Instance->GuestsList().size()), kGuests);
        // With no change outstanding, the ray above was cast on the finished surface.
        EXPECT_FALSE(session->World().GetSystem<platform::NavWorld>().IsRebuildPending());
    }
    fs::remove_all(dir);
}
