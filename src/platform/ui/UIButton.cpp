#include "platform/ui/UIButton.h"

namespace platform {

void UIButton::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!interactable)
        _pressed = false;
}

void UIButton::Click() {
    if (!_interactable || !IsActiveAndEnabled())
        return;
    ++_clicks;
    _onClick.Invoke();
}

}  // namespace platform
