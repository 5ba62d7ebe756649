// The road of a guest through the fixture park: off the bus, to each opened attraction in turn, queueing,
// riding, paid, out through the park exit and back onto the bus.
#include <gtest/gtest.h>

#include "GuestFixture.h"

using namespace game;
using namespace game::testing;

namespace {

struct GuestRoad : GuestFixture {
    /// The saved guest list holds exactly these (level, hat) slots.
    void ExpectStored(const std::vector<std::pair<int, int>>& slots, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(StoredCount(), static_cast<int>(slots.size()));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(StoredLevel(static_cast<int>(i)), slots[i].first) << "slot " << i;
            EXPECT_EQ(StoredHat(static_cast<int>(i)), slots[i].second) << "slot " << i;
        }
    }
};

}  // namespace

TEST_F(GuestRoad, ABoughtGuestRidesEveryOpenedAttractionInTurnAndComesBackByBus) {
    SaveIndices(1, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());

    Guest* g = BuyGuest();
    ASSERT_NE(g, nullptr);
    const int hat = g->HatIndex();
    EXPECT_FALSE(Shown(g)) << "held on the bus";
    EXPECT_TRUE(OnBus(g));
    EXPECT_TRUE(ParkBus()->IsActive());
    EXPECT_LT(FlatDistance(PositionOf(g), BusSpawn()), 1e-3f);
    ExpectStored({{1, hat}}, "bought");

    // Off the bus, visible, walking from the bus towards attraction 0.
    ASSERT_TRUE(StepUntil([&] { return g->IsActive(); }, 120));
    EXPECT_TRUE(Shown(g));
    EXPECT_TRUE(Colliding(g));
    EXPECT_TRUE(g->IsFree());
    EXPECT_LT(FlatDistance(PositionOf(g), BusSpawn()), 0.5f);
    EXPECT_LT(FlatDistance(AgentOf(g)->Destination(), EntranceOf(0)), 0.1f);

    // Seated at attraction 0, in its only created seat; hidden at the ride's exit point meanwhile.
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 1200));
    EXPECT_EQ(SeatOf(0, g), 0);
    EXPECT_FALSE(Shown(g));
    EXPECT_FALSE(Colliding(g));
    EXPECT_FALSE(g->IsFree());
    EXPECT_LT(FlatDistance(PositionOf(g), RideExitOf(0)), 1e-3f);
    EXPECT_TRUE(CellAt(0, 0)->_attractionGuest->Object().ActiveInHierarchy()) << "the seated figure shows";
    ExpectStored({{1, hat}}, "riding");

    // Paid level 1 x (seat 0 + 1) x income 5 when it leaves the seat, with the popup at its money point.
    const int before = Coins();
    ASSERT_TRUE(StepUntil([&] { return !Riding(g); }, 120));
    EXPECT_EQ(Coins(), before + 5);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].amount, 5);
    EXPECT_EQ(popups[0].point, g->_moneyPoint.Get());
    EXPECT_FALSE(CellAt(0, 0)->_attractionGuest->Object().ActiveInHierarchy());
    EXPECT_TRUE(CellAt(0, 0)->IsFree);

    // On to attraction 1, from the ride's exit point.
    EXPECT_TRUE(Shown(g));
    EXPECT_EQ(g->CurrentIndex(), 1);
    EXPECT_LT(FlatDistance(PositionOf(g), RideExitOf(0)), 0.5f);
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 1200));
    EXPECT_EQ(SeatOf(1, g), 0);
    ASSERT_TRUE(StepUntil([&] { return !Riding(g); }, 120));
    EXPECT_EQ(Coins(), before + 5 + 4);

    // Past the last opened attraction: out through its exit, straight through to the bus.
    EXPECT_TRUE(g->IsGoToExit());
    EXPECT_LT(FlatDistance(AgentOf(g)->Destination(), ExitPointOf(1)), 0.1f);
    ASSERT_TRUE(StepUntil([&] { return OnBus(g); }, 1200));
    EXPECT_FALSE(Shown(g));
    EXPECT_FALSE(g->IsGoToExit());
    EXPECT_EQ(g->CurrentIndex(), 0);
    EXPECT_LT(FlatDistance(PositionOf(g), BusSpawn()), 1e-3f);
    ExpectStored({{1, hat}}, "back on the bus");

    // And round again from the first attraction.
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 1500));
    EXPECT_EQ(SeatOf(0, g), 0);
    EXPECT_EQ(Spawner()->GuestsList().size(), 1u) << "leaving the park never drops a guest from the list";
}

