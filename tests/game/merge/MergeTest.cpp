/*
 * Drives the merge controller inside a running park and compares three views of one merge: the
 * live guests and seats, the stored ones, and the figures on show. A press writes its result to
 * the store in the same frame, while the live lists change about three seconds of game time later,
 * or at once through CompleteShow. A guest merge then keeps the controller busy until the survivor
 * is back in the park, whereas a seat merge ends at its result. Seats, indices and design values
 * have to be set before Start, which builds the park from them. The later cases interrupt the
 * show, replace the level copy or move the view.
 */
#include <gtest/gtest.h>

#include "MergeFixture.h"
#include "platform/services/Haptics.h"
#include "platform/services/Random.h"
#include "platform/store/PrefsSystem.h"

#include "../../support/ScratchSave.h"

#include <filesystem>

using namespace game;
using namespace game::testing;

namespace {

struct MergeShow : MergeFixture {};

}  // namespace

// --- guest merges ---

TEST_F(MergeShow, ThreeGuestsOfTheTopLevelMergeIntoOneOfTheNextAndTheStoreHoldsItFromThePress) {
    Start();
    // A fatal assertion inside Start returns from Start alone, so the test has to stop itself here
    // before it uses a park that was not built.
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Guest*> g = WalkingGuests({3, 3, 3, 2, 2, 2});
    Merge* merge = MergeController();
    ASSERT_NE(merge, nullptr);

    // Levels 3 and 2 both have three guests, so this also settles which level wins: the higher
    // one. The query fills Guests() in guest-list order, and its first entry is the survivor.
    ASSERT_TRUE(merge->TryCanMergeMan());
    ASSERT_TRUE(merge->ActivateMergeMan());
    EXPECT_TRUE(merge->isMerge);
    EXPECT_EQ(merge->Guests()[0].Get(), g[0]);
    EXPECT_EQ(merge->Guests()[2].Get(), g[2]);
    // Stored as the result will leave it, in the press's own frame: a kill now loses nothing paid for.
    EXPECT_EQ(StoredLevels(), (std::vector<int>{4, 2, 2, 2}));
    EXPECT_EQ(Levels(), (std::vector<int>{3, 3, 3, 2, 2, 2})) << "the show has not reached its result";
    // The participants leave the park's traffic but stay visible: inactive and without collision,
    // so that they neither walk nor block others while their figures play the show.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(g[static_cast<std::size_t>(i)]->IsActive());
        EXPECT_TRUE(g[static_cast<std::size_t>(i)]->isMerge);
        EXPECT_TRUE(Shown(g[static_cast<std::size_t>(i)])) << "the figure is on show";
        EXPECT_FALSE(Colliding(g[static_cast<std::size_t>(i)]));
    }

    // A guest bought during the show is saved next to the merge's result, not next to its participants.
    Spawner()->CreateGuestBus(1, 0, false);
    // The three level 3 guests already count as one level 4 in the first slot, so the newcomer
    // goes to the fifth slot. Saving the live list here would write seven guests and undo the
    // stored merge.
    EXPECT_EQ(StoredLevels(), (std::vector<int>{4, 2, 2, 2, 1}));

    // The two waits bracket the result: at 2.9 s the live list still has 6 + 1 = 7 guests, and at
    // 3.1 s three have become one, leaving 5.
    Seconds(2.9);
    EXPECT_EQ(Levels().size(), 7u) << "no result before 3 s";
    // Counted just before the result, so the one extra heavy impact belongs to the result and not
    // to the press.
    const auto heavyBefore = world.GetSystem<platform::Haptics>().Count(platform::HapticImpact::Heavy);
    Seconds(0.2);
    EXPECT_EQ(Levels(), (std::vector<int>{4, 2, 2, 2, 1}));
    EXPECT_EQ(StoredLevels(), (std::vector<int>{4, 2, 2, 2, 1}));
    EXPECT_EQ(g[0]->LevelGuest(), 4);
    EXPECT_EQ(world.GetSystem<platform::Haptics>().Count(platform::HapticImpact::Heavy), heavyBefore + 1);
    EXPECT_EQ(Stats().MergesGuests, 1u);
    EXPECT_TRUE(merge->isMerge) << "the merge lasts until the merged guest is back";

    ASSERT_TRUE(UntilMergeEnds());
    EXPECT_TRUE(g[0]->IsActive());
    EXPECT_FALSE(g[0]->isMerge);
    EXPECT_TRUE(Walking(g[0]));
    // A returning survivor may hang under a parachute or balloon for a while, so its parent shows
    // whether it was handed back to the level.
    EXPECT_EQ(g[0]->Object().Parent(), &LevelCopy()->Object()) << "back in the level, out of any vehicle";
    EXPECT_EQ(g[4]->LevelGuest(), 2) << "the lower level was left alone";
}

