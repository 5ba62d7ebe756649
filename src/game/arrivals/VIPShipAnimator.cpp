/*
 * Starts the delivery inherited from ArrivalAnimator with this vehicle's own state.
 */
#include "game/arrivals/VIPShipAnimator.h"

namespace game {

void VIPShipAnimator::Swim(Guest* guest) {
    Deliver(guest, SwimState);
}

}  // namespace game
