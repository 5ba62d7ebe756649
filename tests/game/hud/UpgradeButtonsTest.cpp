// The upgrade panel as a player meets it: prices from the stored levels and the curves, labels, which
// button answers a press, and what each press buys and takes, all through the HUD's hit test.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "HudFixture.h"
#include "game/core/ParkStats.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/PrefsSystem.h"

#include "../../support/ScratchSave.h"

namespace game::testing {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

TEST(UpgradePrice, FollowsTheCurveInSinglePrecisionTruncatedAndStopsAtTheIntMaximum) {
    // The designer's example: 10 x 1.15^(L-1).
    const int expected[] = {10, 11, 13, 15, 17, 20, 23};
    for (int level = 1; level <= 7; ++level)
        EXPECT_EQ(UIButtonUpgrade::PriceAt(10.0f, 1.15f, level), expected[level - 1]) << "level " << level;
    // 30 x 1.35^(L-1) passes 2^31 at L = 62: converting that float to int would be undefined.
    const float at61 = 30.0f * std::pow(1.35f, 60.0f);
    ASSERT_LT(at61, 2147483648.0f);
    EXPECT_EQ(UIButtonUpgrade::PriceAt(30.0f, 1.35f, 61), static_cast<int>(at61));
    for (int level : {62, 63, 100, kIntMax})
        EXPECT_EQ(UIButtonUpgrade::PriceAt(30.0f, 1.35f, level), kIntMax) << "level " << level;
    // A curve without a record prices at 0.
    EXPECT_EQ(UIButtonUpgrade::PriceAt(0.0f, 0.0f, 1), 0);
    EXPECT_EQ(UIButtonUpgrade::PriceAt(0.0f, 0.0f, 5), 0);
}

TEST(UpgradePrice, ShortTextHasOneThousandsBandFromTenThousandUp) {
    const std::pair<int, const char*> cases[] = {
        {0, "0"},       {7, "7"},           {9999, "9999"},        {10000, "10K"}, {10999, "10K"},
        {11000, "11K"}, {2500000, "2500K"}, {kIntMax, "2147483K"}, {-5, "-5"},     {-20000, "-20000"},
    };
    for (auto [count, text] : cases) EXPECT_EQ(UIButtonUpgrade::ReductionText(count), text) << count;
}

// --- the pressability rules, first match wins ---
struct RuleCase {
    const char* name;
    Type type;
    int coins;
    int storedLevel;  ///< of that button's kind (of attraction 0 for the seat buttons)
    int cap;          ///< 0: no cap
    bool fullAttraction;
    const char* step;  ///< the tutorial flag that is set: "AddManTutor", ..., or "" for a finished tutorial
    bool testPriceZero;
    bool interactable;
    const char* label;
    /// What the arrow of the type is after the refresh when it was shown before: true, false.
    bool arrowAfter;
    /// Level-1 guests out walking, seats of level 0 built on attraction 0, a guest merge already running.
    int walkingGuests = 0;
    int seats = 1;
    bool mergeRunning = false;
};

std::ostream& operator<<(std::ostream& os, const RuleCase& c) {
    return os << c.name;
}

struct PressabilityRules : HudFixture, ::testing::WithParamInterface<RuleCase> {};

TEST_P(PressabilityRules, DecideTheButtonTheLabelAndTheArrow) {
    const RuleCase& c = GetParam();
    const auto i = static_cast<std::size_t>(c.type);
    useMaxLevel[i] = c.cap > 0;
    maxLevel[i] = c.cap;
    testPriceZero = c.testPriceZero;
    BuildHud();
    SetCoins(c.coins);
    const std::string levelKey[] = {std::string(keys::SpawnBuyerLevel),
                                    std::string(keys::MergeStickmansLevel), keys::SpawnCellLevel(0),
                                    keys::MergeCellsLevel(0)};
    Store().SetInt(levelKey[i], c.storedLevel);
    for (const char* flag : {"AddManTutor", "AddCellTutor", "MergeManTutor", "MergeCellTutor"})
        Store().SetInt(flag, std::string(flag) == c.step ? 1 : 0);
    Store().SetInt(keys::IsActiveTutor, std::string(c.step).empty() ? 0 : 1);
    for (int s = 1; s < c.seats; ++s) Store().SetInt(keys::CellCreated(s, design.indexBase), 1);
    Start();
    while (c.fullAttraction && !AttractionAt(0)->IsFull()) AttractionAt(0)->AddCell();
    std::vector<Guest*> guests;
    for (int g = 0; g < c.walkingGuests; ++g) guests.push_back(Spawner()->CreateGuestBus(1, 0, false));
    ASSERT_TRUE(StepUntil(
        [&] { return std::all_of(guests.begin(), guests.end(), [](Guest* g) { return g->IsFree(); }); }));
    if (c.mergeRunning) {
        ASSERT_TRUE(MergeController()->ActivateMergeMan());
    }
    SetCoins(c.coins);

    Arrow(c.type).SetActive(true);  // so an untouched arrow can be told from a hidden one
    Button(c.type).UpdatePrice(true);
    EXPECT_EQ(Pressable(c.type), c.interactable);
    EXPECT_EQ(Label(c.type), c.label);
    EXPECT_EQ(Arrow(c.type).ActiveSelf(), c.arrowAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PressabilityRules,
    ::testing::Values(
        // 1. The level cap comes first: "MAX" and no press even with coins; the arrow stays as it was.
        RuleCase{"CapReachedWithCoins", Type::UBT_MAN, 1000, 3, 3, false, "AddManTutor", false, false, "MAX",
                 true},
        RuleCase{"CapPassedWithoutCoins", Type::UBT_MAN, 0, 5, 2, false, "AddManTutor", false, false, "MAX",
                 true},
        RuleCase{"CapNotYetReached", Type::UBT_MAN, 1000, 2, 3, false, "AddManTutor", false, true, "11",
                 true},
        // 2. Not affordable: no press, the arrow hides.
        RuleCase{"OneCoinShort", Type::UBT_MAN, 9, 1, 0, false, "AddManTutor", false, false, "10", false},
        RuleCase{"ExactPrice", Type::UBT_MAN, 10, 1, 0, false, "AddManTutor", false, true, "10", true},
        RuleCase{"MergeSeatsShort", Type::UBT_MERGECELL, 39, 1, 0, false, "MergeCellTutor", false, false,
                 "40", false},
        RuleCase{"MergeGuestsShort", Type::UBT_MERGEMAN, 0, 1, 0, false, "MergeManTutor", false, false, "30",
                 false},
        // 3. Affordable but blocked: no press, the arrow stays as it was.
        RuleCase{"SeatsAllBuilt", Type::UBT_CELL, 1000, 1, 0, true, "AddCellTutor", false, false, "12", true},
        RuleCase{"NoThreeGuestsToMerge", Type::UBT_MERGEMAN, 1000, 1, 0, false, "MergeManTutor", false, false,
                 "30", true},
        RuleCase{"NoThreeSeatsToMerge", Type::UBT_MERGECELL, 1000, 1, 0, false, "MergeCellTutor", false,
                 false, "40", true},
        // 4. Pressable: the arrow shows exactly on its own step.
        RuleCase{"SeatOnItsStep", Type::UBT_CELL, 1000, 1, 0, false, "AddCellTutor", false, true, "12", true},
        RuleCase{"SeatOnAnotherStep", Type::UBT_CELL, 1000, 1, 0, false, "AddManTutor", false, true, "12",
                 false},
        RuleCase{"SeatLevelThree", Type::UBT_CELL, 1000, 3, 0, false, "AddManTutor", false, true, "20",
                 false},
        RuleCase{"TutorialOverLeavesArrows", Type::UBT_MAN, 1000, 1, 0, false, "", false, true, "10", true},
        // The test switch prices everything at 0, so a press needs no coins.
        RuleCase{"TestPriceZero", Type::UBT_MAN, 0, 4, 0, false, "AddManTutor", true, true, "0", true},
        RuleCase{"TestPriceZeroStillCapped", Type::UBT_MAN, 0, 4, 4, false, "AddManTutor", true, false, "MAX",
                 true}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// --- presses ---
struct UpgradePresses : HudFixture {
    void SetUp() override { BuildHud(); }
    int GuestCount() {
        return static_cast<int>(std::count_if(Spawner()->GuestsList().begin(), Spawner()->GuestsList().end(),
                                              [](const Ref<Guest>& g) { return !g.IsEmpty(); }));
    }
    int CreatedSeats(int attraction) {
        int n = 0;
        for (const auto& cell : AttractionAt(attraction)->_cellsList) n += cell && cell->IsCreated;
        return n;
    }
};

TEST_F(UpgradePresses, AddGuestOnTheFirstAttractionComesByBusAndPaysLevelAndStepInTheClickFrame) {
    SetCoins(100);
    Start();
    ASSERT_TRUE(Pressable(Type::UBT_MAN));
    const int guestsBefore = GuestCount();
    auto& haptics = world.GetSystem<platform::Haptics>();
    const auto mediumBefore = haptics.Count(platform::HapticImpact::Medium);

    // Paid and bought in the same frame, so the frame's one store batch holds all of it.
    Click(Type::UBT_MAN);
    EXPECT_EQ(Coins(), 90);
    EXPECT_EQ(Store().GetInt(keys::SpawnBuyerLevel), 2);
    EXPECT_EQ(Store().GetInt(keys::BuyersCount(0)), guestsBefore + 1);
    EXPECT_EQ(GuestCount(), guestsBefore + 1);
    const Guest* added = Spawner()->GuestsList().back().Get();
    const auto& onBus = ParkBus()->GuestsForShow();
    const auto& nextBus = ParkBus()->GuestsNextShow();
    EXPECT_TRUE(std::find(onBus.begin(), onBus.end(), added) != onBus.end() ||
                std::find(nextBus.begin(), nextBus.end(), added) != nextBus.end());
    EXPECT_EQ(Label(Type::UBT_MAN), "11");
    EXPECT_EQ(Button(Type::UBT_MAN).Price(), 11);
    EXPECT_EQ(haptics.Count(platform::HapticImpact::Medium), mediumBefore + 1);
    EXPECT_EQ(TutorialInfo::StepName(Store()), "add_seat");
    EXPECT_EQ(world.GetSystem<ParkStats>().CoinsSpent, 10);
}

TEST(UpgradeSave, ThePriceAndWhatItBoughtReachTheSaveFileInOneCommit) {
    // On a save file: after the click's frame the file holds the new balance with the new guest and
    // level, and after the frame before it holds neither, so a kill at any moment leaves both or neither.
    const support::ScratchSave save("paid");
    const std::filesystem::path& file = save.Path();
    {
        struct Park : HudFixture {
            void TestBody() override {}
        } park;
        park.world.GetSystem<platform::PrefsSystem>().Use(platform::PrefsStore::Open(file));
        park.BuildHud();
        park.SetCoins(100);
        park.Start();
        auto onDisk = [&file](const std::string& key) {
            sqlite3* db = nullptr;
            int value = -1;
            if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, "select value from prefs where key = ?", -1, &st, nullptr);
                sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW)
                    value = sqlite3_column_int(st, 0);
                sqlite3_finalize(st);
            }
            sqlite3_close(db);
            return value;
        };
        auto& store = park.Store();
        ASSERT_TRUE(store.Flush());
        const int coinsBefore = onDisk("Coins");
        ASSERT_TRUE(park.world.GetSystem<platform::UISystem>().ClickNamed("SpawnBuyer"));
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(onDisk("Coins"), coinsBefore) << "nothing of the press before its frame ends";
        EXPECT_EQ(onDisk("BuyersCount 0"), -1);
        park.Frames(1);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(onDisk("Coins"), coinsBefore - 10);
        EXPECT_EQ(onDisk("SpawnBuyerLevel"), 2);
        EXPECT_EQ(onDisk("BuyersCount 0"), 1);
        EXPECT_EQ(onDisk("AddCellTutor"), 1);
    }  // the store is closed before its files go
}

TEST_F(UpgradePresses, AddGuestOnALaterAttractionComesByItsToilet) {
    SetCoins(100);
    Store().SetInt(keys::OpenAttractionIndex, 1);
    Store().SetInt(keys::CurrentAttractionIndex, 1);
    Start();
    Click(Type::UBT_MAN);
    const Guest* added = Spawner()->GuestsList().back().Get();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->CurrentIndex(), 1);
    const auto& onBus = ParkBus()->GuestsForShow();
    EXPECT_TRUE(std::find(onBus.begin(), onBus.end(), added) == onBus.end());
    EXPECT_EQ(Coins(), 90);
}