TEST_F(MergeShow, OfFourEqualGuestsTheFirstThreeMergeAndALowerLevelWinsWhenTheTopHasTwo) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Guest*> g = WalkingGuests({2, 2, 2, 2});
    ASSERT_TRUE(MergeController()->ActivateMergeMan());
    Seconds(3.1);
    EXPECT_EQ(Levels(), (std::vector<int>{3, 2}));
    EXPECT_EQ(g[0]->LevelGuest(), 3) << "the first in the list survives";
    EXPECT_EQ(g[3]->LevelGuest(), 2) << "the fourth is not taken";
    ASSERT_TRUE(UntilMergeEnds());

    // With the level-3 survivor back, one more level 3 makes two: the three level-1 guests merge.
    std::vector<Guest*> more = WalkingGuests({3, 1, 1, 1});
    // The list now holds levels 3, 2, 3, 1, 1, 1. Level 3 has two guests and level 2 has one, so
    // the search has to go down to level 1, whose first guest is more[1].
    ASSERT_TRUE(MergeController()->TryCanMergeMan());
    EXPECT_EQ(MergeController()->Guests()[0].Get(), more[1]) << "two of level 3 are not three";
}

TEST_F(MergeShow, APressWithoutThreeCandidatesStartsNothingAndSavesNothing) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    WalkingGuests({1, 1, 2});
    const std::vector<int> stored = StoredLevels();
    Merge* merge = MergeController();
    EXPECT_FALSE(merge->TryCanMergeMan());
    EXPECT_FALSE(merge->ActivateMergeMan());
    EXPECT_FALSE(merge->isMerge);
    EXPECT_TRUE(merge->Guests().empty());
    EXPECT_FALSE(merge->ActivateMergeCell()) << "one seat is not three";
    EXPECT_FALSE(merge->isMerge);
    EXPECT_EQ(StoredLevels(), stored);
    // Longer than the three seconds a show needs, so a merge started by a refused press would have
    // changed the list by now.
    Seconds(4.0);
    EXPECT_EQ(Levels(), (std::vector<int>{1, 1, 2}));

    // Three candidates, but a controller built with two merge points: nothing is offered.
    WalkingGuests({2, 2});
    // Levels 1, 1, 2, 2, 2 do offer a merge. Proving that first leaves the removed merge point as
    // the sole reason for the refusals that follow.
    ASSERT_TRUE(merge->TryCanMergeMan());
    merge->_points.pop_back();
    EXPECT_FALSE(merge->TryCanMergeMan());
    EXPECT_FALSE(merge->ActivateMergeMan());
    EXPECT_FALSE(merge->isMerge);
}

TEST_F(MergeShow, WhileOneMergeRunsNoOtherOfEitherKindStartsUntilTheMergedGuestIsBack) {
    // Three equal seats and six equal guests leave a possible merge of either kind after the first
    // press, so the refusals below come from the running merge and not from a lack of candidates.
    StoreSeats(0, {0, 0, 0});
    Start();
    ASSERT_FALSE(HasFatalFailure());
    WalkingGuests({1, 1, 1, 1, 1, 1});
    Merge* merge = MergeController();
    ASSERT_TRUE(merge->ActivateMergeMan());
    // A copy, not a reference, so that a query which cleared or refilled the controller's list
    // would show up in the comparison.
    const std::vector<Ref<Guest>> running = merge->Guests();

    EXPECT_FALSE(merge->TryCanMergeMan());
    EXPECT_FALSE(merge->ActivateMergeMan());
    EXPECT_FALSE(merge->TryCanMergeCell());
    EXPECT_FALSE(merge->ActivateMergeCell());
    EXPECT_EQ(merge->Guests(), running) << "a refused query leaves the running merge's list alone";
    EXPECT_TRUE(merge->Cells().empty());

    Seconds(3.2);  // past the result: the guest is on its way back
    EXPECT_FALSE(merge->ActivateMergeCell()) << "the delivery still holds the merge";
    EXPECT_FALSE(merge->ActivateMergeMan());
    ASSERT_TRUE(UntilMergeEnds());
    EXPECT_TRUE(merge->ActivateMergeCell()) << "free again once the guest walks";
}

