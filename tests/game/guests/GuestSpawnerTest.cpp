// The guest spawner: the bus and toilet routes, the saved guest list and its damaged forms, merge
// candidates and the debug key.
#include <gtest/gtest.h>

#include <limits>

#include "GuestFixture.h"

using namespace game;
using namespace game::testing;

namespace {

// Guests enter the park by bus, by an attraction's toilet or from the save, and these tests follow
// each route from the spawner's list to the moment the guest walks. The order of that list is also
// the order of the saved slots, so many checks compare list, store and figure side by side. Stored
// values and `design` settings must be written before `Start`, which loads them. The last part
// checks which guests the spawner offers for a merge, which depends on their level, on their place
// in the list and on whether they are free.
struct Spawning : GuestFixture {
    std::vector<const Guest*> Listed() const {
        // Plain pointers let a single comparison check both identity and order.
        std::vector<const Guest*> out;
        for (const auto& g : Spawner()->GuestsList()) out.push_back(g.Get());
        return out;
    }
};

}  // namespace

// --- the bus route ---
TEST_F(Spawning, ABoughtGuestWaitsHiddenOnTheBusWhichSetsOffAndIsSaved) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(ParkBus()->IsActive()) << "an empty save starts no bus";
    // -1 rather than 0: no count has been written at all, as opposed to an empty list having been
    // saved.
    EXPECT_EQ(StoredCount(), -1) << "and writes nothing";

    Guest* g = BuyGuest();
    EXPECT_EQ(Listed(), std::vector<const Guest*>{g});
    EXPECT_TRUE(ParkBus()->IsActive());
    EXPECT_TRUE(OnBus(g));
    EXPECT_FALSE(Shown(g));
    EXPECT_FALSE(Colliding(g));
    EXPECT_FALSE(AgentOf(g)->Enabled());
    EXPECT_FALSE(g->IsFree());
    EXPECT_EQ(g->CurrentIndex(), 0);
    EXPECT_EQ(g->LevelGuest(), 1);
    // Exactly one hat shows, and it is the one the guest reports and saves.
    EXPECT_EQ(ShownHats(g->_hats), std::vector<int>{g->HatIndex()});
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(StoredLevel(0), 1);
    EXPECT_EQ(StoredHat(0), g->HatIndex());

    Guest* second = BuyGuest();
    // Each purchase saves again, and the new guest takes the slot after the earlier ones.
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_EQ(StoredHat(1), second->HatIndex());
}

TEST_F(Spawning, AGuestBoughtWhileTheBusLetsOthersOffRidesItsNextTripWithoutRestartingIt) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* first = BuyGuest();
    // The first guest walking means the bus has arrived and is letting guests off.
    ASSERT_TRUE(StepUntil([&] { return first->IsActive(); }, 120));
    // Kept as a string of its own, so the comparison below is with the state before the second
    // purchase.
    const std::string state(ParkBus()->GetComponent<platform::Animator>()->CurrentStateName());

    Guest* late = BuyGuest();
    // Only the late guest is listed for the next trip; the first has already left the bus.
    EXPECT_EQ(ParkBus()->GuestsNextShow().size(), 1u);
    EXPECT_EQ(ParkBus()->GuestsNextShow()[0], late);
    EXPECT_EQ(ParkBus()->GetComponent<platform::Animator>()->CurrentStateName(), state);
    ASSERT_TRUE(StepUntil([&] { return late->IsActive(); }, 300)) << "comes with the next trip";
}

TEST_F(Spawning, TheDebugKeyCMakesAFreeLevelOneGuestByBus) {
    // A balance above zero makes a charge for the guest visible.
    design.startBalance = 50;
    Start();
    ASSERT_FALSE(HasFatalFailure());
    PressKey(platform::Key::C);
    Frames(1);
    ASSERT_EQ(Spawner()->GuestsList().size(), 1u);
    const Guest* g = Spawner()->GuestsList()[0].Get();
    EXPECT_EQ(g->LevelGuest(), 1);
    EXPECT_TRUE(OnBus(g));
    EXPECT_EQ(Coins(), 50) << "no coins taken";
    EXPECT_EQ(StoredCount(), 1);
    // More frames without another press must not add a guest.
    Frames(5);
    EXPECT_EQ(Spawner()->GuestsList().size(), 1u) << "one guest per press";
}

