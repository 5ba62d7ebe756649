// A guest's own steps in a merge show: taken out of play (and out of the waiting list), its figure lent
// to a merge point, and the survivor's new level, shrink and return.
#include <gtest/gtest.h>

#include "GuestFixture.h"
#include "game/core/ParkStats.h"

using namespace game;
using namespace game::testing;

namespace {

struct GuestMerge : GuestFixture {
    void Seconds(double s) {
        for (double t = 0.0; t + 1e-9 < s; t += kFrame) world.Step(kFrame);
    }
    static SceneObject* Bone(const Guest* g) { return g->GetComponent<RagdollGuest>()->MainBone(); }
};

}  // namespace

TEST_F(GuestMerge, AGuestTakenFromTheHeadOfTheLineLeavesItAndItsFigureFliesToItsPoint) {
    design.waitTime = 100.0f;
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // The only seat is taken; three wait, the first of them held at the head of the line.
    Guest* rider = MakeArrivedGuest(0, 1);
    rider->WaitForExitFromAttraction(CellAt(0, 0));
    Guest* first = MakeArrivedGuest(0, 1);
    Guest* second = MakeArrivedGuest(0, 1);
    first->Activate();
    ASSERT_TRUE(StepUntil([&] { return first->IsFirstInQueue(); }, 60));
    second->Activate();
    ASSERT_TRUE(StepUntil([&] { return Waiting(0, second); }, 120));

    SceneObject& point = world.CreateObject("Point", &LevelCopy()->Object());
    point.GetTransform().SetPosition(glm::vec3(0.0f, 20.0f, 0.0f));
    first->StartMerge(&point, 0);
    EXPECT_FALSE(Waiting(0, first));
    EXPECT_TRUE(first->isMerge);
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(first->IsFree()) << "the controller's flag, not the guest's, forbids a second merge";
    EXPECT_FALSE(AgentOf(first)->Enabled());
    EXPECT_FALSE(Colliding(first));
    EXPECT_FALSE(first->GetComponent<platform::Animator>()->Enabled());
    EXPECT_EQ(Bone(first)->Parent(), &point);
    Frames(1);
    EXPECT_TRUE(second->IsFirstInQueue()) << "the next in line is at its head now";

    Seconds(1.1);
    EXPECT_LT(glm::distance(Bone(first)->GetTransform().Position(), point.GetTransform().Position()), 1e-4f)
        << "on its point, and held there";
    point.GetTransform().SetPosition(glm::vec3(5.0f, 20.0f, 0.0f));
    Frames(1);
    EXPECT_LT(glm::distance(Bone(first)->GetTransform().Position(), point.GetTransform().Position()), 1e-4f);
    EXPECT_TRUE(Shown(first));

    // With the speed boost on, a merging guest shows no trail; a walking one does.
    world.GetTime().SetTimeScale(2.0f);
    Guest* walker = MakeHeldGuest(1, EntranceOf(0) + glm::vec3(0.0f, 0.0f, -6.0f));
    walker->Activate();
    Frames(1);
    EXPECT_FALSE(first->_trail->ActiveSelf());
    EXPECT_TRUE(walker->_trail->ActiveSelf());
}

TEST_F(GuestMerge, TheSurvivorIsStoredAtItsNewLevelThroughoutItsReturnAndShrinksBeforeItGoes) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Guest*> g;
    for (int i = 0; i < 3; ++i) g.push_back(BuyGuest());
    ASSERT_TRUE(StepUntil([&] { return g[0]->IsFree() && g[1]->IsFree() && g[2]->IsFree(); }));
    ASSERT_TRUE(MergeController()->ActivateMergeMan());
    ASSERT_TRUE(StepUntil([&] { return g[0]->LevelGuest() == 2; }, 400));
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(StoredLevel(0), 2);
    EXPECT_EQ(g[0]->_skin->GetMaterial().Name, LevelMaterial(2).Name) << "the new level's colour";
    EXPECT_EQ(ShownHats(g[0]->_hats).size(), 1u);

    Seconds(Guest::MergeShrinkDelay + 0.25);
    const float midShrink = Bone(g[0])->GetTransform().LossyScale().y;
    EXPECT_GT(midShrink, 0.0f);
    Seconds(Guest::MergeShrinkTime);
    // Back under its own guest, reset, and on its way by one of the routes; stored at its new level the
    // whole way.
    EXPECT_EQ(Bone(g[0])->Parent(), &g[0]->Object());
    EXPECT_LT(glm::length(Bone(g[0])->GetTransform().LocalScale() - glm::vec3(1.0f)), 1e-5f);
    for (int f = 0; f < 600 && MergeController()->isMerge; ++f) {
        ASSERT_EQ(StoredLevel(0), 2);
        world.Step(kFrame);
    }
    EXPECT_FALSE(MergeController()->isMerge);
    EXPECT_EQ(StoredLevel(0), 2);
}