TEST_F(MergeShow, TheMergedGuestComesBackByEachRouteAndTheSameSeedTakesTheSameRoute) {
    // The values 0 to 2 double as indices into the `seen` counters below.
    enum Route { Toilet, ParachuteRoute, BalloonRoute };
    // Runs one merge on a park seeded with `seed` and tells which way the survivor came back.
    auto runOnce = [](std::uint64_t seed) {
        // A park of its own for each run, since the route depends on the random state. TestBody is
        // pure virtual in the base class and needs an empty body before the struct can be created.
        struct Run : MergeFixture {
            void TestBody() override {}
        } run;
        // Seeded before SetUp and Start, so that random draws made while the park is built belong
        // to the repeatable sequence too. SetUp is called by hand because the framework does so
        // just for the tests it runs itself.
        run.world.GetSystem<platform::Random>().Seed(seed);
        run.SetUp();
        run.Start();
        std::vector<Guest*> g = run.WalkingGuests({1, 1, 1});
        EXPECT_TRUE(run.MergeController()->ActivateMergeMan());
        Parachute* parachute = run.AttractionAt(0)->Parachute();
        Baloon* baloon = run.AttractionAt(0)->Baloon();
        // Up to the frame the route is taken in, at the end of the shrink: walking out of a toilet, or
        // aboard a vehicle.
        const SceneObject* level = &run.LevelCopy()->Object();
        run.StepUntil([&] { return !g[0]->isMerge || g[0]->Object().Parent() != level; }, 600);
        Route route = Toilet;
        // The parachute is told by its object being active, the balloon by the guest hanging from
        // it. If neither holds, the route stays at its starting value, the toilet.
        if (parachute->Object().ActiveSelf()) {
            route = ParachuteRoute;
            EXPECT_EQ(g[0]->Object().Parent(), parachute->_guestParent.Get()) << "hangs under the canopy";
        } else if (g[0]->Object().Parent() == baloon->_guestParent.Get()) {
            route = BalloonRoute;
        }
        if (route != Toilet) {
            EXPECT_FALSE(g[0]->IsActive()) << "carried, not walking, until it is set down";
            EXPECT_TRUE(run.MergeController()->isMerge);
        }
        EXPECT_TRUE(run.UntilMergeEnds());
        EXPECT_TRUE(g[0]->IsActive());
        EXPECT_EQ(g[0]->LevelGuest(), 2);
        EXPECT_FALSE(parachute->Object().ActiveSelf()) << "the parachute is put away";
        run.Frames(30);
        EXPECT_TRUE(Walking(g[0]));
        return route;
    };
    std::vector<int> seen(3, 0);
    // Stops as soon as no counter is zero, or after seed 12. Each seed runs twice, but just the
    // first run is counted; the second has to give the same route.
    for (std::uint64_t seed = 1; seed <= 12 && std::count(seen.begin(), seen.end(), 0) > 0; ++seed) {
        SCOPED_TRACE(seed);
        const Route route = runOnce(seed);
        ++seen[route];
        EXPECT_EQ(runOnce(seed), route) << "a seeded run repeats its route";
    }
    EXPECT_GT(seen[Toilet], 0);
    EXPECT_GT(seen[ParachuteRoute], 0);
    EXPECT_GT(seen[BalloonRoute], 0);
}

