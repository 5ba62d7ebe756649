/*
 * Checks how a seat looks and what it reports as it is loaded, bought, levelled, ridden, merged or
 * reset. The tests write seat levels and created flags to the store first and then call Start, so
 * the seats come up from saved state. After that they drive a seat directly or through its
 * attraction, and step the world where a result depends on time or on the per-frame update. The
 * fixture's helpers read the outcome from the scene itself: root objects for bursts, active views
 * and trails for the seat.
 */
#include <gtest/gtest.h>

#include "../GameFixture.h"

using namespace game;
using namespace game::testing;

namespace {

struct Seat : GameFixture {
    /// Copies of the appearance burst in the scene, playing or not.
    int Bursts() const {
        // Only root objects are searched, so a copy parented under a seat would not count; one
        // already marked destroyed is skipped even if still listed.
        int n = 0;
        for (const SceneObject* root : world.Roots())
            if (root->Name() == "SeatBurst" && !root->IsDestroyed())
                ++n;
        return n;
    }
    /// Index of the single level view shown, -1 for none, -2 for more than one.
    int ShownView(const game::Cell* cell) const {
        int shown = -1;
        for (std::size_t v = 0; v < cell->_cellViewList.size(); ++v) {
            // The first active view stores its index and any further one turns the result into -2,
            // which sticks: views 0 and 2 active give 0, then -2.
            if (cell->_cellViewList[v]->ActiveInHierarchy())
                shown = shown == -1 ? static_cast<int>(v) : -2;
        }
        return shown;
    }
    bool TrailShown(const game::Cell* cell) const { return cell->_trail->ActiveSelf(); }
    void Seconds(double s) {
        // Runs whole frames until s is reached, so the time simulated can overshoot by up to about
        // one frame.
        for (double t = 0.0; t < s; t += kFrame) world.Step(kFrame);
    }
};

}  // namespace

TEST_F(Seat, ALoadedSeatShowsItsViewWithoutABurstAndABoughtOneBurstsForThreeSeconds) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ShownView(CellAt(0, 0)), 0);
    EXPECT_EQ(Bursts(), 0) << "loading plays no burst";

    AttractionAt(0)->AddCell();
    EXPECT_EQ(ShownView(CellAt(0, 1)), 0);
    ASSERT_EQ(Bursts(), 1);
    Frames(1);
    const SceneObject* burst = nullptr;
    for (const SceneObject* root : world.Roots())
        if (root->Name() == "SeatBurst")
            burst = root;
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->ActiveInHierarchy());
    EXPECT_LT(glm::distance(burst->GetTransform().Position(), CellAt(0, 1)->GetTransform().Position()),
              1e-4f);
    EXPECT_TRUE(burst->GetComponent<platform::ParticleEffect>()->IsPlaying());
    // Stops 0.2 s short of the lifetime, then runs 0.4 s more, so the end is crossed with a margin
    // on both sides that absorbs frame rounding and the single frame already run.
    Seconds(Cell::BurstLifetime - 0.2);
    EXPECT_EQ(Bursts(), 1);
    Seconds(0.4);
    EXPECT_EQ(Bursts(), 0) << "the copy is gone after three seconds";
}

// Views are chosen by level; a level past the views keeps the look it had. A seat that never showed a view
// (loaded at such a level after a restart) shows the last one.
TEST_F(Seat, TheViewFollowsTheLevelUpToTheLastView) {
    const int index = design.indexBase;
    struct Case {
        int seat, storedLevel, view;
    };
    // Seat 2 is the case past the end: level 7 shows view 2, the last, while LevelCell still
    // returns 7.
    const std::vector<Case> cases{{0, 0, 0}, {1, 2, 2}, {2, 7, 2}};
    for (const Case& c : cases) {
        Store().SetInt(keys::CellLevel(c.seat, index), c.storedLevel);
        Store().SetInt(keys::CellCreated(c.seat, index), 1);
    }
    Start();
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        EXPECT_EQ(ShownView(CellAt(0, c.seat)), c.view) << "seat " << c.seat;
        EXPECT_EQ(CellAt(0, c.seat)->LevelCell(), c.storedLevel);
    }

    game::Cell* cell = CellAt(0, 0);
    cell->UpdateCellByLevel(1, false);
    EXPECT_EQ(ShownView(cell), 1);
    // Each call raises the level by one: 1 to 2 here, then 3 and 4 below, where view 2 simply
    // stays on.
    cell->UpdateCellLevel();
    EXPECT_EQ(ShownView(cell), 2);
    cell->UpdateCellLevel();
    cell->UpdateCellLevel();
    EXPECT_EQ(cell->LevelCell(), 4) << "the level is never capped";
    EXPECT_EQ(ShownView(cell), 2);
}

