/*
 * Checks the lookups of the design tables and the storage helpers they rely on. The tables are
 * filled by hand with values that make a wrong pick visible, and the current attraction and level
 * number are fed in through the store, because that is where the lookups read them. Keys and flags
 * are then tested on their own, since saves depend on their exact text and on how odd values are
 * read.
 */
#include <gtest/gtest.h>

#include "game/core/GameData.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"

using namespace game;

namespace {
// Builds a price curve with an empty title and a fixed offset of 1.5, leaving the type and start
// value to tell curves apart.
UpgradeInfo Curve(UpgradeButtonType t, float start) {
    return {"", t, start, 1.5f};
}

// Three guest levels priced 10, 20 and 30, and three attractions whose seat curves start at 100,
// 200 and 300. The second UBT_MAN curve at 999 is a decoy that a first-match search must not
// reach.
struct Tables : ::testing::Test {
    platform::World world;
    GameData* data = nullptr;
    void SetUp() override {
        auto d = std::make_unique<GameData>();
        // The title "x" and level 99 are deliberately wrong, so the label test can see them being
        // overwritten.
        for (int i = 0; i < 3; ++i) d->guestLevelsInfo.push_back({"x", 99, 10 * (i + 1), {}});
        d->UpgradeButtons = {Curve(UpgradeButtonType::UBT_MERGEMAN, 40),
                             Curve(UpgradeButtonType::UBT_MAN, 10), Curve(UpgradeButtonType::UBT_MAN, 999)};
        for (int i = 0; i < 3; ++i) {
            AttractionInfo a;
            a.StartIncome = i + 1;
            a.UpgradeButtons = {Curve(UpgradeButtonType::UBT_CELL, 100.0f * (i + 1))};
            d->AttractionsInfo.push_back(a);
        }
        data = static_cast<GameData*>(&world.CreateObject("data").AddComponent(std::move(d)));
    }
};
}  // namespace

TEST_F(Tables, GuestLevelLookupIsCappedAtTheLastEntry) {
    struct Case {
        int index;
        int price;
    };
    // The index is limited at both ends: 3 and 1000 give the last price, 30, and -4 gives the
    // first, 10.
    for (Case c : {Case{0, 10}, Case{2, 30}, Case{3, 30}, Case{1000, 30}, Case{-4, 10}}) {
        EXPECT_EQ(data->GetLevelGuestInfo(c.index).price, c.price) << c.index;
    }
    GameData empty;
    EXPECT_EQ(empty.GetLevelGuestInfo(0).price, 0) << "an empty table gives an empty record, not a crash";
}

TEST_F(Tables, SeatCurvesComeFromTheCurrentAttractionAndGuestCurvesFromTheSharedList) {
    // Attraction index 2 is the third entry, so its seat curve starts at 100 * (2 + 1) = 300.
    Prefs(world).SetInt(keys::CurrentAttractionIndex, 2);
    EXPECT_FLOAT_EQ(data->GetButtonUpgradeInfo(UpgradeButtonType::UBT_CELL).startValue, 300.0f);
    EXPECT_FLOAT_EQ(data->GetButtonUpgradeInfo(UpgradeButtonType::UBT_MAN).startValue, 10.0f)
        << "first match";
    EXPECT_FLOAT_EQ(data->GetButtonUpgradeInfo(UpgradeButtonType::UBT_MERGEMAN).startValue, 40.0f);
    // No table holds this type, so a default record comes back. Its type reads UBT_MAN, which
    // means callers cannot recognise a miss by the type, only by the zero values.
    UpgradeInfo missing = data->GetButtonUpgradeInfo(UpgradeButtonType::UBT_MERGECELL);
    EXPECT_EQ(missing.upgradeButtonType, UpgradeButtonType::UBT_MAN);
    EXPECT_FLOAT_EQ(missing.startValue, 0.0f);
    EXPECT_FLOAT_EQ(missing.startValueOffset, 0.0f);
    // A current index beyond the table (a damaged save) prices the seat buttons at 0 instead of reading
    // past the end.
    Prefs(world).SetInt(keys::CurrentAttractionIndex, 7);
    EXPECT_FLOAT_EQ(data->GetButtonUpgradeInfo(UpgradeButtonType::UBT_CELL).startValue, 0.0f);
    Prefs(world).SetInt(keys::CurrentAttractionIndex, -1);
    EXPECT_FLOAT_EQ(data->GetButtonUpgradeInfo(UpgradeButtonType::UBT_CELL).startValue, 0.0f);
    EXPECT_EQ(data->GetAttractionInfo(1).StartIncome, 2);
    // One past the last attraction gives an empty record as well.
    EXPECT_EQ(data->GetAttractionInfo(3).StartIncome, 0);
}

