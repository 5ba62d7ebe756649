// The single-guest vehicles on the fixture park: the balloon and the parachute that bring a merged guest
// back and end the merge when they set it down, and the helicopter and VIP ship built the same way.
#include <gtest/gtest.h>

#include "../guests/GuestFixture.h"
#include "game/arrivals/Helicopter.h"
#include "game/arrivals/HelicopterAnimator.h"
#include "game/arrivals/VIPShip.h"
#include "game/arrivals/VIPShipAnimator.h"

using namespace game;
using namespace game::testing;

namespace {

// Fixture for the single-guest vehicles. The base SetUp has to run before Start, and tests check
// HasFatalFailure first because a failed assertion in SetUp would leave them with nothing to work
// on.
struct SingleArrival : GuestFixture {
    void SetUp() override {
        GuestFixture::SetUp();
        Start();
    }
    /// A guest as a merge leaves it for its route: out of play, its object asleep, its figure still
    /// dressed, and the merge still running.
    Guest* MergedGuest(glm::vec3 at) {
        // The view is switched on while the guest object is put to sleep, so waking the object is
        // enough to make the guest visible. The merge flag is set both on the guest and on the
        // controller, since a delivery has to clear the two of them.
        Guest* guest = MakeHeldGuest(2, at);
        guest->_view->SetActive(true);
        guest->isMerge = true;
        guest->Object().SetActive(false);
        MergeController()->isMerge = true;
        return guest;
    }
    static glm::vec3 At(const SceneObject* o) { return o->GetTransform().Position(); }
    // Flight length in whole frames, rounded down, which is why callers that wait for a full
    // flight add a few frames of slack.
    int FlyFrames() const { return static_cast<int>(design.flyLength / kFrame); }
};

}  // namespace

TEST_F(SingleArrival, TheBalloonCarriesTheGuestShowsItselfAndSetsTheGuestDownWalkingAndEndsTheMerge) {
    ASSERT_FALSE(HasFatalFailure());
    Baloon* baloon = AttractionAt(0)->Baloon();
    BaloonAnimator* glue = baloon->_baloonAnimator.Get();
    platform::MeshRenderer* envelope = glue->_ballon[0].Get();
    Guest* guest = MergedGuest(At(baloon->SpawnPoint()));
    EXPECT_FALSE(envelope->Enabled()) << "no balloon in the sky before a delivery";

    baloon->Activate(guest);
    // Boarding means being reparented to the vehicle's guest holder with a zero local position, so
    // the guest moves along with it without further code.
    EXPECT_EQ(guest->Object().Parent(), baloon->_guestParent.Get());
    EXPECT_LT(glm::length(guest->GetTransform().LocalPosition()), 1e-5f);
    EXPECT_TRUE(guest->Object().ActiveSelf());
    EXPECT_TRUE(Shown(guest)) << "seen aboard";
    EXPECT_FALSE(guest->IsActive()) << "carried, not walking";
    Frames(1);
    EXPECT_TRUE(envelope->Enabled()) << "Show at the start of Fly";
    EXPECT_TRUE(glue->_animator->IsInState(BaloonAnimator::FlyState));

    Frames(FlyFrames() / 2);
    EXPECT_TRUE(MergeController()->isMerge) << "the merge lasts until the guest is down";
    // A second merge must be refused while the first guest is still in the air.
    EXPECT_FALSE(MergeController()->TryCanMergeMan());

    // Read before the guest is let go, because afterwards it is a child of the level again and
    // walks on its own, which is also why the distance check below allows half a unit.
    const glm::vec3 setDown = At(baloon->_guestParent.Get());
    // Half the flight has already been stepped, so one more full flight length is a generous
    // limit.
    ASSERT_TRUE(StepUntil([&] { return guest->IsActive(); }, FlyFrames()));
    EXPECT_FALSE(MergeController()->isMerge);
    EXPECT_FALSE(guest->isMerge);
    EXPECT_EQ(guest->Object().Parent(), &LevelCopy()->Object());
    EXPECT_TRUE(Colliding(guest));
    EXPECT_LT(FlatDistance(PositionOf(guest), setDown), 0.5f) << "walks off from where it was set down";
    // The guest is released before the clip has quite ended, so the envelope gets two more frames
    // to disappear.
    Frames(2);
    EXPECT_FALSE(envelope->Enabled()) << "Hide at the end of Fly";
    Frames(20);
    EXPECT_TRUE(Walking(guest));
    // The glue does not clear its guest after a delivery, so CarriedGuest must not be read as a
    // sign that a flight is in progress.
    EXPECT_EQ(glue->CarriedGuest(), guest) << "the last delivery's guest is kept";
}

