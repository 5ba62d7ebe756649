#pragma once
// The ship's animator glue: plays its states by name and reports the ends of "Start" and "Finish" to
// the ship.
#include <string_view>

#include "platform/core/Component.h"

namespace platform {
class Animator;
}

namespace game {

class Ship;

class ShipAnimator : public platform::Component {
    PARKLOOP_COMPONENT(ShipAnimator)
public:
    // Designer values.
    platform::Ref<Ship> _ship;
    platform::Ref<platform::Animator> _animator;

    void PlayAnimation(std::string_view name);
    void EndStart();
    void EndFinish();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;

private:
    /// Registers the end events with the animator once per animator (a copy registers with its own).
    void BindAnimator();

    /// The animator the end events are registered with; not remapped, so a copy registers afresh.
    platform::Ref<platform::Animator> _boundAnimator;
};

}  // namespace game
