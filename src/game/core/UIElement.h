#pragma once
// Base of every HUD widget: the screen-state switcher shows and hides widgets through it.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace game {

class UIElement : public platform::Component {
    PARKLOOP_COMPONENT(UIElement)
public:
    /// Makes the widget's scene object active. Widgets that refresh when shown override this and call it.
    virtual void Show() { Object().SetActive(true); }
    /// Makes the widget's scene object inactive.
    virtual void Hide() { Object().SetActive(false); }
};

}  // namespace game
