#pragma once
// A door through which guests enter the park at an attraction: it lets its queued guests out one at a
// time, the next only once the door's "Open" animation has closed it again (the "Closed" event).
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class Animator;
}

namespace game {

class Guest;

class Toilet : public platform::Component {
    PARKLOOP_COMPONENT(Toilet)
public:
    /// Name of the door animator's state that opens and closes the door once.
    static constexpr const char* OpenState = "Open";
    /// Name of the animation event that ends the "Open" state.
    static constexpr const char* ClosedEvent = "Closed";

    // Designer values.
    /// Where guests entering through this toilet are placed.
    platform::Ref<platform::SceneObject> _spawnpPoint;
    /// The door's animator, with a state named "Open" whose clip ends with the event "Closed".
    platform::Ref<platform::Animator> _animator;

    platform::SceneObject* SpawnPoint() const { return _spawnpPoint.Get(); }
    /// The door is open and letting a guest out.
    bool IsOpen() const { return _isOpen; }
    /// Guests still inside, waiting for the door.
    std::size_t QueueCount() const { return _waitListGuest.size(); }

    /// Queues the guest (already placed at SpawnPoint), then opens if the door is idle.
    void AddGuest(Guest* guest);
    void TryCanOpen();
    /// Lets the first queued guest out, skipping entries whose guest no longer exists or is merging.
    void Open();
    /// The door has closed; the next queued guest, if any, comes out.
    void Closed();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;

private:
    /// Registers Closed with the door's animator once per animator (a copied toilet has its own).
    void BindAnimator();

    std::vector<platform::Ref<Guest>> _waitListGuest;
    bool _isOpen = false;
    /// The animator Closed is registered with; not remapped, so a copy registers with its own.
    platform::Ref<platform::Animator> _boundAnimator;
};

}  // namespace game
