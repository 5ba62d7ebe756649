#pragma once
// The Helicopter's animator glue: plays "Fly" with a guest and sets it down at "ShowGuest". Built like the
// balloon's; no part of the game flow sends a guest this way.
#include "game/arrivals/ArrivalAnimator.h"

namespace game {

class HelicopterAnimator : public ArrivalAnimator {
    PARKLOOP_COMPONENT(HelicopterAnimator)
public:
    static constexpr const char* FlyState = "Fly";

    /// Remembers the guest and plays "Fly" from its beginning.
    void Fly(Guest* guest);
};

}  // namespace game