TEST_F(UpgradePresses, AGreyedButtonIgnoresClicksKeysAndAStaleHandlerCallTakesNothing) {
    SetCoins(9);
    Start();
    ASSERT_FALSE(Pressable(Type::UBT_MAN));
    const int guests = GuestCount();
    Click(Type::UBT_MAN);
    PressKey(platform::Key::Num1);
    Frames(1);
    // The handler itself tests the balance against the price, for a press that was pressable a moment ago.
    panel->SpawnBuyer();
    panel->SpawnCell();
    EXPECT_EQ(Coins(), 9);
    EXPECT_EQ(GuestCount(), guests);
    EXPECT_EQ(Store().GetInt(keys::SpawnBuyerLevel, 1), 1);
    EXPECT_EQ(CreatedSeats(0), 1);
    EXPECT_EQ(TutorialInfo::StepName(Store()), "add_guest");
}

TEST_F(UpgradePresses, KeysOneToFourPressTheirButtonsThroughTheClickPath) {
    SetCoins(1000);
    Start();
    const int guests = GuestCount();
    PressKey(platform::Key::Num1);
    Frames(1);
    EXPECT_EQ(GuestCount(), guests + 1);
    PressKey(platform::Key::Num3);
    Frames(1);
    EXPECT_EQ(CreatedSeats(0), 2);
    EXPECT_EQ(Coins(), 1000 - 10 - 12);
    // A widget over the button takes the touch, and so the key, as a finger would be stopped there.
    SceneObject& cover = world.CreateObject("Cover", &panel->Object());
    cover.AddComponent<platform::UIRect>().Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    cover.AddComponent<platform::UIImage>();
    PressKey(platform::Key::Num1);
    Frames(1);
    EXPECT_EQ(GuestCount(), guests + 1);
}

