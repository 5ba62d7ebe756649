// The counter's and the popups' number texts.
#include <gtest/gtest.h>

#include "game/hud/MoneySpendCount.h"
#include "game/hud/UICoins.h"

namespace {

TEST(MoneyText, PopupAmountsShortenFromTenThousand) {
    struct Case {
        int count;
        const char* text;
    };
    // Thousands are cut, not rounded: 10999 gives 10K and 12500 gives 12K. 9999 is the last amount
    // shown in full, and even the largest int keeps the K, with no bigger unit taking over.
    for (const Case c : {Case{0, "0"}, Case{250, "250"}, Case{9999, "9999"}, Case{10000, "10K"},
                         Case{10999, "10K"}, Case{12500, "12K"}, Case{2147483647, "2147483K"}}) {
        EXPECT_EQ(game::MoneySpendCount::ReductionText(c.count), c.text) << c.count;
    }
}

TEST(MoneyText, CounterShowsEveryDigitWithoutGrouping) {
    EXPECT_EQ(game::UICoins::CoinsText(1234567), "1234567");
    EXPECT_EQ(game::UICoins::CoinsText(0), "0");
}

}  // namespace
