/*
 * The animator is looked up once, in OnCreate, and each forwarding call tests that reference
 * afresh; KeepsTriggers stands apart, reading only the animator it is given.
 */
#include "game/guests/GuestAnimator.h"

#include "platform/anim/Animator.h"

namespace game {

void GuestAnimator::RemapRefs(const platform::RefRemap& r) {
    // This is the one reference the class holds; another added later needs its own Remap here.
    r.Remap(_animator);
}

void GuestAnimator::OnCreate() {
    _animator = platform::Ref<platform::Animator>(GetComponent<platform::Animator>());
}

bool GuestAnimator::KeepsTriggers(const platform::Animator& animator, int set, int clear) {
    // A trigger the graph lacks is ignored by both calls. One trigger both cleared and set is set anew.
    if (!animator.HasTrigger(set))
        return !animator.IsTriggerSet(clear);
    // With `set` on and `clear` off this gives true; with both on, false. `clear` has no
    // HasTrigger test, so this relies on IsTriggerSet being false for a trigger the graph lacks.
    return set != clear && animator.IsTriggerSet(set) && !animator.IsTriggerSet(clear);
}

void GuestAnimator::SetTrigger(std::string_view name) {
    if (platform::Animator* animator = _animator.Get())
        animator->SetTrigger(name);
}

void GuestAnimator::ResetTrigger(std::string_view name) {
    if (platform::Animator* animator = _animator.Get())
        animator->ResetTrigger(name);
}

void GuestAnimator::SetWalking(int index) {
    // The index goes in unclamped, so 2 becomes 2.0f.
    if (platform::Animator* animator = _animator.Get())
        animator->SetFloat(BlendParameter, static_cast<float>(index));
}

void GuestAnimator::ActivateAnimator() {
    if (platform::Animator* animator = _animator.Get())
        animator->SetEnabled(true);
}

void GuestAnimator::DeactivateAnimator() {
    if (platform::Animator* animator = _animator.Get())
        animator->SetEnabled(false);
}

}  // namespace game
