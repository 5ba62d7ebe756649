/*
 * Extends the inherited delivery so that the vehicle disappears once its guest is down.
 */
#include "game/arrivals/ParachuteAnimator.h"

#include "game/arrivals/Parachute.h"

namespace game {

void ParachuteAnimator::RemapRefs(const platform::RefRemap& r) {
    ArrivalAnimator::RemapRefs(r);
    r.Remap(_parachute);
}

void ParachuteAnimator::Fly(Guest* guest) {
    Deliver(guest, FlyState);
}

void ParachuteAnimator::ShowGuest() {
    // The base call comes first, so the guest is set down while the parachute is still active.
    ArrivalAnimator::ShowGuest();
    if (Parachute* parachute = _parachute.Get())
        parachute->Object().SetActive(false);
}

}  // namespace game
