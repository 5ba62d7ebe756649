#include "game/park/Toilet.h"

#include "game/guests/Guest.h"
#include "platform/anim/Animator.h"

namespace game {

void Toilet::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_spawnpPoint);
    r.Remap(_animator);
    r.Remap(_waitListGuest);
}

void Toilet::OnCreate() {
    BindAnimator();
}

void Toilet::BindAnimator() {
    platform::Animator* animator = _animator.Get();
    if (!animator || _boundAnimator == animator)
        return;
    animator->On(
        ClosedEvent, [this] { Closed(); }, this);
    _boundAnimator = platform::Ref<platform::Animator>(animator);
}

void Toilet::AddGuest(Guest* guest) {
    _waitListGuest.emplace_back(guest);
    TryCanOpen();
}

void Toilet::TryCanOpen() {
    if (!_isOpen && !_waitListGuest.empty())
        Open();
}

void Toilet::Open() {
    // A loop rather than Open calling TryCanOpen again: the same skipping of entries whose guest is
    // gone, without a call per skipped entry.
    while (!_waitListGuest.empty()) {
        Guest* guest = _waitListGuest.front().Get();
        _waitListGuest.erase(_waitListGuest.begin());
        // A guest lent to a merge show since it was queued is the show's now: letting it out would pull it
        // out of the merge.
        if (!guest || guest->isMerge)
            continue;
        // A toilet whose attraction is not open yet has never been created; bind now so the door
        // still closes once the attraction wakes.
        BindAnimator();
        if (platform::Animator* animator = _animator.Get())
            animator->Play(OpenState, 0, 0.0f);
        _isOpen = true;
        // A merged guest is queued here already walking; by its turn it may be queueing at an entrance
        // or riding, and a second Activate would send it back on its way or show it out of its seat.
        // Only a guest still held inside is let out.
        if (!guest->IsActive() && !guest->CurrentCell())
            guest->Activate();
        return;
    }
}

void Toilet::Closed() {
    _isOpen = false;
    TryCanOpen();
}

}  // namespace game
