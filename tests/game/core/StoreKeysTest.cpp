// The key filter knows every key the game builds, with its type, and nothing else.
#include "game/core/StoreKeys.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using Type = platform::PrefsKeyFilter::Type;

// Feeds the filter with keys made by the game's own builders, then with near misses that must be
// turned down.
TEST(StoreKeys, TheFilterKnowsEveryKeyTheGameBuildsAndNoOther) {
    const platform::PrefsKeyFilter& filter = keys::Filter();
    for (const std::string& key :
         {keys::CellLevel(3, 12), keys::CellCreated(0, 0), keys::MaxLevelMan(40), keys::BuyersCount(7),
          keys::BuyerLevel(4999, 2), keys::BuyerHat(1, 100), keys::SpawnCellLevel(2),
          keys::MergeCellsLevel(0), std::string(keys::Coins), std::string(keys::IsFirstStart),
          std::string(keys::MergeCellTutor), std::string(keys::HapticEnabled),
          std::string(keys::FullScreen)}) {
        EXPECT_EQ(filter.TypeOf(key), Type::Int) << key;
    }
    EXPECT_EQ(filter.TypeOf(keys::MainTimer), Type::Float);
    // A key has to match its built form exactly: "03", "-0" and a double space could be parsed as
    // numbers but are not what a builder writes, and 99999999999 does not fit in an int. A missing
    // or extra number also fails.
    for (const char* key :
         {"", "coins", "Coins ", "CellLevel 3", "CellLevel 3 12 1", "CellLevel 03 1", "CellLevel  3 1",
          "CellLevel 3 x", "BuyersCount 99999999999", "BuyersCount -0", "MaxLevelMan", "junk 1"}) {
        EXPECT_EQ(filter.TypeOf(key), Type::None) << '"' << key << '"';
    }
}

}  // namespace
}  // namespace game
