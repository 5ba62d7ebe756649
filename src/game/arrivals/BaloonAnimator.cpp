/*
 * Adds to the shared delivery a balloon whose renderers are switched on and off by the clip's own
 * events once Fly has started it.
 */
#include "game/arrivals/BaloonAnimator.h"

#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void BaloonAnimator::RemapRefs(const platform::RefRemap& r) {
    ArrivalAnimator::RemapRefs(r);
    r.Remap(_ballon);
}

void BaloonAnimator::BindEvents(platform::Animator& animator) {
    // The base registers the event that sets the guest down; without this call the guest would
    // stay aboard.
    ArrivalAnimator::BindEvents(animator);
    animator.On(
        ShowEvent, [this] { Show(); }, this);
    animator.On(
        HideEvent, [this] { Hide(); }, this);
}

void BaloonAnimator::Fly(Guest* guest) {
    Deliver(guest, FlyState);
}

void BaloonAnimator::Show() {
    SetShown(true);
}

void BaloonAnimator::Hide() {
    SetShown(false);
}

void BaloonAnimator::SetShown(bool shown) {
    for (const auto& renderer : _ballon) {
        // References that resolve to nothing are skipped.
        if (platform::MeshRenderer* r = renderer.Get())
            r->SetEnabled(shown);
    }
}

}  // namespace game
