// A guest's ride: the pay-out, a ride cut short by its seat being merged away, and the happy emoji.
#include <gtest/gtest.h>

#include "GuestFixture.h"
#include "platform/render/ParticleEffect.h"

using namespace game;
using namespace game::testing;

namespace {

// Each test places one guest half a unit from an entrance, steps the world until its seat is taken
// and then given up, and checks what the ride leaves behind: coins, popup, next destination and
// the delayed happy emoji. Settings in `design` and saved indices have to be in place before
// `Start`, which builds the park from them. Coins are read while the guest is still seated,
// because the pay-out comes on leaving the seat.
struct Ride : GuestFixture {
    /// A guest of `level` put down at attraction `a`'s entrance, heading for it.
    Guest* AtEntrance(int level, int a) {
        Guest* g = MakeHeldGuest(level, EntranceOf(a) + glm::vec3(-0.5f, 0.0f, 0.0f));
        // The index is set before `Activate`, which picks the destination from it.
        g->SetCurrentIndex(a);
        g->Activate();
        return g;
    }
    // Reads entry 0 unchecked, so the guest's figure must have at least one happy emoji.
    static platform::ParticleEffect* Happy(const Guest* g) { return g->_happyEmoji[0].Get(); }
};

// One row of the pay-out table; `coins` is guestLevel x (seatLevel + 1) x income, so {3, 2, 1, 36}
// is 3 x 3 x 4.
struct PayOut {
    int guestLevel, seatLevel, attraction, coins;
};
struct RidePays : Ride, ::testing::WithParamInterface<PayOut> {};

}  // namespace

// Incomes of the fixture's attractions: 5, 4, 7.
TEST_P(RidePays, GuestLevelTimesSeatLevelPlusOneTimesTheIncomeOfTheAttractionRidden) {
    const PayOut p = GetParam();
    // Opens attractions 0 to 2, so every row of the table has a ride to go to.
    SaveIndices(2, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    CellAt(p.attraction, 0)->SetLevelCell(p.seatLevel);
    Guest* g = AtEntrance(p.guestLevel, p.attraction);
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 120));
    const int before = Coins();
    ASSERT_TRUE(StepUntil([&] { return !Riding(g); }, 120));
    EXPECT_EQ(Coins() - before, p.coins);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].amount, p.coins);
    // The index moves on even after the last attraction: the row for attraction 2 ends at 3.
    EXPECT_EQ(g->CurrentIndex(), p.attraction + 1);
}
INSTANTIATE_TEST_SUITE_P(Table, RidePays,
                         ::testing::Values(PayOut{2, 0, 0, 10}, PayOut{2, 1, 0, 20}, PayOut{3, 2, 1, 36},
                                           PayOut{1, 0, 2, 7}, PayOut{4, 0, 1, 16}));

TEST_F(Ride, TheRideLastsTheAttractionsWaitTimeInGameTime) {
    design.waitTime = 2.0f;
    Start();
    ASSERT_FALSE(HasFatalFailure());
    world.GetTime().SetTimeScale(2.0f);
    Guest* g = AtEntrance(1, 0);
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 120));
    const double seated = world.GetTime().GameTime();
    ASSERT_TRUE(StepUntil([&] { return !Riding(g); }, 200));
    // At scale 2 a frame advances game time by 2 x kFrame, and the tolerance is two such frames. A
    // wait counted in unscaled time would measure about 4 here.
    EXPECT_NEAR(world.GetTime().GameTime() - seated, 2.0, 2.0 * 2.0 * kFrame);
}

TEST_F(Ride, ARideCutShortPaysAtTheSeatsLevelNowAndSendsTheGuestOnWithoutAHappyEmoji) {
    design.waitTime = 5.0f;
    SaveIndices(1, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = AtEntrance(2, 0);
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 120));
    game::Cell* seat = g->CurrentCell();
    Frames(30);
    seat->SetLevelCell(1);  // the level the seat has when it is merged away
    const int before = Coins();

    // No frame is stepped between this call and the checks below, so pay-out, freed seat and new
    // destination must all be done when it returns.
    g->StopWaitAttractionExit();
    EXPECT_EQ(Coins() - before, 2 * 2 * 5);
    EXPECT_FALSE(Riding(g));
    EXPECT_EQ(seat->Rider(), nullptr);
    EXPECT_TRUE(seat->IsFree);
    EXPECT_TRUE(g->IsActive());
    EXPECT_TRUE(Shown(g));
    EXPECT_EQ(g->CurrentIndex(), 1);
    EXPECT_LT(FlatDistance(AgentOf(g)->Destination(), EntranceOf(1)), 0.1f);

    // Past the time the ride would have ended, and the happy emoji's longest wait: nothing more.
    for (int i = 0; i < 60 * 7; ++i) {
        world.Step(kFrame);
        ASSERT_FALSE(Happy(g)->IsPlaying()) << "frame " << i;
        if (Riding(g))
            break;  // seated at attraction 1 meanwhile: its own ride is another story
    }
    // The loop stops as soon as the guest sits at attraction 1, before that ride can pay, so extra
    // coins could only come from the first ride. Its 7 seconds cover the 4.5 left of the ride plus
    // 2 for the emoji.
    EXPECT_EQ(Coins() - before, 2 * 2 * 5) << "paid once";
}

TEST_F(Ride, StopWaitAttractionExitOnAGuestThatDoesNotRideChangesNothing) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = AtEntrance(1, 0);
    // The guest was only just activated and no frame has run, so it has no seat to leave.
    g->StopWaitAttractionExit();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(g->CurrentIndex(), 0);
}

TEST_F(Ride, TheHappyEmojiShowsOneToTwoSecondsAfterTheGuestLeavesItsSeat) {
    design.seats = {1, 6, 3};
    Start();
    ASSERT_FALSE(HasFatalFailure());
    double shortest = 10.0, longest = 0.0;
    for (int ride = 0; ride < 12; ++ride) {
        Guest* g = AtEntrance(1, 0);
        ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 120));
        ASSERT_TRUE(StepUntil([&] { return !Riding(g); }, 120));
        const double left = world.GetTime().GameTime();
        ASSERT_TRUE(StepUntil([&] { return Happy(g)->IsPlaying(); }, 180)) << "ride " << ride;
        const double delay = world.GetTime().GameTime() - left;
        shortest = std::min(shortest, delay);
        longest = std::max(longest, delay);
        // Removing the guest leaves the entrance and the seat free for the next round.
        world.DestroyImmediate(g->Object());
    }
    EXPECT_GE(shortest, 1.0 - 1e-9);
    // The emoji is only noticed after a whole step, hence one frame of slack on the upper bound.
    EXPECT_LE(longest, 2.0 + kFrame);
    EXPECT_GT(longest - shortest, 0.2) << "a random wait, not a fixed one";
}

TEST_F(Ride, AFigureWithoutHappyEmojiRidesAndShowsNone) {
    Build();
    // Done between `Build` and `Start`, so the guests made later lack the emoji. `Happy` can't be
    // used on them.
    TemplateGuest()->_happyEmoji.clear();
    SaveIndices(1, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = AtEntrance(1, 0);
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 120));
    ASSERT_TRUE(StepUntil([&] { return !Riding(g); }, 120));
    Frames(150);  // past the happy emoji's longest wait
    EXPECT_TRUE(g->IsActive());
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 1200)) << "rides on at attraction 1";
}