// --- the toilet route ---
TEST_F(Spawning, AGuestBoughtAtALaterAttractionEntersByItsToiletAndNeverVisitsTheEarlierOnes) {
    // Opens attractions 0 and 1, so attraction 0 could be ridden and skipping it means something.
    SaveIndices(1, 1);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Toilet* toilet = AttractionAt(1)->Toilet();
    Guest* g = Spawner()->CreateGuestToilet(1, 2, false);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->CurrentIndex(), 1);
    EXPECT_LT(FlatDistance(PositionOf(g), toilet->SpawnPoint()->GetTransform().Position()), 0.3f);
    EXPECT_TRUE(g->IsActive()) << "an idle toilet lets it out at once";
    EXPECT_TRUE(toilet->IsOpen());
    EXPECT_FALSE(OnBus(g));
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(StoredHat(0), g->HatIndex());

    bool visitedFirst = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            // Sampled every frame and kept once true, because a visit to attraction 0 would leave
            // no trace by the time the guest boards the bus.
            visitedFirst = visitedFirst || Waiting(0, g) || SeatOf(0, g) >= 0;
            return OnBus(g);
        },
        1800));
    EXPECT_FALSE(visitedFirst);
    // Boarding resets the index from past the last attraction to 0, so the entry by toilet affects
    // only the first round.
    EXPECT_EQ(g->CurrentIndex(), 0) << "from now on it rides from the first attraction";
}

TEST_F(Spawning, GuestsBoughtTogetherAtALaterAttractionComeOutOfItsToiletOneAtATime) {
    SaveIndices(1, 1);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* a = Spawner()->CreateGuestToilet(1, 0, false);
    Guest* b = Spawner()->CreateGuestToilet(1, 0, false);
    // The first guest finds the toilet idle and steps out within the call; the second has to wait
    // for the door.
    EXPECT_TRUE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_FALSE(Shown(b)) << "waits hidden inside";
    EXPECT_FALSE(b->IsFree());
    ASSERT_TRUE(StepUntil([&] { return b->IsActive(); }, 120)) << "out once the door has closed";
    EXPECT_EQ(StoredCount(), 2);
}

TEST_F(Spawning, AnAttractionWithoutAToiletGetsItsBoughtGuestByBus) {
    Build();
    // The toilet is taken off the level template before `Start`, so the park made from it has none
    // at attraction 1.
    levelTemplate->Object().FindChild("Attraction 1")->GetComponent<Attraction>()->_toilet.Reset();
    SaveIndices(1, 1);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = Spawner()->CreateGuestToilet(2, 0, false);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(OnBus(g));
    EXPECT_EQ(g->LevelGuest(), 2);
    // The fallback drops the attraction as well: the guest starts at index 0 like any other bus
    // guest.
    EXPECT_EQ(g->CurrentIndex(), 0);
    EXPECT_EQ(StoredCount(), 1);
}

// A merged guest comes back walking and is queued in a toilet as well; behind other guests its turn at
// the door comes when it may be queueing at an entrance or riding, and must leave it as it is.
namespace {
// The parameter is true for a merged guest that is riding when its turn comes, false for one that
// queues.
struct BusyToilet : Spawning, ::testing::WithParamInterface<bool> {};
}  // namespace

