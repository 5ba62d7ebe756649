#include <gtest/gtest.h>

#include "../GameFixture.h"

using namespace game;
using namespace game::testing;

namespace {

struct Door : GameFixture {
    Toilet* toilet = nullptr;

    void SetUp() override {
        Start();
        toilet = AttractionAt(0)->Toilet();
    }
    platform::Animator& DoorAnimator() const { return *toilet->_animator; }
    /// A held guest placed in the toilet and queued there, as the spawner's toilet route does.
    Guest* Queue() {
        Guest* g = MakeHeldGuest(1, toilet->SpawnPoint()->GetTransform().Position());
        toilet->AddGuest(g);
        return g;
    }
    /// Steps until the door has closed (its "Open" clip ended with the "Closed" event).
    bool UntilClosed() {
        return StepUntil([&] { return !toilet->IsOpen(); },
                         static_cast<int>(design.clipLength / kFrame) + 10);
    }
};

}  // namespace

TEST_F(Door, GuestsComeOutOneAtATimeEachAfterTheDoorClosed) {
    ASSERT_FALSE(HasFatalFailure());
    Guest* g1 = Queue();
    Guest* g2 = Queue();
    Guest* g3 = Queue();
    EXPECT_TRUE(g1->IsActive()) << "an idle toilet lets the first guest out at once";
    EXPECT_TRUE(toilet->IsOpen());
    EXPECT_TRUE(DoorAnimator().IsInState(Toilet::OpenState));
    EXPECT_FALSE(g2->IsActive());
    EXPECT_FALSE(g3->IsActive());
    EXPECT_EQ(toilet->QueueCount(), 2u);

    // The door's clip ends with "Closed", which lets the next guest out straight away.
    Frames(static_cast<int>(design.clipLength / kFrame) - 3);
    EXPECT_FALSE(g2->IsActive()) << "not before the door has closed";
    ASSERT_TRUE(StepUntil([&] { return g2->IsActive(); }, 10));
    EXPECT_FALSE(g3->IsActive());
    EXPECT_TRUE(toilet->IsOpen());
    ASSERT_TRUE(StepUntil([&] { return g3->IsActive(); }, static_cast<int>(design.clipLength / kFrame) + 10));
    EXPECT_TRUE(UntilClosed());
    EXPECT_EQ(toilet->QueueCount(), 0u);
    Frames(5);
    EXPECT_FALSE(toilet->IsOpen()) << "an empty queue leaves the door closed";
}

TEST_F(Door, AnEntryWhoseGuestIsGoneIsSkippedWithoutPlayingTheDoor) {
    ASSERT_FALSE(HasFatalFailure());
    Queue();
    Guest* gone = Queue();
    world.DestroyImmediate(gone->Object());
    ASSERT_TRUE(UntilClosed());
    EXPECT_EQ(toilet->QueueCount(), 0u);
    EXPECT_FALSE(toilet->IsOpen());
    EXPECT_FALSE(DoorAnimator().IsInState(Toilet::OpenState)) << "no door for nobody";

    // Two gone entries ahead of a guest: both skipped in the same opening.
    Guest* a = Queue();
    ASSERT_TRUE(toilet->IsOpen());
    Guest* b = Queue();
    Guest* c = Queue();
    Guest* d = Queue();
    (void)a;
    world.DestroyImmediate(b->Object());
    world.DestroyImmediate(c->Object());
    ASSERT_TRUE(StepUntil([&] { return d->IsActive(); }, static_cast<int>(design.clipLength / kFrame) + 10));
    EXPECT_EQ(toilet->QueueCount(), 0u);
}

TEST_F(Door, AQueuedGuestTakenIntoAMergeIsSkippedAndLeftInTheShow) {
    ASSERT_FALSE(HasFatalFailure());
    Queue();
    Guest* merging = Queue();
    Guest* next = Queue();
    // Lent to a merge while it waited its turn (a merged guest walks before the door lets it out).
    merging->isMerge = true;
    ASSERT_TRUE(
        StepUntil([&] { return next->IsActive(); }, 2 * static_cast<int>(design.clipLength / kFrame) + 20));
    EXPECT_FALSE(merging->IsActive()) << "not pulled out of the show";
    EXPECT_TRUE(merging->isMerge);
    EXPECT_EQ(toilet->QueueCount(), 0u);
}

TEST_F(Door, ClosedOnAClosedEmptyToiletChangesNothing) {
    ASSERT_FALSE(HasFatalFailure());
    toilet->Closed();
    EXPECT_FALSE(toilet->IsOpen());
    EXPECT_EQ(toilet->QueueCount(), 0u);
    EXPECT_FALSE(DoorAnimator().IsInState(Toilet::OpenState));
}

// A merged guest is queued already walking; when its turn comes the door must not disturb it, for it may
// be riding (hidden in its seat) by then.
TEST_F(Door, AGuestAlreadyOutWhenItsTurnComesIsNotLetOutAgain) {
    ASSERT_FALSE(HasFatalFailure());
    Guest* held = Queue();  // keeps the door busy
    ASSERT_TRUE(toilet->IsOpen());
    Guest* rider = MakeArrivedGuest(0);
    AttractionAt(0)->AddWaitGuest(rider);
    ASSERT_TRUE(StepUntil([&] { return rider->CurrentCell() != nullptr; }, 5));
    toilet->AddGuest(rider);
    ASSERT_TRUE(StepUntil([&] { return toilet->QueueCount() == 0; },
                          static_cast<int>(design.clipLength / kFrame) + 10));
    EXPECT_TRUE(toilet->IsOpen());
    EXPECT_FALSE(rider->IsActive()) << "still riding";
    EXPECT_FALSE(rider->_view->ActiveSelf()) << "still hidden in its seat";
    EXPECT_TRUE(held->IsActive());
}
