#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../GameFixture.h"
#include "platform/nav/NavWorld.h"

using namespace game;
using namespace game::testing;

namespace {

struct ParkFlow : GameFixture {
    int updatePrices = 0;
    int switchRefreshes = 0;

    void SetUp() override {
        Hooks().UpdatePrice.Set([this] { ++updatePrices; });
        Hooks().TryActiveButtons.Set([this] { ++switchRefreshes; });
    }
    void SaveIndices(int open, int current) {
        Store().SetInt(keys::OpenAttractionIndex, open);
        Store().SetInt(keys::CurrentAttractionIndex, current);
    }
    std::vector<bool> ActiveAttractions() const {
        std::vector<bool> active;
        for (const auto& a : Park()->AttractionsList()) active.push_back(a->Object().ActiveInHierarchy());
        return active;
    }
    glm::vec3 ExitPointOf(int attraction) const {
        return AttractionAt(attraction)->Exit()->ExitPoint()->GetTransform().Position();
    }
    glm::vec3 EntranceOf(int attraction) const {
        return AttractionAt(attraction)->PointAttractionEnter()->GetTransform().Position();
    }
    bool RigOn(int attraction) const {
        const platform::SceneObject* point = AttractionAt(attraction)->CameraPoint();
        return rig->Object().Parent() == point &&
               glm::distance(rig->GetTransform().Position(), point->GetTransform().Position()) < 1e-4f;
    }
    /// Whether a walk along the ground straight through attraction i's body is blocked.
    bool BodyBlocksWalking(int attraction) {
        const glm::vec3 centre = AttractionAt(attraction)->Object().GetTransform().Position();
        const auto& surface = world.GetSystem<platform::NavWorld>().Surface();
        return surface.Raycast(centre + glm::vec3(-6.0f, 0.0f, 0.0f), centre + glm::vec3(6.0f, 0.0f, 0.0f))
            .Hit;
    }
};

}  // namespace

TEST_F(ParkFlow, FreshInstallOpensTheFirstAttractionAndFramesItAtOnce) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(AmusementPark::Instance, Park());
    EXPECT_EQ(ActiveAttractions(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(AttractionAt(0)->IsOpen());
    EXPECT_FALSE(AttractionAt(1)->IsOpen());
    EXPECT_TRUE(RigOn(0)) << "placed, not moved";
    EXPECT_EQ(Park()->ParkExit(), AttractionAt(0)->Exit());
    EXPECT_EQ(switchRefreshes, 1);
    EXPECT_EQ(Park()->OpenAttractionIndex(), 0);
    EXPECT_EQ(Park()->CurrentAttractionIndex(), 0);
}

TEST_F(ParkFlow, SavedIndicesOpenEveryAttractionUpToTheOpenedOneAndFrameTheViewedOne) {
    SaveIndices(2, 1);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ActiveAttractions(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(RigOn(1));
    EXPECT_EQ(Park()->ParkExit(), AttractionAt(2)->Exit()) << "the exit of the highest opened attraction";
    EXPECT_EQ(Park()->GetCurrentAttraction(), AttractionAt(1));
}

namespace {
struct DamagedIndices {
    int open, current;
    std::vector<bool> active;
    int framed;
};
void PrintTo(const DamagedIndices& c, std::ostream* os) {
    *os << "open " << c.open << ", current " << c.current;
}
struct ParkWithDamagedSave : ParkFlow, ::testing::WithParamInterface<DamagedIndices> {};
}  // namespace

// The save is outside input: indices no purchase or switch could have written read as the nearest
// index of the list.
TEST_P(ParkWithDamagedSave, OpensAndFramesWithinTheList) {
    const DamagedIndices& c = GetParam();
    SaveIndices(c.open, c.current);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ActiveAttractions(), c.active);
    EXPECT_TRUE(RigOn(c.framed));
    // The damaged values are read, never rewritten behind the player's back.
    EXPECT_EQ(Store().GetInt(keys::OpenAttractionIndex, 0), c.open);
    EXPECT_EQ(Store().GetInt(keys::CurrentAttractionIndex, 0), c.current);
}

INSTANTIATE_TEST_SUITE_P(ParkFlow, ParkWithDamagedSave,
                         ::testing::Values(DamagedIndices{99, 1, {true, true, true}, 1},
                                           DamagedIndices{-5, 0, {true, false, false}, 0},
                                           DamagedIndices{0, 42, {true, false, false}, 2},
                                           DamagedIndices{1, -3, {true, true, false}, 0}));

TEST_F(ParkFlow, APurchaseOpensTheNextAttractionAndMovesTheCameraThere) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(BodyBlocksWalking(1)) << "an attraction not yet open is no obstacle";
    Park()->BuyAttraction();
    EXPECT_EQ(Park()->OpenAttractionIndex(), 1);
    EXPECT_EQ(Park()->CurrentAttractionIndex(), 1);
    EXPECT_EQ(Store().GetInt(keys::OpenAttractionIndex, 0), 1);
    EXPECT_EQ(ActiveAttractions(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Park()->ParkExit(), AttractionAt(1)->Exit());
    EXPECT_FALSE(RigOn(1)) << "the camera moves smoothly, it does not jump";
    EXPECT_TRUE(StepUntil([&] { return RigOn(1); }, 10));
    EXPECT_EQ(switchRefreshes, 2);
    EXPECT_EQ(updatePrices, 1);
    // The walkable surface was rebuilt with the new attraction's body in it.
    EXPECT_TRUE(BodyBlocksWalking(1));
    EXPECT_TRUE(BodyBlocksWalking(0));
    EXPECT_FALSE(BodyBlocksWalking(2));
    EXPECT_TRUE(AttractionAt(1)->HasStarted()) << "its seats have loaded";
    EXPECT_TRUE(CellAt(1, 0)->IsCreated);
}

TEST_F(ParkFlow, APurchaseTurnsGuestsOnTheirWayOutTowardsTheNewAttraction) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* leaving = Spawner()->CreateGuestToilet(1, 0, false);
    ASSERT_NE(leaving, nullptr);
    leaving->SetCurrentIndex(1);  // as if it had ridden attraction 0, the only one open
    leaving->Activate();
    ASSERT_TRUE(leaving->IsGoToExit());
    Park()->BuyAttraction();
    EXPECT_FALSE(leaving->IsGoToExit());
    EXPECT_TRUE(leaving->IsActive());
    EXPECT_TRUE(StepUntil([&] { return AttractionAt(1)->WaitList().size() == 1; }, 1200))
        << "it walks to the new attraction's entrance instead of the bus";
}