TEST_F(MergeShow, ASaveReopenedAfterARunThatEndedMidShowHoldsTheMergesResult) {
    // The run's save on disk; the run ends (its store flushed and closed) a second and a half into the
    // show, as the end of --seconds or a closed window would leave it.
    const support::ScratchSave save("merge");
    const std::filesystem::path& file = save.Path();
    // The file store goes in before the seats are written and the park starts, so that both use
    // the file.
    world.GetSystem<platform::PrefsSystem>().Use(platform::PrefsStore::Open(file));
    StoreSeats(0, {0, 0, 0});
    Start();
    ASSERT_FALSE(HasFatalFailure());
    WalkingGuests({1, 1, 1, 2});
    ASSERT_TRUE(MergeController()->ActivateMergeMan());
    Frames(1);
    Seconds(1.5);
    // Putting another store in place lets go of the file store, which stands for the end of the
    // run. The park itself keeps going, now saving to memory.
    world.GetSystem<platform::PrefsSystem>().Use(platform::PrefsStore::InMemory());

    auto reopened = platform::PrefsStore::Open(file);
    // Four guests of levels 1, 1, 1, 2 become two: the survivor at level 2 in slot 0, and the
    // bystander moved up from slot 3 to slot 1.
    EXPECT_EQ(reopened->GetInt(keys::BuyersCount(0), -1), 2);
    EXPECT_EQ(reopened->GetInt(keys::BuyerLevel(0, 0), -1), 2) << "the survivor at its new level";
    EXPECT_EQ(reopened->GetInt(keys::BuyerLevel(1, 0), -1), 2) << "the guest that took no part";
    // Closed before the park opens the same file again, so that two stores do not hold it at once.
    reopened.reset();

    // The same for a seat merge cut short.
    world.GetSystem<platform::PrefsSystem>().Use(platform::PrefsStore::Open(file));
    // The guest merge is still running in the live park and would refuse the seat merge, so it has
    // to finish first.
    ASSERT_TRUE(UntilMergeEnds());
    ASSERT_TRUE(MergeController()->ActivateMergeCell());
    Frames(1);
    Seconds(1.0);
    world.GetSystem<platform::PrefsSystem>().Use(platform::PrefsStore::InMemory());
    reopened = platform::PrefsStore::Open(file);
    EXPECT_EQ(reopened->GetInt(keys::CellLevel(0, design.indexBase), -1), 1);
    EXPECT_EQ(reopened->GetInt(keys::CellCreated(1, design.indexBase), -1), 0);
    EXPECT_EQ(reopened->GetInt(keys::CellCreated(2, design.indexBase), -1), 0);
    reopened.reset();
}

TEST_F(MergeShow, AShowCutShortReachesItsResultAtOnce) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    WalkingGuests({1, 1, 1, 1});
    Merge* merge = MergeController();
    ASSERT_TRUE(merge->ActivateMergeMan());
    Seconds(1.5);
    // True from the press up to the result. This is the span in which CompleteShow has something
    // to do.
    EXPECT_TRUE(merge->IsBeforeResult());
    merge->CompleteShow();
    EXPECT_EQ(Levels(), (std::vector<int>{2, 1}));
    EXPECT_EQ(StoredLevels(), (std::vector<int>{2, 1}));
    EXPECT_EQ(Stats().MergesGuests, 1u);
    EXPECT_FALSE(merge->IsBeforeResult());
    // The second call must not apply the result again: the merge count stays at 1 and the survivor
    // is not raised twice.
    merge->CompleteShow();  // nothing more to complete
    EXPECT_EQ(Stats().MergesGuests, 1u);
    ASSERT_TRUE(UntilMergeEnds()) << "the survivor still comes back";
}

// --- seat merges ---

