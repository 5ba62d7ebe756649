#pragma once
// What the animator components of the single-guest vehicles share: they play the vehicle's delivery
// clip by name and, at its "ShowGuest" event, put the carried guest back into play.
#include <string_view>

#include "platform/core/Component.h"

namespace platform {
class Animator;
}

namespace game {

class Guest;

class ArrivalAnimator : public platform::Component {
public:
    /// The animation event at the moment the guest is set down.
    static constexpr const char* ShowGuestEvent = "ShowGuest";

    // Designer value.
    /// The animator that plays the delivery clip.
    platform::Ref<platform::Animator> _animator;

    /// The guest of the last delivery; kept after it has been set down.
    Guest* CarriedGuest() const { return _guest.Get(); }

    /// The guest is set down: ActivateAfterMerge on it, if there is one.
    virtual void ShowGuest();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    /// Remembers the guest and plays `state` on layer 0 from its beginning.
    void Deliver(Guest* guest, std::string_view state);
    /// Registers the clip's events with the animator; called once per animator.
    virtual void BindEvents(platform::Animator& animator);

    platform::Ref<Guest> _guest;

private:
    /// Binds once per animator: a vehicle asleep until its first delivery binds at that delivery, and a
    /// copied vehicle binds with its own animator.
    void BindAnimator();

    /// The animator the events are registered with; not remapped, so a copy registers afresh.
    platform::Ref<platform::Animator> _boundAnimator;
};

}  // namespace game