TEST_F(GuestRoad, AGuestWalksAroundAnAttractionToItsEntranceNeverThroughIt) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // Behind attraction 0, whose 4 x 4 body stands between the guest and the entrance in front of it.
    const glm::vec3 centre = AttractionAt(0)->Object().GetTransform().Position();
    Guest* g = MakeHeldGuest(1, centre + glm::vec3(0.0f, 0.0f, 5.0f));
    g->SetCurrentIndex(0);
    g->Activate();

    float widest = 0.0f;
    bool inside = false;
    const bool arrived = StepUntil(
        [&] {
            const glm::vec3 p = PositionOf(g) - centre;
            inside = inside || (std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f);
            widest = std::max(widest, std::abs(p.x));
            return Waiting(0, g) || Riding(g);
        },
        900);
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(inside) << "walked through the attraction's body";
    EXPECT_GT(widest, 2.0f) << "went round the body's side";
}

TEST_F(GuestRoad, GuestsQueueBehindEachOtherAndTakeTheSeatsInTurn) {
    design.seats = {1, 6, 3};
    design.waitTime = 3.0f;
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g1 = BuyGuest();
    Guest* g2 = BuyGuest();
    Guest* g3 = BuyGuest();

    ASSERT_TRUE(StepUntil([&] { return Riding(g1); }, 1200));
    // The second reaches the entrance and is held there, first in the line, while the seat is taken.
    ASSERT_TRUE(StepUntil([&] { return g2->IsFirstInQueue(); }, 600));
    EXPECT_TRUE(Waiting(0, g2));
    // The third stops behind it: held by its rays, not in the waiting list.
    Frames(90);
    ASSERT_TRUE(Riding(g1)) << "the ride outlasts the wait";
    EXPECT_FALSE(Waiting(0, g3));
    EXPECT_FALSE(Walking(g3));
    EXPECT_EQ(AnimatorState(g3), "Idle");
    const float gap = FlatDistance(PositionOf(g3), PositionOf(g2));
    EXPECT_GT(gap, 0.6f) << "does not walk into the guest in front";
    EXPECT_LT(gap, 1.6f) << "stands right behind it";
    EXPECT_LT(FlatDistance(PositionOf(g2), EntranceOf(0)), design.stoppingDistance + 0.05f);

    // The seat frees: the second rides, the third walks up and becomes first in the line.
    ASSERT_TRUE(StepUntil([&] { return Riding(g2); }, 200));
    EXPECT_FALSE(Riding(g3));
    ASSERT_TRUE(StepUntil([&] { return Walking(g3); }, 5));
    EXPECT_EQ(AnimatorState(g3), "Walk");
    ASSERT_TRUE(StepUntil([&] { return g3->IsFirstInQueue(); }, 200));
    EXPECT_TRUE(Waiting(0, g3));
    ASSERT_TRUE(StepUntil([&] { return Riding(g3); }, 400));
    EXPECT_EQ(SeatOf(0, g3), 0);
}

TEST_F(GuestRoad, ArrivingGuestsTakeTheFirstFreeSeat) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    AttractionAt(0)->AddCell();
    AttractionAt(0)->AddCell();
    Guest* g1 = BuyGuest();
    Guest* g2 = BuyGuest();
    ASSERT_TRUE(StepUntil([&] { return Riding(g1) && Riding(g2); }, 1200));
    EXPECT_EQ(SeatOf(0, g1), 0);
    EXPECT_EQ(SeatOf(0, g2), 1);
    EXPECT_FALSE(g2->IsFirstInQueue()) << "a seat was free when it arrived";
}

TEST_F(GuestRoad, BuyingAnAttractionTurnsGuestsOnTheirWayOutTowardsIt) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = BuyGuest();
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 1200));
    ASSERT_TRUE(StepUntil([&] { return g->IsGoToExit(); }, 120));
    Frames(10);  // on its way to attraction 0's exit
    ASSERT_TRUE(g->IsGoToExit());

    Park()->BuyAttraction();
    EXPECT_FALSE(g->IsGoToExit());
    EXPECT_TRUE(g->IsActive());
    EXPECT_LT(FlatDistance(AgentOf(g)->Destination(), EntranceOf(1)), 0.1f);
    ASSERT_TRUE(StepUntil([&] { return Riding(g) || OnBus(g); }, 1200));
    EXPECT_EQ(SeatOf(1, g), 0) << "rode the new attraction without a detour to the bus";
    EXPECT_FALSE(OnBus(g));
}

