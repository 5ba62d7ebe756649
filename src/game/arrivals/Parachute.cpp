/*
 * Attaches a guest to the carrying node and starts the clip through the linked animator.
 */
#include "game/arrivals/Parachute.h"

#include "game/arrivals/ParachuteAnimator.h"
#include "game/guests/Guest.h"

namespace game {

void Parachute::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_parachuteAnimator);
    r.Remap(_spawnPoint);
    r.Remap(_guestParent);
}

void Parachute::Activate(Guest* guest) {
    Object().SetActive(true);
    if (!guest)
        return;
    if (platform::SceneObject* carrier = _guestParent.Get()) {
        guest->Object().SetParent(carrier, true);
        // Zero offset and identity rotation (glm takes w first) put the guest exactly on the
        // carrier, wherever it was placed before.
        guest->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        guest->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    guest->Object().SetActive(true);
    if (ParachuteAnimator* animator = _parachuteAnimator.Get())
        animator->Fly(guest);
}

}  // namespace game
