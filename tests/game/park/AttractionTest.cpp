/*
 * Runs a started game against a prepared store and checks how an attraction's seats are loaded,
 * saved, merged and filled with guests. Seat keys are written through StoreSeat first, then
 * Start() loads them, and the result is read back from the cells, their views and the store. Store
 * keys use the designer index, while the reading helpers take the attraction's position in the
 * park; one test swaps two attractions to hold the two apart. The ride tests go frame by frame and
 * watch the waiting line shrink as seats take riders.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../GameFixture.h"

using namespace game;
using namespace game::testing;

namespace {

struct Seats : GameFixture {
    /// Stores seat `seat` of the attraction with designer index `index` as a save would have.
    void StoreSeat(int index, int seat, int level, int created) {
        Store().SetInt(keys::CellLevel(seat, index), level);
        Store().SetInt(keys::CellCreated(seat, index), created);
    }
    std::vector<bool> Created(int attraction) const {
        std::vector<bool> out;
        for (const auto& c : AttractionAt(attraction)->_cellsList) out.push_back(c->IsCreated);
        return out;
    }
    std::vector<int> Levels(int attraction) const {
        std::vector<int> out;
        for (const auto& c : AttractionAt(attraction)->_cellsList) out.push_back(c->LevelCell());
        return out;
    }
    /// Which of the seat's level views are shown.
    std::vector<bool> ViewsShown(int attraction, int seat) const {
        std::vector<bool> out;
        for (const auto& v : CellAt(attraction, seat)->_cellViewList) out.push_back(v->ActiveInHierarchy());
        return out;
    }
    bool FrameShown(int attraction, int seat) const {
        return CellAt(attraction, seat)->_meshList[0]->Enabled();
    }
};

}  // namespace

TEST_F(Seats, FreshInstallShowsOnlyTheFirstSeatAtLevelZero) {
    Start();
    // A fatal assertion inside a called function leaves only that function, so the test checks
    // here and stops before it reaches into a park that may not exist.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Created(0), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Levels(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ViewsShown(0, 0), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(ViewsShown(0, 1), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(FrameShown(0, 0));
    EXPECT_FALSE(FrameShown(0, 1));
    EXPECT_TRUE(CellAt(0, 0)->IsFree);
    EXPECT_FALSE(CellAt(0, 1)->IsFree);
    EXPECT_FALSE(AttractionAt(0)->IsFull());
}

TEST_F(Seats, LoadRestoresSeatsFromTheKeysOfTheDesignerIndex) {
    const int index = design.indexBase;  // attraction 0
    StoreSeat(index, 0, 2, 0);           // the first seat exists even when its flag says otherwise
    StoreSeat(index, 1, 1, 1);
    StoreSeat(index, 2, 1, 2);  // a flag reads true only when it is exactly 1
    // The buttons are refreshed once the seats are loaded (the spawner refreshes them too, earlier).
    bool refreshedAfterLoad = false;
    // The hook is set before Start() because the load happens in there. Calls that come before the
    // park exists or the attraction has started are filtered out, and the created flag of seat 1,
    // which is off on a fresh install, shows that the stored data has been read.
    Hooks().UpdateButtons.Set([&] {
        if (Park() && AttractionAt(0)->HasStarted() && CellAt(0, 1)->IsCreated)
            refreshedAfterLoad = true;
    });
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Created(0), (std::vector<bool>{true, true, false}));
    // Seat 2 keeps its stored level 1 although its flag 2 reads as not created, so the level is
    // loaded whatever the flag says.
    EXPECT_EQ(Levels(0), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(ViewsShown(0, 0), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(ViewsShown(0, 1), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ViewsShown(0, 2), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(refreshedAfterLoad) << "the upgrade buttons see the loaded seats";
}

// Seat levels are outside input: a level no save could hold is clamped, never used to index or to pay.
TEST_F(Seats, StoredLevelsNoSaveCouldWriteAreClamped) {
    const int index = design.indexBase;
    StoreSeat(index, 0, -7, 1);
    StoreSeat(index, 1, 2000000000, 1);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // The two ends are handled separately: -7 becomes 0 and shows the first view, while 2000000000
    // becomes MaxStoredCellLevel, which is past the three views, so picking a view needs its own
    // limit.
    EXPECT_EQ(Levels(0)[0], 0);
    EXPECT_EQ(ViewsShown(0, 0), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Levels(0)[1], Attraction::MaxStoredCellLevel);
    EXPECT_EQ(ViewsShown(0, 1), (std::vector<bool>{false, false, true})) << "past the views: the last one";
}

TEST_F(Seats, AddCellShowsTheFirstMissingSeatAndSaves) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Attraction* a = AttractionAt(0);
    const int index = design.indexBase;
    a->AddCell();
    EXPECT_EQ(Created(0), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(CellAt(0, 1)->IsFree);
    // The default of -1 tells a missing key from a stored 0, which matters for the two checks that
    // expect 0.
    EXPECT_EQ(Store().GetInt(keys::CellCreated(1, index), -1), 1);
    EXPECT_EQ(Store().GetInt(keys::CellLevel(1, index), -1), 0);
    EXPECT_EQ(Store().GetInt(keys::CellCreated(2, index), -1), 0) << "every seat is saved";
    a->AddCell();
    EXPECT_TRUE(a->IsFull());

    // On a full attraction nothing changes, but the seats are still saved over whatever the store held.
    Store().SetInt(keys::CellLevel(0, index), 55);
    a->AddCell();
    EXPECT_EQ(Created(0), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Store().GetInt(keys::CellLevel(0, index), -1), 0);
}

TEST_F(Seats, AttractionsKeepTheirOwnSeatKeysWhenTheySwapPlaces) {
    Build();
    // The designer reorders the park: the attraction with index 11 now comes first.
    auto* parkTemplate = levelTemplate->Object().GetComponentInChildren<AmusementPark>(true);
    // The swap is made on the template after Build() has created it and before Start(), so the
    // park begins with the new order.
    std::swap(parkTemplate->_attractionsList[0], parkTemplate->_attractionsList[1]);
    // Both attractions store seat 1 but with different levels, 1 and 2. Reading by place instead
    // of by index would give attraction 0 level 2 and fail the check below.
    StoreSeat(design.indexBase + 1, 1, 1, 1);
    StoreSeat(design.indexBase, 1, 2, 1);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(AttractionAt(0)->_index, design.indexBase + 1);
    EXPECT_TRUE(CellAt(0, 1)->IsCreated);
    EXPECT_EQ(CellAt(0, 1)->LevelCell(), 1);
    AttractionAt(0)->AddCell();
    EXPECT_EQ(Store().GetInt(keys::CellCreated(2, design.indexBase + 1), 0), 1);
    // Seat 2 was never stored for the other attraction, so the key would exist only if something
    // had saved that attraction's seats too.
    EXPECT_FALSE(Store().HasKey(keys::CellCreated(2, design.indexBase)))
        << "the other attraction's keys are left alone";
    EXPECT_EQ(Store().GetInt(keys::CellLevel(1, design.indexBase), 0), 2);
}

TEST_F(Seats, IsFullCountsEverySeatOfTheList) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(AttractionAt(0)->IsFull());
    Attraction empty;
    EXPECT_TRUE(empty.IsFull()) << "an attraction without seats is full";
}

TEST_F(Seats, UpdateMaxLevelOnlyRaises) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Attraction* a = AttractionAt(0);
    a->maxCellLevel = 0;
    for (auto [report, expected] : {std::pair{2, 2}, {1, 2}, {2, 2}, {4, 4}, {0, 4}}) {
        a->UpdateMaxLevel(report);
        EXPECT_EQ(a->maxCellLevel, expected) << "after " << report;
    }
}

// --- the seat merge search ---
namespace {
struct MergeCase {
    const char* name;
    std::vector<int> levels;  // per seat of attraction 1; -1: not created
    int maxCellLevel;
    std::vector<int> expected;  // seat positions, empty for none
};
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}
struct SeatMergeSearch : Seats, ::testing::WithParamInterface<MergeCase> {};
}  // namespace

TEST_P(SeatMergeSearch, FindsThreeSeatsOfTheHighestLevelThatHasThree) {
    const MergeCase& c = GetParam();
    // The cases need six seats and attraction 0 has three, so attraction 1 is opened and made
    // current before the start.
    Store().SetInt(keys::OpenAttractionIndex, 1);
    Store().SetInt(keys::CurrentAttractionIndex, 1);
    // A level of -1 is stored as level 0 with flag 0. Such a seat differs from a real level 0 seat
    // by its flag alone, which is what SeatsNotCreatedAreSkipped depends on.
    for (std::size_t i = 0; i < c.levels.size(); ++i)
        StoreSeat(design.indexBase + 1, static_cast<int>(i), std::max(c.levels[i], 0),
                  c.levels[i] >= 0 ? 1 : 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Attraction* a = AttractionAt(1);
    a->maxCellLevel = c.maxCellLevel;
    // A seat with a rider is merged like any other.
    CellAt(1, 0)->IsFree = false;
    std::vector<int> found;
    for (const auto& cell : a->TakeCellsForMerge()) {
        auto it = std::find(a->_cellsList.begin(), a->_cellsList.end(), cell);
        found.push_back(static_cast<int>(it - a->_cellsList.begin()));
    }
    EXPECT_EQ(found, c.expected);
}

// The search goes down from maxCellLevel and takes the first level that has three created seats.
// In FirstThreeInListOrder, with a maximum of 5, levels 5 to 2 have none, level 1 sits at
// positions 0, 2, 4 and 5, and the first three are returned. With a maximum of 1,
// SearchStartsAtMax ignores the three seats of level 2. Case names become part of the test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Seats, SeatMergeSearch,
    ::testing::Values(MergeCase{"TopLevelWins", {2, 2, 2, 1, 1, 1}, 2, {0, 1, 2}},
                      MergeCase{"SearchStartsAtMax", {2, 2, 2, 1, 1, 1}, 1, {3, 4, 5}},
                      MergeCase{"TwoPerLevelIsNone", {2, 2, 1, 1, 0, 0}, 2, {}},
                      MergeCase{"FirstThreeInListOrder", {1, 0, 1, 0, 1, 1}, 5, {0, 2, 4}},
                      MergeCase{"SeatsNotCreatedAreSkipped", {0, 0, -1, 0, -1, 0}, 0, {0, 1, 3}},
                      MergeCase{"HugeMaxStillFindsLevelZero", {0, 0, 0, -1, -1, -1}, 2000000000, {0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the ride cycle ---
TEST_F(Seats, OneGuestIsSeatedPerFrameInTheFirstFreeSeat) {
    StoreSeat(design.indexBase, 2, 0, 1);  // seats 0 and 2 exist, seat 1 not
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Attraction* a = AttractionAt(0);
    Guest* g1 = MakeArrivedGuest();
    Guest* g2 = MakeArrivedGuest();
    Guest* g3 = MakeArrivedGuest();
    for (Guest* g : {g1, g2, g3}) a->TryFreeAttraction(g);
    ASSERT_EQ(a->WaitList().size(), 3u);

    Frames(1);
    EXPECT_EQ(CellAt(0, 0)->Rider(), g1);
    EXPECT_EQ(g1->CurrentCell(), CellAt(0, 0));
    EXPECT_EQ(a->WaitList().size(), 2u);
    EXPECT_EQ(a->WaitList().front(), g2);
    Frames(1);
    EXPECT_EQ(CellAt(0, 2)->Rider(), g2) << "seat 1 was never bought";
    EXPECT_EQ(CellAt(0, 1)->Rider(), nullptr);
    EXPECT_FALSE(g2->IsFirstInQueue());

    // No seat is free: the head of the line is held as first in queue, again every frame.
    for (int i = 0; i < 3; ++i) {
        // Clearing the flag by hand shows that the attraction sets it anew in the frame, rather
        // than it being left over.
        g3->SetIsFirstInQueue(false);
        Frames(1);
        EXPECT_TRUE(g3->IsFirstInQueue());
        EXPECT_EQ(a->WaitList().size(), 1u);
    }
    // When the first ride ends its seat frees and the waiting guest takes it.
    EXPECT_TRUE(StepUntil([&] { return CellAt(0, 0)->Rider() == g3; }, 120));
    EXPECT_TRUE(a->WaitList().empty());
    EXPECT_FALSE(g3->IsFirstInQueue()) << "seating clears the hold";
}

TEST_F(Seats, GuestsThatAreMergingOrGoneAreDroppedFromTheHeadUnseated) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Attraction* a = AttractionAt(0);
    Guest* merging = MakeHeldGuest();
    Guest* gone = MakeHeldGuest();
    Guest* next = MakeArrivedGuest();
    for (Guest* g : {merging, gone, next}) a->AddWaitGuest(g);
    // Both entries go stale only after they have joined the line. Once its object is destroyed,
    // `gone` must not be dereferenced any more.
    merging->isMerge = true;
    world.DestroyImmediate(gone->Object());

    // Frame one drops the merging guest, frame two the destroyed one, and frame three seats
    // `next`, so a stale entry costs a frame although seat 0 is free all along.
    Frames(1);
    EXPECT_EQ(CellAt(0, 0)->Rider(), nullptr);
    EXPECT_EQ(merging->CurrentCell(), nullptr);
    EXPECT_EQ(a->WaitList().size(), 2u) << "one entry per frame";
    Frames(1);
    EXPECT_EQ(CellAt(0, 0)->Rider(), nullptr) << "the gone guest's entry is dropped";
    Frames(1);
    EXPECT_EQ(CellAt(0, 0)->Rider(), next);
}

TEST_F(Seats, AGuestLeavingTheLineIsTakenOutOfIt) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Attraction* a = AttractionAt(0);
    Guest* g1 = MakeArrivedGuest();
    Guest* g2 = MakeArrivedGuest();
    a->AddWaitGuest(g1);
    a->AddWaitGuest(g2);
    a->RemoveWaitGuest(g1);
    a->RemoveWaitGuest(g1);  // not in the list any more: nothing happens
    ASSERT_EQ(a->WaitList().size(), 1u);
    EXPECT_EQ(a->WaitList().front(), g2);
}