TEST_F(SingleArrival, TheParachuteShowsOnlyWhileItCarriesTheGuestUpright) {
    ASSERT_FALSE(HasFatalFailure());
    Parachute* parachute = AttractionAt(0)->Parachute();
    EXPECT_FALSE(parachute->Object().ActiveSelf());
    Guest* guest = MergedGuest(At(AttractionAt(0)->Object().FindChild("Parachute")));
    // Turns the guest by 1 radian so that the upright check below can fail. A rotation of 1 radian
    // has w = cos(0.5), about 0.878, far outside the 1e-5 tolerance around 1.
    guest->GetTransform().SetRotation(glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)));

    parachute->Activate(guest);
    EXPECT_TRUE(parachute->Object().ActiveSelf());
    EXPECT_EQ(guest->Object().Parent(), parachute->_guestParent.Get());
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation, so w may be 1 or -1.
    EXPECT_NEAR(std::abs(guest->GetTransform().LocalRotation().w), 1.0f, 1e-5f) << "hangs upright";
    EXPECT_FALSE(guest->IsActive());

    ASSERT_TRUE(StepUntil([&] { return guest->IsActive(); }, FlyFrames() + 10));
    EXPECT_FALSE(parachute->Object().ActiveSelf()) << "put away once the guest is down";
    EXPECT_FALSE(MergeController()->isMerge);
    EXPECT_EQ(guest->Object().Parent(), &LevelCopy()->Object());
    Frames(20);
    EXPECT_TRUE(Walking(guest));

    // Set down with no guest aboard: the parachute still puts itself away.
    parachute->Object().SetActive(true);
    // A bare glue object outside the world, which has a parachute but was given no guest, calls
    // the set-down step directly.
    ParachuteAnimator empty;
    empty._parachute = Ref<Parachute>(parachute);
    empty.ShowGuest();
    EXPECT_FALSE(parachute->Object().ActiveSelf());
}

TEST_F(SingleArrival, TheHelicopterAndTheVipShipSetDownAGuestLeftHiddenWhereItWasPlaced) {
    ASSERT_FALSE(HasFatalFailure());
    // One vehicle to check: the state its glue plays, which also names the scene object and its
    // clip, and a function that builds the vehicle and hands it the guest.
    struct Case {
        const char* state;
        std::function<void(SceneObject&, platform::Animator&, Guest*)> deliver;
    };
    // The two classes share no common type here, so each case wires its own glue and vehicle. The
    // references are filled in before Activate, which needs the glue to start the clip.
    const Case cases[] = {
        {HelicopterAnimator::FlyState,
         [](SceneObject& o, platform::Animator& animator, Guest* guest) {
             auto& glue = o.AddComponent<HelicopterAnimator>();
             glue._animator = Ref<platform::Animator>(&animator);
             auto& vehicle = o.AddComponent<Helicopter>();
             vehicle._helicopterAnimator = Ref<HelicopterAnimator>(&glue);
             vehicle.Activate(guest);
         }},
        {VIPShipAnimator::SwimState,
         [](SceneObject& o, platform::Animator& animator, Guest* guest) {
             auto& glue = o.AddComponent<VIPShipAnimator>();
             glue._animator = Ref<platform::Animator>(&animator);
             auto& vehicle = o.AddComponent<VIPShip>();
             vehicle._VIPShipAnimator = Ref<VIPShipAnimator>(&glue);
             vehicle.Activate(guest);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        SceneObject& o = world.CreateObject(c.state, &LevelCopy()->Object());
        // A half-second clip whose end raises ShowGuest, the event that lets the guest go.
        auto& animator = o.AddComponent<platform::Animator>(OneShotGraph({c.state}, {"ShowGuest"}, 0.5f));
        const glm::vec3 placed = EntranceOf(0) + glm::vec3(2.0f, 0.0f, -2.0f);
        // A new guest per pass also sets the controller's merge flag again, so the second case
        // cannot pass on the flag cleared by the first.
        Guest* guest = MergedGuest(placed);
        c.deliver(o, animator, guest);
        EXPECT_TRUE(animator.IsInState(c.state));
        EXPECT_FALSE(guest->Object().ActiveSelf()) << "nothing happens to the guest before its clip";
        ASSERT_TRUE(StepUntil([&] { return guest->IsActive(); }, 60));
        EXPECT_FALSE(MergeController()->isMerge);
        // Unlike the balloon and parachute, these vehicles do not take the guest aboard, so it
        // must appear near its own position, give or take its first steps.
        EXPECT_LT(FlatDistance(PositionOf(guest), placed), 0.5f);
    }
}
