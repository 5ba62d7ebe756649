/*
 * Starts the delivery inherited from ArrivalAnimator, giving it the state to play.
 */
#include "game/arrivals/HelicopterAnimator.h"

namespace game {

void HelicopterAnimator::Fly(Guest* guest) {
    Deliver(guest, FlyState);
}

}  // namespace game
