#pragma once
// A single-guest arrival: the parachute that brings a merged guest down to its attraction. It shows only
// while it carries a guest.
#include "platform/core/Component.h"

namespace game {

class Guest;
class ParachuteAnimator;

class Parachute : public platform::Component {
    PARKLOOP_COMPONENT(Parachute)
public:
    // Designer values.
    platform::Ref<ParachuteAnimator> _parachuteAnimator;
    /// Where the spawner places the guest before the hand-over.
    platform::Ref<platform::SceneObject> _spawnPoint;
    /// The node that carries the guest during the clip.
    platform::Ref<platform::SceneObject> _guestParent;

    platform::SceneObject* SpawnPoint() const { return _spawnPoint.Get(); }

    /// Shows the parachute, hangs the guest (hidden, out of play) upright on the carrying node, shows it
    /// and plays "Fly".
    void Activate(Guest* guest);

    void RemapRefs(const platform::RefRemap& r) override;
};

}  // namespace game
