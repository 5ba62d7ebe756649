#pragma once
// The four upgrade buttons of the HUD.
#include <optional>
#include <string_view>

namespace game {

enum class UpgradeButtonType : int {
    UBT_MAN = 0,        ///< add one guest of level 1
    UBT_MERGEMAN = 1,   ///< merge three guests of one level into one of the next level
    UBT_CELL = 2,       ///< add one seat to the current attraction
    UBT_MERGECELL = 3,  ///< merge three seats of one level into one of the next level
};

/// "UBT_MAN", "UBT_MERGEMAN", "UBT_CELL" or "UBT_MERGECELL".
std::string_view UpgradeButtonTypeName(UpgradeButtonType type);
std::optional<UpgradeButtonType> UpgradeButtonTypeFromName(std::string_view name);

}  // namespace game