TEST_F(MergeShow, ThreeSeatsOfOneLevelMergeIntoTheFirstAndTheOthersBecomeEmptySlots) {
    // Four seats on ride 0 let the candidates be non-adjacent: seats 0, 1 and 3 are at level 0,
    // with the level 1 seat 2 between them.
    design.seats = {4, 3, 3};
    StoreSeats(0, {0, 0, 1, 0});
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Merge* merge = MergeController();
    ASSERT_TRUE(merge->TryCanMergeCell());
    ASSERT_TRUE(merge->ActivateMergeCell());
    EXPECT_EQ(merge->Cells()[0].Get(), CellAt(0, 0));
    EXPECT_EQ(merge->Cells()[1].Get(), CellAt(0, 1));
    EXPECT_EQ(merge->Cells()[2].Get(), CellAt(0, 3));
    // The press's frame stores the result.
    EXPECT_EQ(StoredSeat(0, 0), 1);
    // A merged-away seat is stored as not created, which StoredSeat reports as -1. Seat 2 keeps
    // its level 1 and takes no part, although the survivor now has that level too.
    EXPECT_EQ(StoredSeat(0, 1), -1);
    EXPECT_EQ(StoredSeat(0, 2), 1);
    EXPECT_EQ(StoredSeat(0, 3), -1);
    EXPECT_TRUE(CellAt(0, 1)->IsCreated) << "the seats are on show until the result";

    Seconds(2.9);
    EXPECT_EQ(CellAt(0, 0)->LevelCell(), 0);
    Seconds(0.2);
    EXPECT_FALSE(merge->isMerge) << "a seat merge ends at its result";
    EXPECT_EQ(CellAt(0, 0)->LevelCell(), 1);
    EXPECT_TRUE(CellAt(0, 0)->IsCreated);
    // Freed slots also drop to level 0, so a seat created there later does not start from an old
    // level.
    for (int s : {1, 3}) {
        EXPECT_FALSE(CellAt(0, s)->IsCreated);
        EXPECT_EQ(CellAt(0, s)->LevelCell(), 0);
    }
    EXPECT_EQ(CellAt(0, 2)->LevelCell(), 1);
    EXPECT_EQ(StoredSeat(0, 0), 1);
    EXPECT_EQ(StoredSeat(0, 1), -1);
    EXPECT_EQ(Stats().MergesCells, 1u);

    // Home a second after the result: back under its seat at rest.
    Seconds(1.1);
    const platform::Transform& bone = CellAt(0, 0)->MainBone()->GetTransform();
    EXPECT_EQ(CellAt(0, 0)->MainBone()->Parent(), &CellAt(0, 0)->Object());
    EXPECT_LT(glm::length(bone.LocalPosition()), 1e-4f);
    EXPECT_LT(glm::length(bone.LocalScale() - glm::vec3(1.0f)), 1e-4f);
    EXPECT_FALSE(CellAt(0, 0)->isMerge);
}

TEST_F(MergeShow, AMergedAwaySeatPaysItsRiderAtTheOldLevelAndTheSurvivorsRiderRidesOn) {
    // Far longer than the show, so no ride ends by itself and the change in coins comes from the
    // merge alone.
    design.waitTime = 100.0f;
    StoreSeats(0, {0, 0, 0});
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* onFirst = MakeArrivedGuest(0, 2);
    Guest* onSecond = MakeArrivedGuest(0, 2);
    onFirst->WaitForExitFromAttraction(CellAt(0, 0));
    onSecond->WaitForExitFromAttraction(CellAt(0, 1));
    const int before = Coins();
    ASSERT_TRUE(MergeController()->ActivateMergeCell());
    Seconds(3.1);
    EXPECT_EQ(Coins() - before, 2 * 1 * design.incomes[0]) << "paid at the seat's level before the merge";
    EXPECT_FALSE(Riding(onSecond));
    EXPECT_TRUE(onSecond->IsActive()) << "walks on";
    EXPECT_TRUE(Riding(onFirst));
    EXPECT_EQ(CellAt(0, 0)->Rider(), onFirst);
}

TEST_F(MergeShow, ASeatMergeSavesTheRideItsSeatsBelongToWhenTheViewMovesOnDuringTheShow) {
    // Ride 1 is open as well, but the view starts on ride 0, whose seats are merged.
    SaveIndices(1, 0);
    StoreSeats(0, {0, 0, 0});
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(MergeController()->ActivateMergeCell());
    Seconds(0.5);
    Park()->ChangeAttraction(false);
    ASSERT_EQ(Park()->CurrentAttractionIndex(), 1);
    // Whatever the press stored, the result's own save is the owner's: wipe attraction 0's keys to see it.
    for (int s = 0; s < 3; ++s) Store().SetInt(keys::CellCreated(s, design.indexBase), 0);
    // Together with the 0.5 s before the switch this makes 3.2 s, just past the result.
    Seconds(2.7);
    ASSERT_FALSE(MergeController()->isMerge);
    EXPECT_EQ(StoredSeat(0, 0), 1);
    EXPECT_EQ(StoredSeat(0, 1), -1);
    EXPECT_EQ(StoredSeat(1, 0), -1) << "the ride in view is not saved in its place";
}