TEST_F(UpgradePresses, SeatButtonsUseTheParkClampedAttractionForPriceAndLevel) {
    SetCoins(1000);
    // No save writes -1; the park shows attraction 0 then, and so must the seat buttons.
    Store().SetInt(keys::CurrentAttractionIndex, -1);
    Start();
    EXPECT_EQ(Label(Type::UBT_CELL), "12");
    EXPECT_EQ(Label(Type::UBT_MERGECELL), "40");
    Click(Type::UBT_CELL);
    EXPECT_EQ(Coins(), 988);
    EXPECT_EQ(Store().GetInt(keys::SpawnCellLevel(0)), 2);
    EXPECT_FALSE(Store().HasKey(keys::SpawnCellLevel(-1)));
    EXPECT_EQ(CreatedSeats(0), 2);
    EXPECT_EQ(Label(Type::UBT_CELL), "15");  // 12 x 1.3
}

TEST_F(UpgradePresses, SwitchingAttractionChangesTheSeatButtonsOnly) {
    SetCoins(1000);
    Store().SetInt(keys::OpenAttractionIndex, 2);
    Store().SetInt(std::string(keys::SpawnBuyerLevel), 2);
    Store().SetInt(keys::SpawnCellLevel(1), 3);
    Start();
    Park()->SetCurrentAttractionIndex(0);
    panel->UpdateButtons();
    EXPECT_EQ(Label(Type::UBT_MAN), "11");
    EXPECT_EQ(Label(Type::UBT_CELL), "12");
    EXPECT_EQ(Button(Type::UBT_CELL)._buttonIcon->Sprite(), "SpawnCell 0");

    Park()->SetCurrentAttractionIndex(1);
    panel->UpdateButtons();
    EXPECT_EQ(Label(Type::UBT_MAN), "11");
    EXPECT_EQ(Label(Type::UBT_CELL), "21");  // 13 x 1.3^2 = 21.97, truncated
    EXPECT_EQ(Label(Type::UBT_MERGECELL), "41");
    Click(Type::UBT_CELL);
    EXPECT_EQ(Store().GetInt(keys::SpawnCellLevel(1)), 4);
    EXPECT_EQ(Store().GetInt(keys::SpawnCellLevel(0), 1), 1);
    EXPECT_EQ(Store().GetInt(keys::CellCreated(1, design.indexBase + 1)), 1);

    // More attractions than icons: the last icon.
    Park()->SetCurrentAttractionIndex(2);
    panel->UpdateButtons();
    EXPECT_EQ(Button(Type::UBT_CELL)._buttonIcon->Sprite(), "SpawnCell 1");
}

