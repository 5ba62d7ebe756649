/*
 * Converts screen states to names and back by table position, so kNames must keep the order of the
 * enum's values.
 */
#include "game/core/UIState.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, 4> kNames = {"Start", "ActionPhase", "Lose", "Finish"};
}

std::string_view UIStateName(UIState state) {
    auto i = static_cast<std::size_t>(state);
    // A value outside the table reads as "Start".
    return i < kNames.size() ? kNames[i] : std::string_view("Start");
}

std::optional<UIState> UIStateFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name)
            return static_cast<UIState>(i);
    }
    return std::nullopt;
}

}  // namespace game
