/*
 * Converts upgrade button types to names and back by table position, so kNames must keep the order
 * of the enum's values.
 */
#include "game/core/UpgradeButtonType.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, 4> kNames = {"UBT_MAN", "UBT_MERGEMAN", "UBT_CELL", "UBT_MERGECELL"};
}

std::string_view UpgradeButtonTypeName(UpgradeButtonType type) {
    auto i = static_cast<std::size_t>(type);
    // A value outside the table gets the first name instead of indexing past the end.
    return i < kNames.size() ? kNames[i] : std::string_view("UBT_MAN");
}

std::optional<UpgradeButtonType> UpgradeButtonTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name)
            return static_cast<UpgradeButtonType>(i);
    }
    return std::nullopt;
}

}  // namespace game
