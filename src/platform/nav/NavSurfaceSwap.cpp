/*
 * Forwards the end-of-frame slot to the world's NavWorld, and does nothing where none is found.
 */
#include "platform/nav/NavSurfaceSwap.h"

#include "platform/core/World.h"
#include "platform/nav/NavWorld.h"

namespace platform {

void NavSurfaceSwap::Advance(World& world) {
    if (NavWorld* nav = world.FindSystem<NavWorld>()) {
        nav->EndOfFrame(world);
    }
}

}  // namespace platform
