#include "game/arrivals/Baloon.h"

#include "game/arrivals/BaloonAnimator.h"
#include "game/guests/Guest.h"

namespace game {

void Baloon::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_baloonAnimator);
    r.Remap(_spawnPoint);
    r.Remap(_guestParent);
}

void Baloon::Activate(Guest* guest) {
    if (!guest)
        return;
    if (platform::SceneObject* carrier = _guestParent.Get()) {
        guest->Object().SetParent(carrier, true);
        guest->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    }
    // It rides along with the carrying node, neither walking nor animated of its own.
    guest->Object().SetActive(true);
    if (BaloonAnimator* animator = _baloonAnimator.Get())
        animator->Fly(guest);
}

}  // namespace game
