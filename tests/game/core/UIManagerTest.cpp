/*
 * Checks that switching a UIManager's state shows the widgets of the first record for that state
 * and hides the other widgets the records name. The fixture builds four counting widgets and a
 * manager whose records share a widget, repeat one and repeat a state. Each test drives the
 * manager, then compares its state, element list, counts, active flags or titles. Counts add up
 * within a test, so an expected vector includes the earlier switches.
 */
#include "CoreFixture.h"

using namespace game;
using namespace game::testing;

namespace {
struct Switcher : ::testing::Test {
    platform::World world;
    std::vector<CountingElement*> w;  // a, b, c, d (d named by no record)
    UIManager* ui = nullptr;

    void SetUp() override {
        for (const char* n : {"a", "b", "c", "d"})
            w.push_back(&world.CreateObject(n).AddComponent<CountingElement>());
        // The records are filled in before the component is added, because the element list must
        // be complete right after creation.
        auto m = std::make_unique<UIManager>();
        // Seven mentions name three distinct widgets, so Elements() must hold a, b, c in order of
        // first mention.
        m->_stateViews = {{"", UIState::ActionPhase, {w[0], w[1]}},
                          {"", UIState::Lose, {w[1], w[2], w[2]}},
                          {"", UIState::Finish, {w[2]}},
                          {"", UIState::Finish, {w[0]}}};  // a second record for a state is never used
        ui = static_cast<UIManager*>(&world.CreateObject("ui").AddComponent(std::move(m)));
    }
    std::vector<int> Shows() { return {w[0]->shows, w[1]->shows, w[2]->shows, w[3]->shows}; }
    std::vector<int> Hides() { return {w[0]->hides, w[1]->hides, w[2]->hides, w[3]->hides}; }
    // Reads each object's own active flag, which stays true for d because no switch touches it.
    std::vector<bool> Visible() {
        std::vector<bool> v;
        for (auto* e : w) v.push_back(e->Object().ActiveSelf());
        return v;
    }
};
}  // namespace

TEST_F(Switcher, CreationCollectsWidgetsOnceAndTouchesNothing) {
    EXPECT_EQ(ui->GetCurrentState(), UIState::Start);
    ASSERT_EQ(ui->Elements().size(), 3u);
    EXPECT_EQ(ui->Elements()[0].Get(), w[0]);
    EXPECT_EQ(ui->Elements()[2].Get(), w[2]);
    EXPECT_EQ(Shows(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Hides(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(Switcher, ChangeShowsTheRecordAndHidesEveryOtherNamedWidget) {
    ui->ChangeState(UIState::ActionPhase);
    EXPECT_EQ(Visible(), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(Hides(), (std::vector<int>{0, 0, 1, 0})) << "d is named by no record: never hidden";

    ui->ChangeState(UIState::Lose);
    // b is in both states: shown again, not hidden; c is named twice: shown twice, still not hidden.
    EXPECT_EQ(Shows(), (std::vector<int>{1, 2, 2, 0}));
    EXPECT_EQ(Hides(), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(Visible(), (std::vector<bool>{false, true, true, true}));

    ui->ChangeState(UIState::Lose);
    EXPECT_EQ(Shows(), (std::vector<int>{1, 3, 4, 0})) << "the same state again shows again";
    EXPECT_EQ(Hides(), (std::vector<int>{2, 0, 1, 0})) << "and hides the others again";

    // Finish has the records {c} and {a}; taking the second would give true, false, false, true
    // instead.
    ui->ChangeState(UIState::Finish);
    EXPECT_EQ(Visible(), (std::vector<bool>{false, false, true, true})) << "the first Finish record wins";
    EXPECT_EQ(ui->GetCurrentState(), UIState::Finish);
}

TEST_F(Switcher, LabelHookNamesEachRecordAfterItsState) {
    ui->NormalizeLabels();
    EXPECT_EQ(ui->_stateViews[0].title, "ActionPhase");
    EXPECT_EQ(ui->_stateViews[1].title, "Lose");
    EXPECT_EQ(ui->_stateViews[2].title, "Finish");
}