TEST_P(BusyToilet, AWalkingGuestQueuedBehindOthersInAToiletIsLeftAloneWhenItsTurnComes) {
    const bool riding = GetParam();
    // Longer than the test can run after a guest sits down: the waits below add up to 1208 frames,
    // about 20 seconds. No seat frees by itself and the merged guest's state can change only
    // through the toilet.
    design.waitTime = 30.0f;
    design.clipLength = 1.0f;
    SaveIndices(1, 1);
    const int seats = riding ? 3 : 1;  // attraction 1's created seats
    // Seat 0 exists without a key, so the loop starts at 1: it adds seats 1 and 2 for the riding
    // case and nothing for the queueing one. `Start` reads these keys.
    for (int s = 1; s < seats; ++s) Store().SetInt(keys::CellCreated(s, design.indexBase + 1), 1);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Toilet* toilet = AttractionAt(1)->Toilet();
    if (!riding) {
        // The only seat is taken for the whole test, so the guests that come line up.
        Guest* rider = MakeHeldGuest(1, EntranceOf(1) + glm::vec3(-0.5f, 0.0f, 0.0f));
        rider->SetCurrentIndex(1);
        rider->Activate();
        // The seat has to be taken before the toilet lets anyone out, or one of those guests could
        // get it.
        ASSERT_TRUE(StepUntil([&] { return Riding(rider); }, 120));
    }
    for (int i = 0; i < 3; ++i) Spawner()->CreateGuestToilet(1, 0, false);
    // Three were created, but the first stepped out at once.
    ASSERT_EQ(toilet->QueueCount(), 2u);

    Guest* merged = MakeHeldGuest(2, toilet->SpawnPoint()->GetTransform().Position());
    merged->SetCurrentIndex(1);
    merged->Activate();
    // The guest is already walking when it joins the queue, so it is both on its way to the
    // entrance and third in line for the door.
    toilet->AddGuest(merged);
    // Queueing: in the waiting list, or standing in the line behind the guests that left the toilet first.
    auto settled = [&] {
        // A full second of standing still tells a place in the line from a short halt on the way.
        return riding ? Riding(merged)
                      : Waiting(1, merged) || (!Walking(merged) && merged->StillSeconds() >= 1.0);
    };
    ASSERT_TRUE(StepUntil(settled, 600));
    Frames(5);
    ASSERT_TRUE(settled());
    // If the entry had already been handled while the guest was walking, the rest of the test
    // would prove nothing.
    ASSERT_GE(toilet->QueueCount(), 1u) << "its own entry is still waiting for the door";

    const glm::vec3 where = PositionOf(merged);
    // A queueing guest may be first at the entrance or further back in the line, so its place is
    // recorded and must be the same afterwards.
    const bool listed = Waiting(1, merged);
    ASSERT_TRUE(StepUntil([&] { return toilet->QueueCount() == 0; }, 600));
    // A few more frames give a wrongly restarted guest time to move or to join the line again.
    Frames(3);
    EXPECT_TRUE(settled());
    EXPECT_EQ(Riding(merged), riding);
    // A riding guest is hidden and a queueing one visible; being let out of the toilet would show
    // the rider.
    EXPECT_EQ(Shown(merged), !riding);
    EXPECT_LT(FlatDistance(PositionOf(merged), where), 1e-3f);
    const auto& line = AttractionAt(1)->WaitList();
    EXPECT_EQ(std::count(line.begin(), line.end(), merged), listed ? 1 : 0) << "not queued a second time";
    EXPECT_EQ(merged->CurrentIndex(), 1);
}
INSTANTIATE_TEST_SUITE_P(RidingOrQueueing, BusyToilet, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Riding" : "Queueing"; });

// --- the saved guest list ---
TEST_F(Spawning, FiveStoredGuestsBoardTheBusWithTheirLevelsAndHatsAndLeaveItInOrderOneGapApart) {
    // Pairs of level and hat, in slot order.
    const std::vector<std::pair<int, int>> stored{{1, 0}, {3, 2}, {2, 1}, {4, 0}, {1, 2}};
    StoreGuests(stored);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Spawner()->IsActive) << "set by the game manager after the load";

    const auto& list = Spawner()->GuestsList();
    ASSERT_EQ(list.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]->LevelGuest(), stored[i].first);
        EXPECT_EQ(list[i]->HatIndex(), stored[i].second);
        EXPECT_EQ(ShownHats(list[i]->_hats), std::vector<int>{stored[i].second});
        // The level must reach the figure's look too, not just its number.
        EXPECT_EQ(list[i]->_skin->GetMaterial(), LevelMaterial(stored[i].first));
        EXPECT_EQ(list[i]->CurrentIndex(), 0);
    }
    // Loading raises the highest level as well: 4, from the fourth slot.
    EXPECT_EQ(Spawner()->maxBuyerLevel, 4);
    // The load writes nothing.
    EXPECT_EQ(StoredCount(), 5);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(StoredLevel(static_cast<int>(i)), stored[i].first);
        EXPECT_EQ(StoredHat(static_cast<int>(i)), stored[i].second);
    }

    // -1 marks a guest that has not stepped off yet; game time starts at zero or later, so the two
    // can't be confused.
    std::vector<double> offAt(stored.size(), -1.0);
    ASSERT_TRUE(StepUntil(
        [&] {
            for (std::size_t i = 0; i < list.size(); ++i)
                if (offAt[i] < 0.0 && list[i]->IsActive())
                    offAt[i] = world.GetTime().GameTime();
            // Waiting for the last guest is enough, since the list order is the order of leaving.
            // The gaps below turn negative if a later guest leaves before an earlier one.
            return offAt.back() >= 0.0;
        },
        300));
    // One gap apart at least: a guest steps off only once the one before it has made room at the door.
    for (std::size_t i = 1; i < offAt.size(); ++i)
        EXPECT_GE(offAt[i] - offAt[i - 1], design.busGap - 1e-6) << "guest " << i;
}

namespace {
// A stored level and hat, followed by the level and hat the loaded guest should have.
struct DamagedSlot {
    int storedLevel, storedHat;
    int level, hat;
};
struct DamagedGuestSave : Spawning, ::testing::WithParamInterface<DamagedSlot> {};
}  // namespace

