// The ship: built like the bus, activated with an index it keeps, and moored after its show instead of
// leaving; guests that come too late board it hidden and get off at its next activation.
#include <gtest/gtest.h>

#include "../GameFixture.h"
#include "game/arrivals/Ship.h"
#include "game/arrivals/ShipAnimator.h"

using namespace game;
using namespace game::testing;

namespace {

// Fixture holding one ship on the level copy, wired to a real animator through its ShipAnimator,
// so the arrival and departure in these tests are driven by clip events rather than by direct
// calls.
struct Harbour : GameFixture {
    Ship* ship = nullptr;
    platform::Animator* animator = nullptr;
    static constexpr float kGap = 0.25f;

    void SetUp() override {
        Start();
        SceneObject& o = world.CreateObject("Ship", &LevelCopy()->Object());
        // The second list gives the events raised by the states in the first, so Start raises
        // EndStart and Finish raises EndFinish.
        animator = &o.AddComponent<platform::Animator>(
            OneShotGraph({"Start", "Finish"}, {"EndStart", "EndFinish"}, design.clipLength));
        auto s = std::make_unique<Ship>();
        s->_spawnpPoint = Ref<SceneObject>(&world.CreateObject("ShipSpawn", &o));
        s->_delayBetweenShowNewGuest = kGap;
        // The fields are set before AddComponent because it takes over ownership; the raw pointer
        // kept here stays valid only as long as the scene object does.
        ship = static_cast<Ship*>(&o.AddComponent(std::move(s)));
        auto glue = std::make_unique<ShipAnimator>();
        glue->_ship = Ref<Ship>(ship);
        glue->_animator = Ref<platform::Animator>(animator);
        ship->_shipAnimator = Ref<ShipAnimator>(static_cast<ShipAnimator*>(&o.AddComponent(std::move(glue))));
    }
    // Both halves matter: a ship that has left is neither active nor visible, and checking one
    // alone would miss a half-finished departure.
    bool Moored() const { return ship->IsActive() && ship->Object().ActiveSelf(); }
    Guest* Passenger() { return MakeHeldGuest(1, ship->SpawnPoint()->GetTransform().Position()); }
};

}  // namespace

TEST_F(Harbour, TheShipHidesAtCreationAndKeepsTheIndexItIsActivatedWith) {
    EXPECT_FALSE(ship->Object().ActiveSelf());
    EXPECT_FALSE(ship->IsActive());
    ship->Activate(3);
    EXPECT_EQ(ship->Index(), 3);
    EXPECT_TRUE(Moored());
    EXPECT_EQ(animator->CurrentStateName(), "Start");
}

TEST_F(Harbour, TheShipLetsItsBatchOffInOrderAndStaysMooredClosedToNewPassengers) {
    Guest* a = Passenger();
    Guest* b = Passenger();
    ship->AddGuest(a);
    ship->AddGuest(b);
    ship->Activate(1);
    ASSERT_TRUE(StepUntil([&] { return a->IsActive(); }, 120));
    // Checked in the same frame in which the first guest got off, so the second is still waiting
    // for its delay.
    EXPECT_FALSE(b->IsActive()) << "one gap apart";
    ASSERT_TRUE(StepUntil([&] { return b->IsActive(); }, 120));
    // Waits one more gap plus 30 frames, long enough for a wrongly triggered departure to show up.
    Frames(static_cast<int>(kGap / kFrame) + 30);
    EXPECT_TRUE(Moored()) << "no Finish at the end of the show";
    EXPECT_NE(animator->CurrentStateName(), "Finish");
    EXPECT_TRUE(ship->IsActive());
    EXPECT_TRUE(Moored());

    Guest* late = Passenger();
    // Added after the show has ended, so there is no running batch for the guest to join.
    ship->AddGuest(late);
    Frames(60);
    EXPECT_FALSE(late->IsActive()) << "the moored ship's batch is closed; the guest waits for another trip";
}

TEST_F(Harbour, LatePassengersBoardHiddenWhenItLeavesAndGetOffAtTheNextActivation) {
    Guest* first = Passenger();
    ship->AddGuest(first);
    ship->Activate(0);
    ASSERT_TRUE(StepUntil([&] { return first->IsActive(); }, 120));
    Guest* late = Passenger();
    ship->AddGuest(late);

    ship->FinishAnimation();
    // Hiding hangs on the EndFinish event of the departure clip, so the test has to step frames
    // instead of checking right after the call.
    ASSERT_TRUE(StepUntil([&] { return !ship->Object().ActiveSelf(); }, 120)) << "EndFinish hides it";
    Frames(60);
    EXPECT_FALSE(ship->IsActive()) << "unlike the bus it does not come back by itself";
    EXPECT_FALSE(late->IsActive());

    ship->Activate(2);
    ASSERT_TRUE(StepUntil([&] { return late->IsActive(); }, 120)) << "let off on the next activation";
}
