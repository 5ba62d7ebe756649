// The arrival bus on the fixture park: its two passenger lists, the Start and Finish clips whose end
// events drive it, letting its batch off one gap apart, and the next trip straight after Finish.
#include <gtest/gtest.h>

#include "../GameFixture.h"

using namespace game;
using namespace game::testing;

namespace {

struct Arrivals : GameFixture {
    Bus* bus = nullptr;

    // A gap in which a guest at the fixture's speed has walked clear of the door and of the next one's
    // rays, so each gap is the designer's alone (a shorter one is stretched until there is room).
    Arrivals() { design.busGap = 0.5f; }

    void StartPark() {
        Start();
        bus = ParkBus();
        ASSERT_NE(bus, nullptr);
    }
    double Now() { return world.GetTime().GameTime(); }
    std::string State() const { return std::string(bus->_busAnimator->_animator->CurrentStateName()); }
    bool Parked() const { return !bus->IsActive() && !bus->Object().ActiveSelf() && bus->IsCanAddGuest(); }

    /// The spawner's bus route: the park activates a parked bus, the guest waits hidden at the spawn point.
    Guest* HandOver(int level = 1) { return Spawner()->CreateGuestBus(level, 0, false); }

    /// Steps until every guest has got off; the game time at which each one did, in the order given.
    std::vector<double> GetOffTimes(const std::vector<Guest*>& guests, int maxFrames = 600) {
        std::vector<double> times(guests.size(), -1.0);
        for (int f = 0; f < maxFrames; ++f) {
            bool all = true;
            for (std::size_t i = 0; i < guests.size(); ++i) {
                if (times[i] < 0.0 && guests[i]->IsActive())
                    times[i] = Now();
                all = all && times[i] >= 0.0;
            }
            if (all)
                break;
            world.Step(kFrame);
        }
        return times;
    }
};

// A wait ends in the first frame that reaches it: up to one frame late, never early.
constexpr double kSlack = 1.5 * kFrame;

}  // namespace

TEST_F(Arrivals, TheBusIsParkedUntilTheFirstHandOver) {
    StartPark();
    EXPECT_TRUE(Parked());
    Frames(30);
    EXPECT_TRUE(Parked()) << "an empty park sends no bus";
}

TEST_F(Arrivals, ThreeGuestsHandedOverWhileParkedRideOneTripAndGetOffInOrderOneGapApart) {
    StartPark();
    const double handedOver = Now();
    Guest* a = HandOver();
    EXPECT_TRUE(bus->IsActive()) << "the first hand-over activates the bus";
    EXPECT_TRUE(bus->Object().ActiveSelf());
    EXPECT_EQ(State(), BusAnimator::StartState);
    Guest* b = HandOver();
    Guest* c = HandOver();
    ASSERT_EQ(bus->GuestsForShow().size(), 3u) << "all three ride the arriving bus";
    EXPECT_TRUE(bus->GuestsNextShow().empty());
    EXPECT_FALSE(a->IsActive() || b->IsActive() || c->IsActive()) << "nobody gets off during Start";

    const std::vector<double> off = GetOffTimes({a, b, c});
    ASSERT_TRUE(off[0] >= 0 && off[1] >= 0 && off[2] >= 0);
    EXPECT_NEAR(off[0] - handedOver, design.clipLength, kSlack) << "the first gets off at the end of Start";
    EXPECT_NEAR(off[1] - off[0], design.busGap, kSlack);
    EXPECT_NEAR(off[2] - off[1], design.busGap, kSlack);
    EXPECT_FALSE(bus->IsCanAddGuest()) << "the batch is closed while it is let off";

    ASSERT_TRUE(StepUntil([&] { return State() == BusAnimator::FinishState; }, 120));
    EXPECT_NEAR(Now() - off[2], design.busGap, kSlack) << "Finish starts after the last guest's gap";
    // So n gaps after the first got off; each gap may end up to a frame late.
    EXPECT_GE(Now() - off[0], 3 * design.busGap - kSlack);
    EXPECT_LE(Now() - off[0], 3 * (design.busGap + kFrame) + kSlack);
    EXPECT_TRUE(bus->GuestsForShow().empty());
    EXPECT_TRUE(bus->IsActive());

    ASSERT_TRUE(StepUntil([&] { return Parked(); }, 120)) << "EndFinish hides the bus";
    EXPECT_TRUE(bus->GuestsNextShow().empty());
    Frames(60);
    EXPECT_TRUE(Parked()) << "with nobody waiting it stays parked";
}

TEST_F(Arrivals, AGuestHandedOverDuringTheShowComesStraightBackWithTheNextTrip) {
    StartPark();
    Guest* first = HandOver();
    Guest* second = HandOver();
    ASSERT_TRUE(StepUntil([&] { return first->IsActive(); }, 120));
    Guest* late = HandOver();
    ASSERT_EQ(bus->GuestsNextShow().size(), 1u);
    EXPECT_EQ(bus->GuestsNextShow()[0], late);
    EXPECT_EQ(bus->GuestsForShow().size(), 2u) << "the batch being let off is never appended to";

    // The frame EndFinish fires the bus hides and at once starts the next trip with the late guest.
    ASSERT_TRUE(StepUntil([&] { return bus->GuestsNextShow().empty(); }, 240));
    EXPECT_TRUE(second->IsActive());
    EXPECT_TRUE(bus->IsActive());
    EXPECT_TRUE(bus->Object().ActiveSelf());
    EXPECT_EQ(State(), BusAnimator::StartState);
    ASSERT_EQ(bus->GuestsForShow().size(), 1u);
    EXPECT_EQ(bus->GuestsForShow()[0], late);
    EXPECT_TRUE(bus->IsCanAddGuest()) << "the new trip takes hand-overs again until it arrives";
    EXPECT_FALSE(late->IsActive());

    const double restarted = Now();
    const std::vector<double> off = GetOffTimes({late});
    ASSERT_GE(off[0], 0.0);
    EXPECT_NEAR(off[0] - restarted, design.clipLength, kSlack);
}