TEST_F(Seat, LevelsAreReportedToTheAttractionTheSeatBelongsTo) {
    Store().SetInt(keys::OpenAttractionIndex, 1);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // Zeroed after Start so that levels reported during loading cannot satisfy the checks below.
    AttractionAt(0)->maxCellLevel = 0;
    AttractionAt(1)->maxCellLevel = 0;
    // Attraction 0 must be the current one while a seat of attraction 1 changes; otherwise owner
    // and current would coincide and the test could not tell them apart.
    ASSERT_EQ(Park()->CurrentAttractionIndex(), 0);
    CellAt(1, 0)->UpdateCellByLevel(3, false);
    EXPECT_EQ(AttractionAt(1)->maxCellLevel, 3) << "the owner, whichever attraction is in view";
    EXPECT_EQ(AttractionAt(0)->maxCellLevel, 0);
    EXPECT_EQ(CellAt(1, 0)->Owner(), AttractionAt(1));
}

TEST_F(Seat, DeactivateViewResetsTheSeatButKeepsItsRider) {
    Store().SetInt(keys::CellLevel(0, design.indexBase), 2);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    game::Cell* cell = CellAt(0, 0);
    Guest* rider = MakeHeldGuest(2);
    cell->SetGuest(rider);
    cell->DeactivateView();
    EXPECT_FALSE(cell->IsCreated);
    // The seat is not free although it is no longer created, because its rider was never removed.
    EXPECT_FALSE(cell->IsFree);
    EXPECT_EQ(cell->LevelCell(), 0);
    EXPECT_EQ(ShownView(cell), -1);
    EXPECT_FALSE(cell->_meshList[0]->Enabled());
    EXPECT_EQ(cell->Rider(), rider);
    EXPECT_TRUE(cell->_attractionGuest->Object().ActiveSelf());
}

TEST_F(Seat, ARiderIsShownAsASeatedFigureDressedLikeTheGuest) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    game::Cell* cell = CellAt(0, 0);
    AttractionGuest* figure = cell->_attractionGuest.Get();
    EXPECT_FALSE(figure->Object().ActiveSelf()) << "hidden from the seat's first frame";

    Guest* rider = MakeHeldGuest(2);
    rider->SetHatIndex(1);
    rider->LoadHat(1);
    cell->SetGuest(rider);
    EXPECT_FALSE(cell->IsFree);
    EXPECT_TRUE(cell->IsCreated);
    EXPECT_EQ(cell->Rider(), rider);
    EXPECT_TRUE(figure->Object().ActiveInHierarchy());
    EXPECT_EQ(figure->_skin->GetMaterial(), LevelMaterial(2));
    std::vector<bool> hats;
    for (const auto& h : figure->_hats) hats.push_back(h->ActiveSelf());
    // Exactly the hat at index 1 is on, so the others must be off too.
    EXPECT_EQ(hats, (std::vector<bool>{false, true, false}));

    cell->RemoveGuest();
    EXPECT_TRUE(cell->IsFree);
    EXPECT_EQ(cell->Rider(), nullptr);
    EXPECT_FALSE(figure->Object().ActiveSelf());
}

TEST_F(Seat, TrailsShowOnlyWhileTheGameRunsFast) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    game::Cell* created = CellAt(0, 0);
    game::Cell* missing = CellAt(0, 1);
    // Like seat 1, this one is not bought, so only the train flag can explain a different trail.
    game::Cell* train = CellAt(0, 2);
    train->_isTrain = true;
    Frames(1);
    EXPECT_FALSE(TrailShown(created));
    EXPECT_FALSE(TrailShown(train));

    world.GetTime().SetTimeScale(2.0f);
    Frames(1);
    EXPECT_TRUE(TrailShown(created));
    EXPECT_FALSE(TrailShown(missing));
    EXPECT_TRUE(TrailShown(train)) << "a train's cars trail even before they are bought";
    // Cleared so that the ship flag alone has to keep the trail on.
    train->_isTrain = false;
    train->_isShip = true;
    Frames(1);
    EXPECT_TRUE(TrailShown(train));

    // A seat held in a merge hides its trail and keeps its main bone on the merge point's origin.
    created->isMerge = true;
    // Moved off the origin first, so a zero position afterwards proves that the frame update put
    // it back.
    created->MainBone()->GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    Frames(1);
    EXPECT_FALSE(TrailShown(created));
    EXPECT_EQ(created->MainBone()->GetTransform().LocalPosition(), glm::vec3(0.0f));

    world.GetTime().SetTimeScale(1.0f);
    // With the merge flag cleared, normal speed is the only thing left to hide this trail.
    created->isMerge = false;
    Frames(1);
    EXPECT_FALSE(TrailShown(created));
    EXPECT_FALSE(TrailShown(train));
}
