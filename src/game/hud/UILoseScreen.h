#pragma once
// The lose screen: the panel slides in when shown.
#include "game/core/UIElement.h"

namespace platform {
class Animator;
}

namespace game {

class UILoseScreen : public UIElement {
    PARKLOOP_COMPONENT(UILoseScreen)
public:
    // Designer values.
    platform::Ref<platform::Animator> _animator;

    void Show() override;

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(_animator); }
};

}  // namespace game
