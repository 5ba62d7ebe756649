// What a guest looks like: its level material, its one hat (tinted or not), its trail, its seated figure,
// and the animator and ragdoll companions on its figure.
#include <gtest/gtest.h>

#include <limits>

#include "GuestFixture.h"
#include "game/guests/GuestTrails.h"
#include "platform/services/Random.h"

using namespace game;
using namespace game::testing;

namespace {

struct Looks : GuestFixture {
    static const platform::Material& BodyOf(const Guest* g) { return g->_skin->GetMaterial(); }
    // Inactive children are included in the search because the hats that are not worn are switched
    // off. A part the hat lacks makes at() throw, which fails the test instead of reading past the
    // list.
    static const platform::Material& HatPart(const Guest* g, int hat, int part = 0) {
        std::vector<platform::MeshRenderer*> parts;
        g->_hats[static_cast<std::size_t>(hat)]->GetComponentsInChildren(parts, true);
        return parts.at(static_cast<std::size_t>(part))->GetMaterial();
    }
};

// The level passed in and the level the guest must end up with, which lies within 1 to 4.
struct LevelCase {
    int asked, shown;
};
struct LevelLooks : Looks, ::testing::WithParamInterface<LevelCase> {};

// The hat index read from a save and the index the guest must wear for it.
struct HatCase {
    int stored, worn;
};
struct StoredHat : Looks, ::testing::WithParamInterface<HatCase> {};

}  // namespace

// The fixture's level table has four entries.
TEST_P(LevelLooks, TheLevelAndBodyComeFromTheLevelTableClampedToItsEnds) {
    const LevelCase c = GetParam();
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = MakeHeldGuest(1);
    g->UpdateBuyerByLevel(c.asked, false);
    EXPECT_EQ(g->LevelGuest(), c.shown);
    EXPECT_EQ(BodyOf(g), LevelMaterial(c.shown));
    // The spawner's highest level has to keep up with the clamped level: asking for 5 gives a
    // guest of level 4, so the maximum must be at least 4.
    EXPECT_GE(Spawner()->maxBuyerLevel, c.shown);
}
// Levels count from 1, so 0 is already below the table and 5 is the first above it. The int limits
// catch arithmetic done before the clamp: taking 1 off the lowest int would overflow.
INSTANTIATE_TEST_SUITE_P(Table, LevelLooks,
                         ::testing::Values(LevelCase{1, 1}, LevelCase{3, 3}, LevelCase{4, 4}, LevelCase{5, 4},
                                           LevelCase{std::numeric_limits<int>::max(), 4}, LevelCase{0, 1},
                                           LevelCase{-7, 1}, LevelCase{std::numeric_limits<int>::min(), 1}));

TEST_F(Looks, AGuestWearsExactlyOneRandomHatAndEveryHatGetsWorn) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // One counter for each of the figure's three hats; HatIndex() is used directly as the
    // subscript below.
    std::vector<int> worn(3, 0);
    for (int i = 0; i < 60; ++i) {
        Guest* g = MakeHeldGuest(1);
        g->ChooseHat();
        const std::vector<int> shown = ShownHats(g->_hats);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], g->HatIndex());
        ++worn[static_cast<std::size_t>(g->HatIndex())];
    }
    // An even choice gives about 20 wearers per hat out of 60, with a standard deviation near 3.7,
    // so a count of 5 or fewer lies about four deviations out.
    for (int count : worn) EXPECT_GT(count, 5);
}

// A stored hat index the figure does not have falls back to its first hat.
TEST_P(StoredHat, ALoadedHatIsTheStoredOneOrTheFirstWhenTheFigureLacksIt) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = MakeHeldGuest(1);
    g->LoadHat(GetParam().stored);
    EXPECT_EQ(g->HatIndex(), GetParam().worn);
    EXPECT_EQ(ShownHats(g->_hats), std::vector<int>{GetParam().worn});
}
// Index 2 is the last hat and 3 the first one missing, so both sides of the upper bound are
// covered. The index needs a check at the lower end too, as -1 must give hat 0.
INSTANTIATE_TEST_SUITE_P(Table, StoredHat,
                         ::testing::Values(HatCase{0, 0}, HatCase{2, 2}, HatCase{3, 0}, HatCase{-1, 0},
                                           HatCase{std::numeric_limits<int>::max(), 0}));

TEST_F(Looks, AFigureWithoutHatsStaysBareHeaded) {
    // Build comes before Start so that the guest template can be changed before guests are made
    // from it.
    Build();
    TemplateGuest()->_hats.clear();
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = MakeHeldGuest(2);
    // With no hats, a random pick and the fallback to the first hat both have nothing to index.
    // HatIndex() still reads 0 afterwards, so a 0 does not prove that the figure has a hat.
    g->ChooseHat();
    g->LoadHat(1);
    g->UpdateBuyerByLevel(3, true);
    EXPECT_EQ(g->HatIndex(), 0);
    EXPECT_EQ(g->LevelGuest(), 3);
}

