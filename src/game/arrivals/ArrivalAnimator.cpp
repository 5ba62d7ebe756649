/*
 * Plays a vehicle's delivery clip and puts the carried guest back into play when the clip's event
 * fires, with handlers bound at creation or at a delivery.
 */
#include "game/arrivals/ArrivalAnimator.h"

#include "game/guests/Guest.h"
#include "platform/anim/Animator.h"

namespace game {

void ArrivalAnimator::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_animator);
    r.Remap(_guest);
}

void ArrivalAnimator::OnCreate() {
    BindAnimator();
}

void ArrivalAnimator::BindAnimator() {
    platform::Animator* animator = _animator.Get();
    // Keeps repeated deliveries from registering the handlers again with the same animator.
    if (!animator || _boundAnimator == animator)
        return;
    BindEvents(*animator);
    _boundAnimator = platform::Ref<platform::Animator>(animator);
}

void ArrivalAnimator::BindEvents(platform::Animator& animator) {
    animator.On(
        ShowGuestEvent, [this] { ShowGuest(); }, this);
}

void ArrivalAnimator::Deliver(Guest* guest, std::string_view state) {
    _guest = platform::Ref<Guest>(guest);
    // Binding comes before Play, so the handlers are in place when the clip starts.
    BindAnimator();
    if (platform::Animator* animator = _animator.Get())
        animator->Play(state, 0, 0.0f);
}

void ArrivalAnimator::ShowGuest() {
    if (Guest* guest = _guest.Get())
        guest->ActivateAfterMerge();
}

}  // namespace game