// The spawner reaches the guests heading for the exit through a list it keeps as their flags change, not
// through the whole guest list: a purchase must still turn exactly those guests, in the guest list's
// order, whatever order they set out in and whatever became of the others since.
TEST_F(ParkFlow, APurchaseTurnsEveryGuestOnItsWayOutInTheOrderOfTheGuestList) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Guest*> g;
    for (int i = 0; i < 9; ++i) {
        g.push_back(Spawner()->CreateGuestToilet(1, 0, false));
        ASSERT_NE(g.back(), nullptr);
    }
    // Out in a scrambled order, so the exit list's own order is not the guest list's.
    for (int i : {6, 3, 0, 8, 5, 1, 7, 4, 2}) {
        g[static_cast<std::size_t>(i)]->SetCurrentIndex(1);  // attraction 1 is not open: to the exit
        g[static_cast<std::size_t>(i)]->Activate();
        ASSERT_TRUE(g[static_cast<std::size_t>(i)]->IsGoToExit());
    }
    g[1]->SetCurrentIndex(0);
    g[1]->Activate();  // sent on to an open attraction: off the way out
    ASSERT_FALSE(g[1]->IsGoToExit());
    g[5]->LeavePark();  // back onto the bus
    ASSERT_FALSE(g[5]->IsGoToExit());
    g[7]->Deactivate();  // hidden and stopped, its flag still set: the purchase sets it walking again
    ASSERT_TRUE(g[7]->IsGoToExit());
    Spawner()->RemoveBuyer(g[8]);  // no longer one of the park's guests
    const platform::Ref<Guest> gone(g[4]);
    world.DestroyImmediate(g[4]->Object());
    ASSERT_TRUE(gone.IsEmpty());

    // Activate turns a guest first and calls the merge check last, so each call finds one more turned.
    const std::vector<int> heading = {0, 2, 3, 6, 7};
    std::vector<int> order;
    Hooks().TryCanMerge.Set([&] {
        for (int i : heading)
            if (!g[static_cast<std::size_t>(i)]->IsGoToExit() &&
                std::find(order.begin(), order.end(), i) == order.end())
                order.push_back(i);
    });
    Park()->BuyAttraction();
    Hooks().TryCanMerge.Clear();
    EXPECT_EQ(order, heading) << "turned in the order of the guest list";
    for (int i : heading) {
        EXPECT_FALSE(g[static_cast<std::size_t>(i)]->IsGoToExit()) << "guest " << i;
        EXPECT_TRUE(g[static_cast<std::size_t>(i)]->IsActive()) << "guest " << i;
        EXPECT_EQ(g[static_cast<std::size_t>(i)]->CurrentIndex(), 1) << "guest " << i;
    }
    EXPECT_FALSE(g[5]->IsActive()) << "on the bus, not turned";
    EXPECT_TRUE(g[8]->IsGoToExit()) << "out of the guest list, so not turned";

    // The list follows the flags on: heading out again after the purchase, the guests are turned by the
    // next one (attraction 2 is not open yet).
    for (int i : {3, 0}) {
        g[static_cast<std::size_t>(i)]->SetCurrentIndex(2);
        g[static_cast<std::size_t>(i)]->Activate();
        ASSERT_TRUE(g[static_cast<std::size_t>(i)]->IsGoToExit());
    }
    Park()->BuyAttraction();
    EXPECT_FALSE(g[0]->IsGoToExit());
    EXPECT_FALSE(g[3]->IsGoToExit());
}