TEST_F(UpgradePresses, AMergePressThatFindsNoThreeTakesNothingButStillAdvancesTheTutorialStep) {
    SetCoins(1000);
    Store().SetInt(keys::AddManTutor, 0);
    Store().SetInt(keys::MergeManTutor, 1);
    Start();
    ASSERT_FALSE(Pressable(Type::UBT_MERGEMAN));
    panel->MergeStickmans();  // a press that arrives all the same
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(Store().GetInt(keys::MergeStickmansLevel, 1), 1);
    EXPECT_EQ(TutorialInfo::StepName(Store()), "merge_seats");
    panel->MergeCells();
    EXPECT_EQ(Coins(), 1000);
    EXPECT_EQ(Store().GetInt(keys::MergeCellsLevel(0), 1), 1);
    EXPECT_EQ(TutorialInfo::StepName(Store()), "done");
    EXPECT_EQ(Store().GetInt(keys::IsActiveTutor), 0);
}

/// Level-1 guests bought by bus, returned once all are out walking.
std::vector<Guest*> WalkingGuests(HudFixture& f, int count) {
    std::vector<Guest*> guests;
    for (int i = 0; i < count; ++i) guests.push_back(f.Spawner()->CreateGuestBus(1, 0, false));
    EXPECT_TRUE(f.StepUntil(
        [&] { return std::all_of(guests.begin(), guests.end(), [](Guest* g) { return g->IsFree(); }); }));
    return guests;
}

