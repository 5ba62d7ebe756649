/*
 * Forwards a guest to the linked animator, which plays the clip; with no animator linked, Activate
 * does nothing.
 */
#include "game/arrivals/VIPShip.h"

#include "game/arrivals/VIPShipAnimator.h"

namespace game {

void VIPShip::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_VIPShipAnimator);
    r.Remap(_spawnPoint);
}

void VIPShip::Activate(Guest* guest) {
    if (VIPShipAnimator* animator = _VIPShipAnimator.Get())
        animator->Swim(guest);
}

}  // namespace game
