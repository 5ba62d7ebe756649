/*
 * Hands a guest straight to the linked animator, which plays the clip; with no animator linked,
 * Activate does nothing.
 */
#include "game/arrivals/Helicopter.h"

#include "game/arrivals/HelicopterAnimator.h"

namespace game {

void Helicopter::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_helicopterAnimator);
    r.Remap(_spawnPoint);
}

void Helicopter::Activate(Guest* guest) {
    if (HelicopterAnimator* animator = _helicopterAnimator.Get())
        animator->Fly(guest);
}

}  // namespace game