TEST_F(Arrivals, AGuestHandedOverWhileFinishPlaysWaitsForTheNextTrip) {
    StartPark();
    Guest* first = HandOver();
    ASSERT_TRUE(StepUntil([&] { return State() == BusAnimator::FinishState; }, 240));
    ASSERT_TRUE(first->IsActive());
    Guest* late = HandOver();
    EXPECT_EQ(bus->GuestsNextShow().size(), 1u) << "a leaving bus takes no one on";
    EXPECT_EQ(State(), BusAnimator::FinishState) << "and the hand-over does not restart it";
    ASSERT_TRUE(StepUntil([&] { return late->IsActive(); }, 240));
    EXPECT_TRUE(bus->IsActive());
}

TEST_F(Arrivals, ATripWithNobodyAboardTurnsStraightBack) {
    StartPark();
    Park()->ActivateBus();
    ASSERT_TRUE(StepUntil([&] { return State() != BusAnimator::StartState; }, 120));
    EXPECT_EQ(State(), BusAnimator::FinishState) << "an empty batch plays Finish at the end of Start";
    ASSERT_TRUE(StepUntil([&] { return Parked(); }, 120));
}

TEST_F(Arrivals, SavedGuestsAllBoardTheBusAndGetOffInTheirStoredOrder) {
    const int count = 5;
    Store().SetInt(keys::BuyersCount(0), count);
    for (int i = 0; i < count; ++i) Store().SetInt(keys::BuyerLevel(i, 0), 1 + i % design.guestLevels);
    StartPark();
    const auto& list = Spawner()->GuestsList();
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
    std::vector<Guest*> guests;
    for (const auto& g : list) guests.push_back(g.Get());
    EXPECT_EQ(bus->GuestsForShow().size(), static_cast<std::size_t>(count));

    const std::vector<double> off = GetOffTimes(guests);
    for (int i = 1; i < count; ++i) {
        ASSERT_GE(off[static_cast<std::size_t>(i)], 0.0);
        EXPECT_NEAR(off[static_cast<std::size_t>(i)] - off[static_cast<std::size_t>(i) - 1], design.busGap,
                    kSlack)
            << "slot " << i;
    }
}

TEST_F(Arrivals, AGuestRemovedWhileOnTheBusIsSkippedWithoutAGap) {
    StartPark();
    Guest* a = HandOver();
    Guest* gone = HandOver();
    Guest* c = HandOver();
    world.DestroyImmediate(gone->Object());
    const std::vector<double> off = GetOffTimes({a, c});
    ASSERT_GE(off[1], 0.0);
    EXPECT_NEAR(off[1] - off[0], design.busGap, kSlack);
}

// A gap too short for the one before to walk clear: each guest steps off only once there is room at the
// door, so none ever stands inside another and the batch still walks off in order, spaced out.
TEST_F(Arrivals, AGapTooShortIsStretchedUntilTheOneBeforeHasMadeRoom) {
    design.busGap = 0.0f;
    StartPark();
    std::vector<Guest*> guests;
    for (int i = 0; i < 4; ++i) guests.push_back(HandOver());
    const glm::vec3 door = bus->SpawnPoint()->GetTransform().Position();
    std::vector<double> off(guests.size(), -1.0);
    for (int f = 0; f < 600 && off.back() < 0.0; ++f) {
        Frames(1);
        for (std::size_t i = 0; i < guests.size(); ++i) {
            if (off[i] >= 0.0 || !guests[i]->IsActive())
                continue;
            off[i] = Now();
            for (std::size_t j = 0; j < i; ++j) {
                const glm::vec3 p = guests[j]->GetTransform().Position();
                EXPECT_GT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(door.x, door.z)), 0.5f)
                    << "guest " << i << " let off on top of guest " << j;
            }
        }
    }
    ASSERT_GE(off.back(), 0.0) << "everybody got off";
    for (std::size_t i = 1; i < off.size(); ++i) EXPECT_GT(off[i], off[i - 1]) << "in order, one at a time";
}

// A bus whose object was built inactive is first created by its activation; it must not park itself then.
TEST(LoneBus, ABusWokenBeforeItWasEverCreatedArrivesAndDrivesItselfAway) {
    platform::World world;
    platform::SceneObject& o = world.CreateObject("Bus");
    o.SetActive(false);
    auto& animator = o.AddComponent<platform::Animator>(
        OneShotGraph({BusAnimator::StartState, BusAnimator::FinishState},
                     {BusAnimator::EndStartEvent, BusAnimator::EndFinishEvent}, 0.25f));
    auto& bus = o.AddComponent<Bus>();
    auto& glue = o.AddComponent<BusAnimator>();
    glue._bus = platform::Ref<Bus>(&bus);
    glue._animator = platform::Ref<platform::Animator>(&animator);
    bus._busAnimator = platform::Ref<BusAnimator>(&glue);

    bus.Activate();
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_TRUE(bus.IsActive());
    EXPECT_EQ(animator.CurrentStateName(), BusAnimator::StartState);
    bool finished = false;
    for (int f = 0; f < 120 && !finished; ++f) {
        world.Step(kFrame);
        finished = !o.ActiveSelf();
    }
    EXPECT_TRUE(finished) << "Start, an empty show, then Finish, which hides it";
    EXPECT_FALSE(bus.IsActive());
}