TEST_P(DamagedGuestSave, AStoredLevelBelowOneIsOneAndAHatTheFigureLacksIsItsFirst) {
    const DamagedSlot c = GetParam();
    StoreGuests({{c.storedLevel, c.storedHat}});
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Spawner()->GuestsList().size(), 1u);
    const Guest* g = Spawner()->GuestsList()[0].Get();
    EXPECT_EQ(g->LevelGuest(), c.level);
    EXPECT_EQ(g->HatIndex(), c.hat);
    EXPECT_EQ(ShownHats(g->_hats), std::vector<int>{c.hat});
    // The correction lives only in the guest: a stored level of -4 loads as 1 and stays -4 in the
    // save.
    EXPECT_EQ(StoredLevel(0), c.storedLevel) << "the load rewrites nothing";
}
// Levels 0, -4 and the smallest int all load as 1, and 9 comes down to 4. Hats 3 and -1 lie
// outside the figure's 0 to 2 and become 0, while hat 2 is kept even where the level is corrected.
INSTANTIATE_TEST_SUITE_P(Table, DamagedGuestSave,
                         ::testing::Values(DamagedSlot{0, 1, 1, 1}, DamagedSlot{-4, 1, 1, 1},
                                           DamagedSlot{std::numeric_limits<int>::min(), 0, 1, 0},
                                           DamagedSlot{9, 2, 4, 2}, DamagedSlot{2, 3, 2, 0},
                                           DamagedSlot{2, -1, 2, 0}));

TEST_F(Spawning, ACountKeyWithoutItsSlotKeysLoadsLevelOneGuests) {
    // Only the count is written, so both slots are read without a level or hat behind them.
    Store().SetInt(keys::BuyersCount(0), 2);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Spawner()->GuestsList().size(), 2u);
    for (const auto& g : Spawner()->GuestsList()) EXPECT_EQ(g->LevelGuest(), 1);
}

TEST_F(Spawning, ANegativeStoredCountLoadsNoGuest) {
    // A negative count behaves like an empty save, so the bus stays parked too.
    Store().SetInt(keys::BuyersCount(0), -3);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Spawner()->GuestsList().empty());
    EXPECT_FALSE(ParkBus()->IsActive());
}

TEST_F(Spawning, AnAbsurdStoredCountLoadsTheParksCapacityWithOneLine) {
    Store().SetInt(keys::BuyersCount(0), 2'000'000'000);
    ::testing::internal::CaptureStderr();
    Start();
    // Fetched before the assertion, which returns early on failure and would leave stderr captured
    // for the next test.
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Spawner()->MaxGuests, 5000) << "the default capacity";
    EXPECT_EQ(Spawner()->GuestsList().size(), 5000u);
    // Comparing the whole output also proves that the message is printed once and not for each
    // guest left out.
    EXPECT_EQ(
        err,
        "parkloop: the save holds 2000000000 guests for this level, more than the park's 5000 (MaxGuests); "
        "the first 5000 are loaded\n");
    EXPECT_EQ(Store().GetInt(keys::BuyersCount(0)), 2'000'000'000) << "loading writes nothing";
}

TEST_F(Spawning, GuestsOfAnotherLevelIndexAreNotLoaded) {
    // The count belongs to level index 1, while the park under test loads index 0.
    Store().SetInt(keys::BuyersCount(1), 3);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Spawner()->GuestsList().empty());
}

TEST_F(Spawning, ASavedShorterListKeepsTheOldSlotsBeyondItsCount) {
    StoreGuests({{1, 0}, {1, 1}, {2, 2}, {2, 0}, {3, 1}});
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // A merge consumes two guests: they leave the list, the survivor goes up a level.
    std::vector<Ref<Guest>> list = Spawner()->GuestsList();
    // `list` is a copy, so its positions hold while the spawner's own list shrinks.
    Spawner()->RemoveBuyer(list[0].Get());
    Spawner()->RemoveBuyer(list[1].Get());
    list[2]->UpdateBuyerByLevel(3, true);
    Spawner()->Save();
    // The remaining guests move up: old slots 2, 3 and 4 are now 0, 1 and 2, the first raised from
    // level 2 to 3 with its hat 2. Slots 3 and 4 still hold their old levels 2 and 3, but the
    // count of 3 keeps them from being loaded.
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_EQ(StoredLevel(0), 3);
    EXPECT_EQ(StoredHat(0), 2);
    EXPECT_EQ(StoredLevel(1), 2);
    EXPECT_EQ(StoredLevel(2), 3);
    EXPECT_EQ(StoredLevel(3), 2) << "old slot kept";
    EXPECT_EQ(StoredLevel(4), 3) << "old slot kept";
}

