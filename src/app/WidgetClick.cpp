#include "app/WidgetClick.h"

#include "game/hud/UIDebugOverlay.h"
#include "platform/core/World.h"
#include "platform/ui/UISystem.h"

namespace app {

bool ClickWidget(platform::World& world, std::string_view name) {
    if (world.GetSystem<platform::UISystem>().ClickNamed(name))
        return true;
    // The debug buttons stay reachable by name while their overlay is hidden.
    return game::UIDebugOverlay::Instance && game::UIDebugOverlay::Instance->ClickHidden(name);
}

}  // namespace app