TEST_F(Looks, WithTintingEveryPartOfTheWornHatWearsTheBodyMaterialAndARaisedLevelRetintsIt) {
    Build();
    Guest* figure = TemplateGuest();
    figure->_usePlayerColorForHat = true;
    // Hat 1 gets a second part (a brim) with a material of its own.
    SceneObject& brim = world.CreateObject("Brim", figure->_hats[1].Get());
    // A tint that reached just the first renderer of the hat would leave this part in its straw
    // colour and fail the checks on part 1.
    platform::Material straw;
    straw.Color = {0.9f, 0.8f, 0.3f, 1.0f};
    brim.AddComponent<platform::MeshRenderer>(platform::MeshKind::Cylinder, glm::vec3(0.6f, 0.05f, 0.6f),
                                              straw);
    Start();
    ASSERT_FALSE(HasFatalFailure());

    Guest* g = MakeHeldGuest(2);
    // Loading the hat must tint it with the level the guest has now. The later level change has to
    // repeat the tint by itself, since LoadHat is not called again.
    g->LoadHat(1);
    EXPECT_EQ(HatPart(g, 1, 0), LevelMaterial(2));
    EXPECT_EQ(HatPart(g, 1, 1), LevelMaterial(2));
    g->UpdateBuyerByLevel(3, true);  // as a merge raises it
    EXPECT_EQ(ShownHats(g->_hats), std::vector<int>{1}) << "the same hat";
    EXPECT_EQ(HatPart(g, 1, 0), LevelMaterial(3));
    EXPECT_EQ(HatPart(g, 1, 1), LevelMaterial(3));
    EXPECT_NE(HatPart(g, 0), LevelMaterial(3)) << "only the worn hat";
}

TEST_F(Looks, WithoutTintingAHatKeepsItsOwnMaterial) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = MakeHeldGuest(2);
    // This has to be a copy: HatPart returns a reference, and comparing the material with itself
    // later would hide a tint.
    const platform::Material own = HatPart(g, 2);
    g->LoadHat(2);
    g->UpdateBuyerByLevel(3, true);
    EXPECT_EQ(HatPart(g, 2), own);
}

TEST_F(Looks, TheSeatedFigureWearsTheRidersLevelAndOnlyItsHatUntinted) {
    Build();
    TemplateGuest()->_usePlayerColorForHat = true;
    Start();
    ASSERT_FALSE(HasFatalFailure());
    AttractionGuest* figure = CellAt(0, 0)->_attractionGuest.Get();
    figure->UpdateBuyerByLevel(3, 0);  // an earlier rider's look
    // The second rider must undo the first one's look: if hat 0 were not switched off, the shown
    // hats would be {0, 2}.
    figure->UpdateBuyerByLevel(2, 2);
    EXPECT_EQ(figure->_skin->GetMaterial(), LevelMaterial(2));
    EXPECT_EQ(ShownHats(figure->_hats), std::vector<int>{2});
    EXPECT_EQ(figure->HatIndex(), 2);
    // A hat the seat's figure lacks: its first.
    figure->UpdateBuyerByLevel(9, 7);
    // Level 9 is clamped to the table's last entry, 4, just as for a walking guest.
    EXPECT_EQ(figure->_skin->GetMaterial(), LevelMaterial(4));
    EXPECT_EQ(ShownHats(figure->_hats), std::vector<int>{0});
}

TEST_F(Looks, ARiderShowsInItsSeatDressedLikeItself) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = MakeHeldGuest(3, EntranceOf(0) + glm::vec3(-0.5f, 0.0f, 0.0f));
    // The hat is put on before the guest is activated, so it is already worn when the guest takes
    // its seat.
    g->LoadHat(1);
    g->Activate();
    ASSERT_TRUE(StepUntil([&] { return Riding(g); }, 120));
    AttractionGuest* figure = CellAt(0, 0)->_attractionGuest.Get();
    // The seat has a figure of its own, separate from the guest, and its parents must be active
    // too for it to be seen.
    EXPECT_TRUE(figure->Object().ActiveInHierarchy());
    EXPECT_EQ(figure->_skin->GetMaterial(), LevelMaterial(3));
    EXPECT_EQ(ShownHats(figure->_hats), std::vector<int>{1});
}

