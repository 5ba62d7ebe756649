#pragma once
// The one hat a figure wears, made on demand from the shared hat descriptions: a walking guest and the
// figure seated in a ride both keep only the hat worn now instead of a copy of every hat.
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace platform {
class World;
}

namespace game {

/// Makes `worn` the hat `index` of `description` on `mount`: nothing happens while that hat is worn
/// already; otherwise the old hat goes and the new one is made. Without a description none is worn.
void WearHat(platform::World& world, platform::Ref<platform::SceneObject>& worn, int& wornIndex, int index,
             const platform::SceneObject* description, platform::SceneObject& mount);

}  // namespace game
