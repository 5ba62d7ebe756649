#pragma once
// The loading screen of the boot scene: its logo plays "ShowLogo" on the first frame.
#include "platform/core/Component.h"

namespace platform {
class Animator;
}

namespace game {

class UILoadingScreen : public platform::Component {
    PARKLOOP_COMPONENT(UILoadingScreen)
public:
    // Designer values.
    platform::Ref<platform::Animator> _logoAnimator;

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(_logoAnimator); }

protected:
    void OnFirstFrame() override;
};

}  // namespace game
