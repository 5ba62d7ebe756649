#pragma once
// A single-guest arrival: the balloon that carries a merged guest down to its attraction and sets it
// down, which puts the guest back into play and ends the running merge.
#include "platform/core/Component.h"

namespace game {

class BaloonAnimator;
class Guest;

class Baloon : public platform::Component {
    PARKLOOP_COMPONENT(Baloon)
public:
    // Designer values.
    platform::Ref<BaloonAnimator> _baloonAnimator;
    /// Where the spawner places the guest before the hand-over.
    platform::Ref<platform::SceneObject> _spawnPoint;
    /// The node that carries the guest during the clip.
    platform::Ref<platform::SceneObject> _guestParent;

    platform::SceneObject* SpawnPoint() const { return _spawnPoint.Get(); }

    /// Takes the guest (hidden, out of play) aboard the carrying node, shows it and plays "Fly".
    void Activate(Guest* guest);

    void RemapRefs(const platform::RefRemap& r) override;
};

}  // namespace game
