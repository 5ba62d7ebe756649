#pragma once
// A single-guest arrival of the same design as the balloon, with no caller in the game flow: the guest
// stays hidden where it was placed until the clip sets it down.
#include "platform/core/Component.h"

namespace game {

class Guest;
class VIPShipAnimator;

class VIPShip : public platform::Component {
    PARKLOOP_COMPONENT(VIPShip)
public:
    // Designer values.
    platform::Ref<VIPShipAnimator> _VIPShipAnimator;
    /// Where a guest is placed before the hand-over.
    platform::Ref<platform::SceneObject> _spawnPoint;

    platform::SceneObject* SpawnPoint() const { return _spawnPoint.Get(); }

    /// Plays the delivery clip for the guest.
    void Activate(Guest* guest);

    void RemapRefs(const platform::RefRemap& r) override;
};

}  // namespace game
