/*
 * Ties the ship's clips to its passenger handling: a clip is started by name, and the events at
 * its end return as calls on the ship.
 */
#include "game/arrivals/ShipAnimator.h"

#include "game/arrivals/Ship.h"
#include "platform/anim/Animator.h"

namespace game {

void ShipAnimator::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_ship);
    r.Remap(_animator);
}

void ShipAnimator::OnCreate() {
    BindAnimator();
}

void ShipAnimator::BindAnimator() {
    platform::Animator* animator = _animator.Get();
    // PlayAnimation comes through here every time; without this comparison each call would add
    // handlers and one event would run them repeatedly.
    if (!animator || _boundAnimator == animator)
        return;
    animator->On(
        "EndStart", [this] { EndStart(); }, this);
    animator->On(
        "EndFinish", [this] { EndFinish(); }, this);
    _boundAnimator = platform::Ref<platform::Animator>(animator);
}

void ShipAnimator::PlayAnimation(std::string_view name) {
    // Like the bus, the ship hides at creation; bind before its first clip.
    BindAnimator();
    if (platform::Animator* animator = _animator.Get())
        animator->Play(name, 0, 0.0f);
}

void ShipAnimator::EndStart() {
    if (Ship* ship = _ship.Get())
        ship->ShowGuests();
}

void ShipAnimator::EndFinish() {
    if (Ship* ship = _ship.Get()) {
        // Hide comes first, reopening boarding; TryNewGuests then moves the waiting guests into
        // the next batch.
        ship->Hide();
        ship->TryNewGuests();
    }
}

}  // namespace game
