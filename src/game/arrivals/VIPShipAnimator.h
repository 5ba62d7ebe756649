#pragma once
// The VIPShip's animator glue: plays "Swim" with a guest and sets it down at "ShowGuest". Built like the
// balloon's; no part of the game flow sends a guest this way.
#include "game/arrivals/ArrivalAnimator.h"

namespace game {

class VIPShipAnimator : public ArrivalAnimator {
    PARKLOOP_COMPONENT(VIPShipAnimator)
public:
    static constexpr const char* SwimState = "Swim";

    /// Remembers the guest and plays "Swim" from its beginning.
    void Swim(Guest* guest);
};

}  // namespace game
