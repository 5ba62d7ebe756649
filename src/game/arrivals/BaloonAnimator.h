#pragma once
// The balloon's animator glue: plays "Fly" with the merged guest aboard, switches the balloon's look on
// and off at the clip's "Show" and "Hide" events, and sets the guest down at "ShowGuest".
#include <vector>

#include "game/arrivals/ArrivalAnimator.h"

namespace platform {
class MeshRenderer;
}

namespace game {

class BaloonAnimator : public ArrivalAnimator {
    PARKLOOP_COMPONENT(BaloonAnimator)
public:
    static constexpr const char* FlyState = "Fly";
    static constexpr const char* ShowEvent = "Show";
    static constexpr const char* HideEvent = "Hide";

    // Designer value.
    /// The balloon's renderers, switched by the clip's events (the object itself stays active).
    std::vector<platform::Ref<platform::MeshRenderer>> _ballon;

    /// Remembers the guest and plays "Fly" from its beginning.
    void Fly(Guest* guest);
    void Show();
    void Hide();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void BindEvents(platform::Animator& animator) override;

private:
    void SetShown(bool shown);
};

}  // namespace game
