#pragma once
// The HUD as text, for --print-hud: what a player reads on the screen and which buttons answer.
#include <string>
#include <string_view>

namespace platform {
class World;
}

namespace app {

/// One line per active widget that has a text or a button, in tree order:
/// `hud <name> text="<text>" interactable=<0|1>` (interactable only for buttons), each ending in '\n'.
std::string HudReport(platform::World& world);

/// The text with backslash, double quote and control characters escaped (\\, \", \n, \t, \xNN), so a
/// line of the report stays one line.
std::string EscapeHudText(std::string_view text);

}  // namespace app
