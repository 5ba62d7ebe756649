#pragma once
#include <string_view>

namespace platform {
class World;
}

namespace app {

/// Presses and releases the pointer at the centre of the active widget named `name`, through the same
/// hit test a player's touch goes through (dispatched in the next frame's input phase). A button of the
/// hidden debug overlay is clicked at once, without the hit test. False when no such widget exists.
bool ClickWidget(platform::World& world, std::string_view name);

}  // namespace app