TEST_F(Looks, TheTrailShowsOnlyBehindAGuestOutInTheParkWhileTheGameRunsFast) {
    // Keeps the rider seated during the checks: five frames follow its boarding, far less than 5
    // seconds even at double speed.
    design.waitTime = 5.0f;
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // This guest starts over ten units from the entrance so that it is still walking when the
    // other, half a unit away, has boarded.
    Guest* walker = MakeHeldGuest(1, EntranceOf(0) + glm::vec3(-10.0f, 0.0f, -5.0f));
    walker->Activate();
    Guest* rider = MakeHeldGuest(1, EntranceOf(0) + glm::vec3(-0.5f, 0.0f, 0.0f));
    rider->Activate();
    ASSERT_TRUE(StepUntil([&] { return Riding(rider); }, 120));
    Guest* onBus = BuyGuest();
    auto trail = [](const Guest* g) { return g->_trail->ActiveSelf(); };

    Frames(1);
    EXPECT_FALSE(trail(walker)) << "normal speed";
    world.GetTime().SetTimeScale(2.0f);
    // Changing the time scale does not switch trails by itself here; they are decided at the end
    // of a frame, so one is stepped before looking.
    Frames(1);
    EXPECT_TRUE(trail(walker));
    EXPECT_FALSE(trail(rider));
    EXPECT_FALSE(trail(onBus));
    walker->OnOffTrail(false);  // set directly, decided again at the frame's end
    EXPECT_FALSE(trail(walker));
    Frames(1);
    EXPECT_TRUE(trail(walker));
    world.GetTime().SetTimeScale(1.0f);
    Frames(1);
    EXPECT_FALSE(trail(walker));
    // At normal speed a trail switched on by hand still goes at the frame's end, even the only one.
    rider->OnOffTrail(true);
    Frames(1);
    EXPECT_FALSE(trail(rider));
    // The system's own count must agree with the objects, including after a trail was switched on
    // from outside it.
    EXPECT_EQ(world.GetSystem<game::GuestTrails>().Shown(), 0u);
}

TEST_F(Looks, TheAnimatorWrapperPassesParametersOnAndSwitchesTheAnimator) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = MakeHeldGuest(1);
    GuestAnimator* wrapper = g->_guestAnimator.Get();
    auto* animator = g->GetComponent<platform::Animator>();
    wrapper->SetWalking(3);
    EXPECT_EQ(animator->GetFloat(GuestAnimator::BlendParameter), 3.0f);
    // No frame is stepped between setting, reading and resetting the trigger, so the animator's
    // graph has no chance to act on it.
    wrapper->SetTrigger(Guest::WalkTrigger);
    EXPECT_TRUE(animator->IsTriggerSet(Guest::WalkTrigger));
    wrapper->ResetTrigger(Guest::WalkTrigger);
    EXPECT_FALSE(animator->IsTriggerSet(Guest::WalkTrigger));
    wrapper->DeactivateAnimator();
    EXPECT_FALSE(animator->Enabled());
    wrapper->ActivateAnimator();
    EXPECT_TRUE(animator->Enabled());

    // On a figure without an animator every operation does nothing.
    SceneObject& bare = world.CreateObject("Bare");
    // There is no result to compare here; the calls pass by returning without touching a missing
    // animator.
    auto& lone = bare.AddComponent<GuestAnimator>();
    lone.SetTrigger(Guest::IdleTrigger);
    lone.SetWalking(1);
    lone.DeactivateAnimator();
    lone.ActivateAnimator();
}

TEST_F(Looks, TheRagdollMovesTheMainBoneUprightOntoItsNewParentAndPinsItThere) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* g = MakeHeldGuest(1, glm::vec3(3.0f, 0.0f, 3.0f));
    RagdollGuest* ragdoll = g->GetComponent<RagdollGuest>();
    SceneObject* bone = ragdoll->MainBone();
    SceneObject& point = world.CreateObject("MergePoint");
    point.GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    // The turn of 1 radian gives the bone a rotation to lose, so the upright check means
    // something. It must come before the bone changes parent, while the bone still turns with the
    // guest.
    g->GetTransform().SetRotation(glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)));
    bone->SetParent(&point, true);

    ragdoll->Merge(1.0f);
    EXPECT_LT(glm::length(glm::vec3(glm::eulerAngles(bone->GetTransform().Rotation()))), 1e-5f)
        << "upright at once";
    // On the ragdoll isMerge means that the bone has arrived, unlike on Guest, where it is already
    // true right after StartMerge.
    EXPECT_FALSE(ragdoll->isMerge);
    // The flight lasts 1 second: 30 frames are about half of it, and the 32 after them take it
    // just past the end.
    Frames(30);
    EXPECT_FALSE(ragdoll->isMerge) << "still on its way";
    EXPECT_GT(glm::length(bone->GetTransform().LocalPosition()), 1e-3f);
    Frames(32);
    EXPECT_TRUE(ragdoll->isMerge);
    EXPECT_LT(glm::length(bone->GetTransform().LocalPosition()), 1e-5f);

    // Pinned: whatever moves it in a frame, it is back on the point after the late ticks.
    bone->GetTransform().SetLocalPosition({0.5f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_LT(glm::length(bone->GetTransform().LocalPosition()), 1e-5f);
    // Deactivating must release the pin: the same push of 0.5 that was undone above now survives a
    // frame.
    ragdoll->DeactivateRagdool();
    bone->GetTransform().SetLocalPosition({0.5f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_NEAR(bone->GetTransform().LocalPosition().x, 0.5f, 1e-5f);
}