TEST_F(UpgradePresses, AGuestMergePaysAndStoresItsResultInThePressFrameAndBlocksTheMergeButtons) {
    Store().SetInt(keys::AddManTutor, 0);
    Store().SetInt(keys::MergeManTutor, 1);
    for (int s = 1; s < 3; ++s) Store().SetInt(keys::CellCreated(s, design.indexBase), 1);
    Start();
    WalkingGuests(*this, 3);
    SetCoins(1000);
    Hooks().UpdateButtons();
    ASSERT_TRUE(Pressable(Type::UBT_MERGEMAN));
    ASSERT_TRUE(Arrow(Type::UBT_MERGEMAN).ActiveSelf());

    Click(Type::UBT_MERGEMAN);
    EXPECT_TRUE(MergeController()->isMerge);
    EXPECT_EQ(Coins(), 970);
    EXPECT_EQ(Store().GetInt(keys::MergeStickmansLevel), 2);
    // The merge's result is in the store from the press's frame on, with the price.
    EXPECT_EQ(Store().GetInt(keys::BuyersCount(0)), 1);
    EXPECT_EQ(Store().GetInt(keys::BuyerLevel(0, 0)), 2);
    EXPECT_EQ(Label(Type::UBT_MERGEMAN), "40");  // 30 x 1.35 = 40.5
    EXPECT_EQ(TutorialInfo::StepName(Store()), "merge_seats");
    // One merge at a time: both merge buttons wait, and a press that still arrives takes nothing.
    EXPECT_FALSE(Pressable(Type::UBT_MERGEMAN));
    EXPECT_FALSE(Pressable(Type::UBT_MERGECELL));
    panel->MergeCells();
    EXPECT_EQ(Coins(), 970);
    EXPECT_EQ(Store().GetInt(keys::MergeCellsLevel(0), 1), 1);
    EXPECT_EQ(TutorialInfo::StepName(Store()), "done") << "the step advances all the same";

    // When the merged guest walks again the seat merge answers (three seats of level 0).
    ASSERT_TRUE(StepUntil([this] { return !MergeController()->isMerge; }, 1200));
    Frames(1);
    EXPECT_TRUE(Pressable(Type::UBT_MERGECELL));
    EXPECT_FALSE(Pressable(Type::UBT_MERGEMAN)) << "one guest left";
}

