/*
 * Swaps a figure's hat, keeping the caller's handle and index in step.
 */
#include "game/guests/WornHat.h"

#include "platform/core/World.h"

namespace game {

void WearHat(platform::World& world, platform::Ref<platform::SceneObject>& worn, int& wornIndex, int index,
             const platform::SceneObject* description, platform::SceneObject& mount) {
    // An empty handle gets past this test even when the index matches.
    if (worn && wornIndex == index)
        return;
    if (platform::SceneObject* old = worn.Get())
        world.Destroy(*old);
    worn.Reset();
    // Stays -1 when there is no description, matching the emptied handle.
    wornIndex = -1;
    if (description) {
        worn = platform::Ref<platform::SceneObject>(&world.Instantiate(*description, &mount));
        wornIndex = index;
    }
}

}  // namespace game
