#pragma once
// A fly-in text ("FlyText") that a control or an animation event can play; hidden again whenever its
// screen state is entered.
#include "game/core/UIElement.h"

namespace platform {
class Animator;
}

namespace game {

class UIFlyText : public UIElement {
    PARKLOOP_COMPONENT(UIFlyText)
public:
    static inline UIFlyText* Instance = nullptr;

    // Designer values.
    /// The animator on an object of its own below the element.
    platform::Ref<platform::Animator> _animator;

    /// Activates the element and hides the text.
    void Show() override;
    /// Shows the text and plays "FlyText" from its start.
    void Play();

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(_animator); }

protected:
    void OnCreate() override { platform::RegisterInstance(Instance, this); }
    void OnDestroy() override { platform::ClearInstance(Instance, this); }
};

}  // namespace game
