#pragma once
// The price curve of one upgrade button.
#include <string>

#include "game/core/UpgradeButtonType.h"

namespace game {

struct UpgradeInfo {
    /// Label in the designer's list; the label hook sets it to the type's name.
    std::string title;
    UpgradeButtonType upgradeButtonType = UpgradeButtonType::UBT_MAN;
    /// Price at counter level 1. [Units: coins]
    float startValue = 0.0f;
    /// Growth factor per counter level: price(n) = startValue x startValueOffset^(n - 1), truncated.
    float startValueOffset = 0.0f;
};

}  // namespace game
