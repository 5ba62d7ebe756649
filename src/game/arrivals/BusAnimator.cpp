#include "game/arrivals/BusAnimator.h"

#include "game/arrivals/Bus.h"
#include "platform/anim/Animator.h"

namespace game {

void BusAnimator::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_bus);
    r.Remap(_animator);
}

void BusAnimator::OnCreate() {
    BindAnimator();
}

void BusAnimator::BindAnimator() {
    platform::Animator* animator = _animator.Get();
    if (!animator || _boundAnimator == animator)
        return;
    animator->On(
        EndStartEvent, [this] { EndStart(); }, this);
    animator->On(
        EndFinishEvent, [this] { EndFinish(); }, this);
    _boundAnimator = platform::Ref<platform::Animator>(animator);
}

void BusAnimator::PlayAnimation(std::string_view name) {
    // The bus hides itself at creation, so its first clip may be asked for before this component was
    // ever created: bind here too, or the end events of that clip would reach nobody.
    BindAnimator();
    if (platform::Animator* animator = _animator.Get())
        animator->Play(name, 0, 0.0f);
}

void BusAnimator::EndStart() {
    if (Bus* bus = _bus.Get())
        bus->ShowGuests();
}

void BusAnimator::EndFinish() {
    if (Bus* bus = _bus.Get()) {
        bus->Hide();
        bus->TryNewGuests();
    }
}

}  // namespace game