TEST_F(Tables, MaxLevelGuestIsStoredUnderTheCurrentLevelNumber) {
    // With nothing stored the best guest level is 1, not 0.
    EXPECT_EQ(data->GetMaxLevelGuest(4), 1);
    // The setter takes no level number; it reads the current one from the store, so this must be
    // set before the call.
    Prefs(world).SetInt(keys::Level, 4);
    data->SetMaxLevelGuest(6);
    EXPECT_EQ(Prefs(world).GetInt("MaxLevelMan 4"), 6);
    EXPECT_EQ(data->GetMaxLevelGuest(4), 6);
}

TEST_F(Tables, LabelHookNumbersLevelsAndNamesEntries) {
    // Numbers come from the position in the list plus one, so entry 2 becomes level 3 whatever it
    // held before.
    data->NormalizeLabels();
    EXPECT_EQ(data->guestLevelsInfo[0].level, 1);
    EXPECT_EQ(data->guestLevelsInfo[2].level, 3);
    EXPECT_EQ(data->guestLevelsInfo[2].title, "Level 3");
    EXPECT_EQ(data->AttractionsInfo[0].title, "Attraction 1");
    EXPECT_EQ(data->AttractionsInfo[1].UpgradeButtons[0].title, "UBT_CELL");
    EXPECT_EQ(data->UpgradeButtons[0].title, "UBT_MERGEMAN");
}

TEST(StoreKeys, PlaceholdersAreDecimalWithSingleSpaces) {
    EXPECT_EQ(keys::CellLevel(2, 1), "CellLevel 2 1");
    EXPECT_EQ(keys::CellCreated(10, 3), "CellCreated 10 3");
    // The arguments keep their order and are not padded; changing either would orphan the values
    // in existing saves.
    EXPECT_EQ(keys::CellLevel(0, 12), "CellLevel 0 12");
    EXPECT_EQ(keys::BuyersCount(1), "BuyersCount 1");
    EXPECT_EQ(keys::BuyerLevel(4, 1), "BuyerLevel 4 1");
    EXPECT_EQ(keys::BuyerHat(0, 2), "BuyerHat 0 2");
    EXPECT_EQ(keys::SpawnCellLevel(3), "SpawnCellLevel 3");
    EXPECT_EQ(keys::MergeCellsLevel(0), "MergeCellsLevel 0");
    EXPECT_EQ(keys::MaxLevelMan(5), "MaxLevelMan 5");
}

TEST(StoreFlags, ReadTrueOnlyForExactlyOne) {
    platform::World world;
    auto& store = Prefs(world);
    // The fallback counts only while the key is absent. Once a value is stored, the fallback is
    // ignored, so 2 or -1 reads false even with a fallback of true.
    EXPECT_TRUE(ReadFlag(store, "f", true));
    EXPECT_FALSE(ReadFlag(store, "f", false));
    for (int v : {0, 2, -1, 100}) {
        store.SetInt("f", v);
        EXPECT_FALSE(ReadFlag(store, "f", true)) << v;
    }
    store.SetInt("f", 1);
    EXPECT_TRUE(ReadFlag(store, "f", false));
}
