#pragma once
// The screen states of the HUD.
#include <optional>
#include <string_view>

namespace game {

enum class UIState : int {
    Start = 0,        ///< initial state at creation
    ActionPhase = 1,  ///< the level is being played
    Lose = 2,         ///< the level was lost
    Finish = 3,       ///< the level was won
};

/// "Start", "ActionPhase", "Lose" or "Finish".
std::string_view UIStateName(UIState state);
std::optional<UIState> UIStateFromName(std::string_view name);

}  // namespace game