TEST_F(Spawning, RemoveBuyerTakesOutOnlyTheFirstOccurrenceAndIgnoresStrangers) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* a = BuyGuest();
    Guest* b = BuyGuest();
    // This guest was made by the fixture and is not in the spawner's list, so removing it must
    // change nothing.
    Spawner()->RemoveBuyer(MakeHeldGuest());
    EXPECT_EQ(Listed(), (std::vector<const Guest*>{a, b}));
    Spawner()->RemoveBuyer(a);
    EXPECT_EQ(Listed(), std::vector<const Guest*>{b});
}

// --- merge candidates ---
namespace {
// `free` tells whether the guest is set walking; otherwise it stays held on the bus.
struct Candidate {
    int level;
    bool free;
};
// A park's guests in list order and the three that should be taken from it.
struct MergeChoice {
    std::vector<Candidate> guests;
    std::vector<int> chosen;  // positions in the list; empty: no list
};
struct MergeCandidates : Spawning, ::testing::WithParamInterface<MergeChoice> {};
}  // namespace

TEST_P(MergeCandidates, TheHighestLevelWithThreeFreeGuestsWinsEarliestFirst) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Guest*> guests;
    for (const Candidate& c : GetParam().guests) {
        Guest* g = Spawner()->CreateGuestBus(c.level, 0, true);
        // No frame is stepped before the candidates are taken, so a guest not activated here is
        // still held on the bus then.
        if (c.free) {
            g->SetCurrentIndex(0);
            g->Activate();
        }
        guests.push_back(g);
    }
    const std::vector<Ref<Guest>> taken = Spawner()->TakeBuyersForMerge();
    // Pointers are turned back into list positions; one that is not among the guests would give
    // the list's size, which matches no expected row.
    std::vector<int> positions;
    for (const auto& t : taken)
        positions.push_back(
            static_cast<int>(std::find(guests.begin(), guests.end(), t.Get()) - guests.begin()));
    EXPECT_EQ(positions, GetParam().chosen);
}
// In the fourth row level 2 has two guests and level 1 has three, one of them held. No level
// reaches three free guests, so nobody is taken, not even the two of a kind.
INSTANTIATE_TEST_SUITE_P(
    Table, MergeCandidates,
    ::testing::Values(
        // Three of level 3 and three of level 1: the level-3 ones.
        MergeChoice{{{1, true}, {3, true}, {1, true}, {3, true}, {1, true}, {3, true}}, {1, 3, 5}},
        // Four of the top level: the first three.
        MergeChoice{{{2, true}, {2, true}, {2, true}, {2, true}}, {0, 1, 2}},
        // The top level has three but one is held (on the bus, riding, in a toilet): the next level down.
        MergeChoice{{{3, true}, {3, false}, {3, true}, {2, true}, {2, true}, {2, true}}, {3, 4, 5}},
        // Nobody free enough.
        MergeChoice{{{2, true}, {2, true}, {1, true}, {1, false}, {1, true}}, {}}, MergeChoice{{}, {}}));

TEST_F(Spawning, TheHighestLevelEverSetStaysTheStartOfTheMergeSearch) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Spawner()->maxBuyerLevel, 0);
    // With no guest ever made the highest level is 0, and the search must cope with that start.
    EXPECT_TRUE(Spawner()->TakeBuyersForMerge().empty());
    Guest* top = Spawner()->CreateGuestBus(3, 0, true);
    Spawner()->CreateGuestBus(2, 0, true);
    EXPECT_EQ(Spawner()->maxBuyerLevel, 3);
    // The only level 3 guest leaves the list and is destroyed, yet the highest level stays: it
    // records what was reached, not what is present.
    Spawner()->RemoveBuyer(top);
    world.DestroyImmediate(top->Object());
    EXPECT_EQ(Spawner()->maxBuyerLevel, 3);
    // A lower level must not pull the record down either.
    Spawner()->UpdateMaxLevel(1);
    EXPECT_EQ(Spawner()->maxBuyerLevel, 3);
}

TEST_F(Spawning, RidingAndWaitingGuestsAreNotFree) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = BuyGuest();
    EXPECT_FALSE(g->IsFree()) << "on the bus";
    ASSERT_TRUE(StepUntil([&] { return g->IsActive(); }, 120));
    // Stepping off the bus makes the guest free, and taking a seat ends that; a merge may only
    // take it in between.
    EXPECT_TRUE(g->IsFree()) << "walking";
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 1200));
    EXPECT_FALSE(g->IsFree()) << "riding";
}
