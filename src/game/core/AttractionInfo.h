#pragma once
// The design-table entry of one attraction: its income base, the price of the next attraction and the
// price curves of its seat buttons.
#include <string>
#include <vector>

#include "game/core/UpgradeInfo.h"

namespace game {

struct AttractionInfo {
    /// Label; the label hook sets it to "Attraction " + (position + 1).
    std::string title;
    /// Income base of a ride: a level-g guest leaving a level-c seat earns g x (c + 1) x StartIncome.
    /// [Units: coins]
    int StartIncome = 0;
    /// Price of buying the next attraction while this one is the highest opened. [Units: coins]
    int PriceNextAttraction = 0;
    /// Price curves of the seat buttons (UBT_CELL, UBT_MERGECELL) while this attraction is current.
    std::vector<UpgradeInfo> UpgradeButtons;
};

}  // namespace game
