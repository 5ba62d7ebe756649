#include "app/WidgetClick.h"

#include "platform/core/World.h"
#include "platform/ui/UISystem.h"

namespace app {

bool ClickWidget(platform::World& world, std::string_view name) {
    return world.GetSystem<platform::UISystem>().ClickNamed(name);
}

}  // namespace app
