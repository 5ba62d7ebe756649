#pragma once
// The parachute's animator glue: plays "Fly" with the merged guest hanging below, and at "ShowGuest"
// sets the guest down and puts the parachute away until the next delivery.
#include "game/arrivals/ArrivalAnimator.h"

namespace game {

class Parachute;

class ParachuteAnimator : public ArrivalAnimator {
    PARKLOOP_COMPONENT(ParachuteAnimator)
public:
    static constexpr const char* FlyState = "Fly";

    // Designer value.
    /// The vehicle, hidden once its guest is down.
    platform::Ref<Parachute> _parachute;

    /// Remembers the guest and plays "Fly" from its beginning.
    void Fly(Guest* guest);
    /// Sets the guest down (if there is one), then hides the parachute.
    void ShowGuest() override;

    void RemapRefs(const platform::RefRemap& r) override;
};

}  // namespace game
