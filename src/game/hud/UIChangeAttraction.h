#pragma once
// The two arrows that move the view to the previous or the next attraction, and the HUD groups that
// belong to the attraction in view: both groups hide while the player looks at one not yet bought.
#include "game/core/UIElement.h"

namespace platform {
class UIButton;
}

namespace game {

class UIChangeAttraction : public UIElement {
    PARKLOOP_COMPONENT(UIChangeAttraction)
public:
    static inline UIChangeAttraction* Instance = nullptr;

    // Designer values.
    platform::Ref<platform::UIButton> _leftButton;
    platform::Ref<platform::UIButton> _rightButton;
    /// The controls for the next attraction (the buy control).
    platform::Ref<platform::SceneObject> _nextAttraction;
    /// The upgrade buttons.
    platform::Ref<platform::SceneObject> _controlButtons;

    /// Click handler of the arrows: true for the left one.
    void ChangeAttraction(bool left);
    /// Shows or hides the two groups for the attraction in view and refreshes the buy price.
    void UpdateButtons();
    /// The arrows' interactable flags (left off at 0, right off on the last attraction of the whole
    /// list), then the upgrade panel reprices itself for the attraction in view.
    void TryActiveButtons();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    /// The groups and the price for the attraction in view; when the park of the level is built after this
    /// first frame, at its first TryActiveButtons.
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    bool _buttonsPending = false;
};

}  // namespace game
