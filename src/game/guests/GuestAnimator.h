#pragma once
// The guest figure's animator wrapper: passes the "Walk" and "Idle" triggers on, and is switched off
// for a merge. Every operation does nothing when the object has no animator.
#include <string_view>

#include "platform/core/Component.h"

namespace platform {
class Animator;
}

namespace game {

class GuestAnimator : public platform::Component {
    PARKLOOP_COMPONENT(GuestAnimator)
public:
    /// Float parameter set by SetWalking.
    static constexpr const char* BlendParameter = "BlendPurchase";

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Clearing trigger `clear` of `animator` and then setting its trigger `set` (by index) would change
    /// nothing: `clear` is not set and `set` is (a trigger the graph lacks counts as either). The guest's
    /// frame tick sets its figure's triggers by index on the animator itself.
    static bool KeepsTriggers(const platform::Animator& animator, int set, int clear);
    void SetWalking(int index);
    void ActivateAnimator();
    void DeactivateAnimator();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;

private:
    /// The animator of the guest's own object, taken at creation.
    platform::Ref<platform::Animator> _animator;
};

}  // namespace game
