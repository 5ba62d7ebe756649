// The tutorial as a first-time player follows it: four steps in a fixed order, each ended by its own
// button, stored so that a restart resumes, and an arrow only over a button that can be pressed.
#include <gtest/gtest.h>

#include "HudFixture.h"

namespace game::testing {
namespace {

struct Tutorial : HudFixture {
    void SetUp() override { BuildHud(); }
    std::string Step() { return std::string(TutorialInfo::StepName(Store())); }
    bool Shown(Type t) { return Arrow(t).ActiveSelf(); }
};

TEST_F(Tutorial, FollowsItsFourStepsInOrderAndIgnoresPressesOfOtherButtons) {
    Start();
    EXPECT_EQ(Step(), "add_guest");
    const Type order[] = {Type::UBT_MAN, Type::UBT_CELL, Type::UBT_MERGEMAN, Type::UBT_MERGECELL};
    const char* after[] = {"add_seat", "merge_guests", "merge_seats", "done"};
    for (int s = 0; s < 4; ++s) {
        // Every other button first: nothing moves.
        for (Type other : kTypes) {
            if (other != order[s])
                tutorial->TryTutor(other);
        }
        EXPECT_EQ(Step(), s == 0 ? "add_guest" : after[s - 1]);
        Arrow(order[s]).SetActive(true);
        tutorial->TryTutor(order[s]);
        EXPECT_EQ(Step(), after[s]);
        EXPECT_FALSE(Shown(order[s])) << "the finished step's arrow hides";
    }
    EXPECT_EQ(Store().GetInt(keys::IsActiveTutor), 0);
    for (const char* flag : {"AddManTutor", "AddCellTutor", "MergeManTutor", "MergeCellTutor"})
        EXPECT_EQ(Store().GetInt(flag, -1), 0) << flag;
    // Finished for good: no arrow is touched again.
    Arrow(Type::UBT_MAN).SetActive(true);
    tutorial->DeactivateTutor(Type::UBT_MAN);
    tutorial->ActivateTutor(Type::UBT_CELL);
    EXPECT_TRUE(Shown(Type::UBT_MAN));
    EXPECT_FALSE(Shown(Type::UBT_CELL));
}

TEST_F(Tutorial, TheArrowFollowsTheBalanceOfItsStepsButton) {
    SetCoins(10);
    Start();
    EXPECT_TRUE(Shown(Type::UBT_MAN)) << "shown as soon as the panel is refreshed with enough coins";
    EXPECT_FALSE(Shown(Type::UBT_CELL));
    manager->RemoveCoins(1);
    EXPECT_FALSE(Shown(Type::UBT_MAN));
    manager->AddCoins(1);
    EXPECT_TRUE(Shown(Type::UBT_MAN));
    // Pressing it moves the arrow to the seat button, which is re-tested at once.
    manager->AddCoins(12);
    Click(Type::UBT_MAN);
    EXPECT_FALSE(Shown(Type::UBT_MAN));
    EXPECT_TRUE(Shown(Type::UBT_CELL));
}

TEST_F(Tutorial, StepsAreStoredFlagsReadTrueOnlyAtExactlyOne) {
    // A restart in the middle of step 3.
    Store().SetInt(keys::AddManTutor, 0);
    Store().SetInt(keys::MergeManTutor, 1);
    SetCoins(1000);
    Start();
    EXPECT_EQ(Step(), "merge_guests");
    EXPECT_FALSE(Shown(Type::UBT_MAN));
    tutorial->TryTutor(Type::UBT_MAN);
    EXPECT_EQ(Step(), "merge_guests");
    // A flag of 2 is not a set flag.
    Store().SetInt(keys::MergeManTutor, 2);
    EXPECT_FALSE(tutorial->MergeManTutor());
    tutorial->TryTutor(Type::UBT_MERGEMAN);
    EXPECT_EQ(Store().GetInt(keys::MergeCellTutor, 0), 0);
    Store().SetInt(keys::IsActiveTutor, 7);
    EXPECT_FALSE(tutorial->IsActiveTutor());
    EXPECT_EQ(Step(), "done");
}

TEST_F(Tutorial, TheShownArrowBobsOverItsButtonInRealTime) {
    SetCoins(10);
    Start();
    ASSERT_TRUE(Shown(Type::UBT_MAN));
    platform::UIRect* picture = Arrow(Type::UBT_MAN).Children().front()->GetComponent<platform::UIRect>();
    float highest = 0.0f, lowest = 0.0f;
    world.GetTime().SetTimeScale(3.0f);  // a speed boost does not hurry it
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        highest = std::min(highest, picture->AnchoredPosition().y);
        lowest = std::max(lowest, picture->AnchoredPosition().y);
    }
    EXPECT_NEAR(highest, -20.0f, 0.5f);
    EXPECT_NEAR(lowest, 0.0f, 0.5f);
}

}  // namespace
}  // namespace game::testing