// A crowd on its way out turns a batch a frame, so the frame of the purchase does not re-plan and look
// ahead for all of them at once: the first batch in the purchase's own frame, the rest in the frames
// after, in the guest list's order, and one that left the list meanwhile not at all.
TEST_F(ParkFlow, APurchaseTurnsACrowdOnItsWayOutABatchAFrame) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    constexpr std::size_t batch = GuestSpawner::TurnsPerFrame;
    std::vector<Guest*> g;
    for (std::size_t i = 0; i < 2 * batch + 10; ++i) {
        g.push_back(Spawner()->CreateGuestToilet(1, 0, false));
        ASSERT_NE(g.back(), nullptr);
    }
    // Out last first, so the exit list's own order is the reverse of the guest list's.
    for (std::size_t i = g.size(); i-- > 0;) {
        g[i]->SetCurrentIndex(1);  // attraction 1 is not open: to the exit
        g[i]->Activate();
        ASSERT_TRUE(g[i]->IsGoToExit());
    }
    auto turned = [&] {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < g.size(); ++i)
            if (!g[i]->IsGoToExit())
                out.push_back(i);
        return out;
    };
    auto firstOf = [](std::size_t n) {
        std::vector<std::size_t> out(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = i;
        return out;
    };

    Park()->BuyAttraction();
    EXPECT_EQ(turned(), firstOf(batch)) << "the first of the list, in the purchase's own frame";
    EXPECT_EQ(Spawner()->TurnsPending(), batch + 10);
    Spawner()->RemoveBuyer(g[batch + 3]);  // leaves the guest list before its turn comes
    Frames(1);
    std::vector<std::size_t> expected = firstOf(2 * batch);
    std::erase(expected, batch + 3);
    EXPECT_EQ(turned(), expected) << "the next batch in the next frame";
    Frames(1);
    expected = firstOf(g.size());
    std::erase(expected, batch + 3);
    EXPECT_EQ(turned(), expected) << "the rest in the frame after";
    EXPECT_EQ(Spawner()->TurnsPending(), 0u);
    for (std::size_t i : expected) {
        EXPECT_TRUE(g[i]->IsActive()) << "guest " << i;
        EXPECT_EQ(g[i]->CurrentIndex(), 1) << "guest " << i;
    }
    EXPECT_TRUE(g[batch + 3]->IsGoToExit()) << "out of the guest list, so not turned";
}

TEST_F(ParkFlow, TheParkDrivesItsBus) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    game::Bus* bus = ParkBus();
    ASSERT_FALSE(bus->IsActive());
    Park()->ActivateBus();
    EXPECT_TRUE(bus->IsActive());
    EXPECT_TRUE(bus->Object().ActiveInHierarchy());
    EXPECT_TRUE(bus->_busAnimator->_animator->IsInState(BusAnimator::StartState));
    Park()->DeactivateBus();
    EXPECT_TRUE(bus->_busAnimator->_animator->IsInState(BusAnimator::FinishState));
}

