#pragma once
#include <string_view>

namespace platform {
class World;
}

namespace app {

/// Presses and releases the pointer at the centre of the active widget named `name`, through the same
/// hit test a player's touch goes through (dispatched in the next frame's input phase). False when no
/// active widget has that name.
bool ClickWidget(platform::World& world, std::string_view name);

}  // namespace app