TEST_F(UpgradePresses, ASeatMergePaysAndStoresItsResultInThePressFrame) {
    for (int s = 1; s < 3; ++s) Store().SetInt(keys::CellCreated(s, design.indexBase), 1);
    SetCoins(1000);
    Start();
    ASSERT_TRUE(Pressable(Type::UBT_MERGECELL));
    Click(Type::UBT_MERGECELL);
    EXPECT_EQ(Coins(), 960);
    EXPECT_EQ(Store().GetInt(keys::MergeCellsLevel(0)), 2);
    int levelOne = 0, created = 0;
    for (int s = 0; s < 3; ++s) {
        created += Store().GetInt(keys::CellCreated(s, design.indexBase), s == 0 ? 1 : 0) == 1;
        levelOne += Store().GetInt(keys::CellLevel(s, design.indexBase)) == 1;
    }
    EXPECT_EQ(levelOne, 1);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(Label(Type::UBT_MERGECELL), "56");  // 40 x 1.4
}

TEST_F(UpgradePresses, TheBonusGuestIsFreeAndTouchesNoTutorialAndNoHaptic) {
    Start();
    const int guests = GuestCount();
    const auto haptics = world.GetSystem<platform::Haptics>().TotalCount();
    panel->SpawnBuyerBonus();
    EXPECT_EQ(GuestCount(), guests + 1);
    EXPECT_EQ(Store().GetInt(keys::SpawnBuyerLevel), 2);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(TutorialInfo::StepName(Store()), "add_guest");
    EXPECT_EQ(world.GetSystem<platform::Haptics>().TotalCount(), haptics);
}

TEST_F(UpgradePresses, TheGameRefreshesThePanelOnlyThroughItsHudSlots) {
    Start();
    ASSERT_TRUE(Hooks().UpdateButtons.IsSet());
    ASSERT_TRUE(Hooks().TryCanMerge.IsSet());
    // The balance changes behind the buttons' backs (as a level win does): the next refresh shows it.
    SetCoins(500);
    EXPECT_FALSE(Pressable(Type::UBT_MAN));
    Hooks().UpdateButtons();
    EXPECT_TRUE(Pressable(Type::UBT_MAN));
    // Every change of the balance through the game manager re-evaluates every enabled button at once.
    manager->RemoveCoins(495);
    EXPECT_FALSE(Pressable(Type::UBT_MAN));
    EXPECT_FALSE(Pressable(Type::UBT_CELL));
    manager->AddCoins(20);
    EXPECT_TRUE(Pressable(Type::UBT_CELL));
    // A hidden panel listens to nothing.
    panel->Hide();
    manager->RemoveCoins(25);
    EXPECT_TRUE(Button(Type::UBT_CELL).Button()->Interactable());
    panel->Show();
    EXPECT_FALSE(Pressable(Type::UBT_CELL));
}

TEST_F(UpgradePresses, TheMergeRecheckOfACrowdIsMadeOnceAtTheEndOfTheFrame) {
    SetCoins(1000);
    Start();
    UIButtonUpgrade& merge = Button(Type::UBT_MERGEMAN);
    merge.Button()->SetInteractable(true);  // as if three guests had been there a moment ago
    for (int i = 0; i < 1000; ++i) Hooks().TryCanMerge();
    EXPECT_TRUE(merge.Button()->Interactable()) << "nothing is evaluated while guests come and go";
    Frames(1);
    EXPECT_FALSE(merge.Button()->Interactable()) << "the frame ends with the button as the guests stand";
}

TEST_F(UpgradePresses, TheNextAttractionControlIsHiddenOnceEveryAttractionIsOpen) {
    SceneObject& next = world.CreateObject("BuyAttraction", scene);
    panel->_nextAttaction = Ref<SceneObject>(&next);
    Start();
    panel->UpdateButtons();
    EXPECT_TRUE(next.ActiveSelf());
    Park()->MaxAttractionCount = Park()->OpenAttractionIndex();
    panel->UpdateButtons();
    EXPECT_FALSE(next.ActiveSelf());
    Park()->MaxAttractionCount = 3;
    panel->UpdateButtons();
    EXPECT_FALSE(next.ActiveSelf()) << "never shown again by the panel";
}

}  // namespace
}  // namespace game::testing