TEST_F(ParkFlow, APurchaseWithTheLastAttractionOpenOpensNothingButStillRefreshes) {
    SaveIndices(2, 2);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const int refreshesBefore = switchRefreshes;
    const std::uint64_t surfaceBefore = world.GetSystem<platform::NavWorld>().Surface().Version();
    Park()->BuyAttraction();
    Frames(2);
    EXPECT_EQ(Park()->OpenAttractionIndex(), 2);
    EXPECT_EQ(Park()->CurrentAttractionIndex(), 2);
    EXPECT_EQ(switchRefreshes, refreshesBefore);
    EXPECT_EQ(updatePrices, 1) << "the purchase button is still repriced";
    EXPECT_EQ(world.GetSystem<platform::NavWorld>().Surface().Version(), surfaceBefore)
        << "nothing was created, so nothing is rebuilt";
}

TEST_F(ParkFlow, GuestsAreSentToOpenEntrancesOrToTheParkExit) {
    SaveIndices(1, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Park()->GetNextPoint(0), EntranceOf(0));
    EXPECT_EQ(Park()->GetNextPoint(1), EntranceOf(1));
    EXPECT_EQ(Park()->GetNextPoint(2), ExitPointOf(1));
    EXPECT_EQ(Park()->GetNextPoint(7), ExitPointOf(1));
    EXPECT_EQ(Park()->GetAttractionByIndex(1), AttractionAt(1));
    EXPECT_EQ(Park()->GetAttractionByIndex(2), nullptr);
    EXPECT_EQ(Park()->GetAttractionByIndex(-1), nullptr);
}

TEST_F(ParkFlow, SwitchingMovesTheViewWithoutOpeningAnything) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Park()->ChangeAttraction(false);
    EXPECT_EQ(Park()->CurrentAttractionIndex(), 1);
    EXPECT_TRUE(StepUntil([&] { return RigOn(1); }, 10));
    EXPECT_EQ(ActiveAttractions(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Park()->GetCurrentAttraction(), AttractionAt(1)) << "an unopened attraction can be viewed";
    EXPECT_EQ(Park()->GetAttractionByIndex(1), nullptr);
    Park()->ChangeAttraction(true);
    EXPECT_EQ(Park()->CurrentAttractionIndex(), 0);
    EXPECT_TRUE(StepUntil([&] { return RigOn(0); }, 10));
}

TEST_F(ParkFlow, DebugKeyOOpensTheNextAttractionWithoutPayment) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    manager->AddCoins(40);
    PressKey(platform::Key::O);
    Frames(1);
    EXPECT_EQ(Park()->OpenAttractionIndex(), 1);
    EXPECT_TRUE(AttractionAt(1)->Object().ActiveInHierarchy());
    EXPECT_EQ(manager->Coins(), 40);
    Frames(1);
    EXPECT_EQ(Park()->OpenAttractionIndex(), 1) << "once per key press";
}

TEST_F(ParkFlow, TheParkHasTheBusAndTheRegisteredInstanceGoesWithTheLevel) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(ParkBus(), nullptr);
    EXPECT_TRUE(ParkBus()->Object().IsChildOf(&LevelCopy()->Object())) << "the copy's own bus";
    world.DestroyImmediate(LevelCopy()->Object());
    EXPECT_EQ(AmusementPark::Instance, nullptr);
}

// The camera rig hangs inside the level copy while it frames an attraction; the next level destroys that
// copy, and the rig must outlive it.
TEST_F(ParkFlow, TheCameraRigOutlivesTheLevelCopyItFramed) {
    Store().SetInt(keys::OpenAttractionIndex, 1);
    Store().SetInt(keys::CurrentAttractionIndex, 1);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(rig->Object().IsChildOf(&LevelCopy()->Object()));
    const glm::vec3 seen = rig->GetTransform().Position();
    world.DestroyImmediate(LevelCopy()->Object());
    ASSERT_EQ(CameraMovement::Instance, rig);
    EXPECT_EQ(rig->Object().Parent(), scene) << "back under the scene, keeping its pose until reframed";
    EXPECT_LT(glm::distance(rig->GetTransform().Position(), seen), 1e-4f);
    EXPECT_TRUE(rig->Object().ActiveInHierarchy());
    EXPECT_TRUE(camera->IsActiveAndEnabled());
    manager->Init();  // the next level's copy
    ASSERT_TRUE(StepUntil([&] { return Park() && Park()->HasStarted(); }, 5));
    EXPECT_TRUE(RigOn(1)) << "the new park frames its viewed attraction";
}