TEST_F(MergeShow, EachRideSearchesItsSeatMergeFromItsOwnSeatsLevels) {
    // After a restart with ride 0 in view, ride 1's level-3 seats report to ride 1.
    SaveIndices(1, 0);
    StoreSeats(1, {3, 3, 3});
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // Had the seats reported to the ride in view, ride 0 would hold 3 here and ride 1 would find
    // no level to search from.
    EXPECT_EQ(AttractionAt(0)->maxCellLevel, 0);
    EXPECT_EQ(AttractionAt(1)->maxCellLevel, 3);
    EXPECT_FALSE(MergeController()->TryCanMergeCell()) << "ride 0 has one seat";
    Park()->ChangeAttraction(false);
    // The query works on the ride in view, so the same call that failed for ride 0 succeeds once
    // the view has moved to ride 1.
    ASSERT_TRUE(MergeController()->TryCanMergeCell());
    EXPECT_EQ(MergeController()->Cells()[0].Get(), CellAt(1, 0));
    ASSERT_TRUE(MergeController()->ActivateMergeCell());
    Seconds(3.1);
    EXPECT_EQ(CellAt(1, 0)->LevelCell(), 4);
    EXPECT_EQ(AttractionAt(1)->maxCellLevel, 4);
    EXPECT_EQ(AttractionAt(0)->maxCellLevel, 0);
}

TEST_F(MergeShow, ANextLevelStartedMidShowFindsTheMergeInTheStore) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    WalkingGuests({1, 1, 1, 3});
    ASSERT_TRUE(MergeController()->ActivateMergeMan());
    Seconds(1.0);
    // The level copy is replaced (as when the next level starts) with the show half done.
    manager->Init();
    // Init replaces the level copy, so spawner, park and controller are looked up afresh from here
    // on. Pointers into the old copy must not be used.
    ASSERT_TRUE(StepUntil([this] { return Spawner() && Park() && Park()->HasStarted(); }, 20));
    Frames(2);
    // The new copy reads its guests from the store. Because the press had already saved levels 2
    // and 3, the result survives although the old show never reached it.
    EXPECT_EQ(StoredLevels(), (std::vector<int>{2, 3}));
    EXPECT_EQ(Levels(), (std::vector<int>{2, 3})) << "the new copy loads the merged guest";
    EXPECT_FALSE(MergeController()->isMerge) << "the new copy's controller is idle";
}

TEST_F(MergeShow, WhileTheViewIsOnARideNotYetOpenTheMergedGuestComesBackAtTheLastOpenOneAndHeadsOut) {
    // Ride 0 is the only open one while the view is on ride 1, so the place of return and the
    // guest's next target differ.
    SaveIndices(0, 1);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Guest*> g = WalkingGuests({1, 1, 1});
    ASSERT_TRUE(MergeController()->ActivateMergeMan());
    ASSERT_TRUE(UntilMergeEnds());
    EXPECT_EQ(g[0]->CurrentIndex(), 1) << "the index of the ride in view";
    EXPECT_TRUE(g[0]->IsGoToExit()) << "not open yet: the guest walks to the exit";
    // Set down at ride 0's toilet, parachute or balloon, not at ride 1's.
    const glm::vec3 at = PositionOf(g[0]);
    const Attraction* ride = AttractionAt(0);
    // The route is random, so the guest may have been set down at any of ride 0's three places.
    // The nearest one counts, and the position is read as soon as the merge ends, before the guest
    // has walked far.
    const float nearest =
        std::min({FlatDistance(at, ride->Toilet()->SpawnPoint()->GetTransform().Position()),
                  FlatDistance(at, ride->Parachute()->_guestParent->GetTransform().Position()),
                  FlatDistance(at, ride->Baloon()->_guestParent->GetTransform().Position())});
    EXPECT_LT(nearest, 1.0f);
}