TEST_F(GuestRoad, WhileThePlayerLooksAtTheNextUnboughtAttractionGuestsWalkOnAndVanishOutOfView) {
    SaveIndices(0, 1);  // attraction 1 in view, not bought
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = BuyGuest();
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 1200));
    ASSERT_TRUE(StepUntil([&] { return g->IsGoToExit(); }, 120));
    ASSERT_EQ(g->CurrentIndex(), 1);

    // The camera turns to watch attraction 0's exit, so the guest arriving there is seen.
    rig->Object().SetParent(nullptr, true);
    const glm::vec3 exit = ExitPointOf(0);
    rig->GetTransform().SetPosition(exit + glm::vec3(-2.0f, 6.0f, -10.0f));
    rig->GetTransform().LookAt(exit);

    const glm::vec3 finalExit = ExitPointOf(2);
    ASSERT_TRUE(StepUntil([&] { return FlatDistance(AgentOf(g)->Destination(), finalExit) < 0.1f; }, 900))
        << "walks on to the final exit instead of boarding in view";
    EXPECT_TRUE(g->IsVisible());
    EXPECT_TRUE(g->IsGoToExit());
    EXPECT_FALSE(OnBus(g));

    bool seenWhenBoarding = false;
    bool wasVisible = true;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (OnBus(g)) {
                seenWhenBoarding = wasVisible;
                return true;
            }
            wasVisible = g->IsVisible();
            return false;
        },
        900));
    EXPECT_FALSE(seenWhenBoarding) << "left only once out of view";
    EXPECT_EQ(g->CurrentIndex(), 0);
    EXPECT_FALSE(Shown(g));
    EXPECT_LT(FlatDistance(PositionOf(g), BusSpawn()), 1e-3f);
}

namespace {
struct ThroughAQueue : GuestRoad, ::testing::WithParamInterface<bool> {};
}  // namespace

// A guest heading out is never held by the queue check; the same guest heading for the attraction is.
TEST_P(ThroughAQueue, OnlyAGuestHeadingOutWalksOnThroughHeldGuests) {
    const bool headingOut = GetParam();
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const glm::vec3 start = EntranceOf(0) + glm::vec3(-6.0f, 0.0f, 0.0f);
    Guest* g = MakeHeldGuest(1, start);
    g->SetCurrentIndex(headingOut ? 1 : 0);  // 1 is past the only opened attraction
    // A wall of guests held where they stand, across the way.
    for (int i = 0; i < 3; ++i) {
        Guest* blocker = MakeHeldGuest(1, start + glm::vec3(1.2f, 0.0f, -1.0f + static_cast<float>(i)));
        blocker->Activate();
        blocker->SetIsFirstInQueue(true);
    }
    g->GetTransform().LookAt(start + glm::vec3(1.0f, 0.0f, 0.0f));
    g->Activate();
    ASSERT_EQ(g->IsGoToExit(), headingOut);

    Frames(30);
    const float walked = FlatDistance(PositionOf(g), start);
    if (headingOut) {
        EXPECT_TRUE(Walking(g));
        EXPECT_GT(walked, 0.8f * design.guestSpeed * 0.5f) << "half a second at walking speed";
    } else {
        EXPECT_FALSE(Walking(g));
        EXPECT_LT(walked, 0.6f) << "stopped behind the wall";
    }
}
INSTANTIATE_TEST_SUITE_P(HeadingOutOrIn, ThroughAQueue, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "HeadingOut" : "HeadingIn"; });

TEST_F(GuestRoad, AGuestIsVisibleExactlyWhileItStandsInsideTheMainCamerasView) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = MakeHeldGuest();
    struct Case {
        glm::vec3 at;
        bool visible;
    };
    const glm::vec3 cameraAt = rig->GetTransform().Position();
    const Case cases[] = {
        {EntranceOf(0), true},                                // the attraction in view
        {cameraAt + glm::vec3(0.0f, -12.0f, -10.0f), false},  // behind the camera
        {EntranceOf(2), false},                               // two attractions along
        {AttractionAt(0)->Object().GetTransform().Position(), true},
    };
    for (const Case& c : cases) {
        g->GetTransform().SetPosition(c.at);
        EXPECT_EQ(g->IsVisible(), c.visible) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    camera->SetEnabled(false);  // no main camera: nobody sees anything
    g->GetTransform().SetPosition(EntranceOf(0));
    EXPECT_FALSE(g->IsVisible());
}
