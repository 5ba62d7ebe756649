/*
 * Delivers a button's clicks and notes its hotkey with the UISystem, at once if the button is
 * active, otherwise when it is enabled.
 */
#include "platform/ui/UIButton.h"

#include "platform/core/World.h"
#include "platform/ui/UISystem.h"

namespace platform {

void UIButton::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!interactable)
        _pressed = false;
}

void UIButton::SetHotkey(std::optional<Key> key) {
    _hotkey = key;
    if (_hotkey && IsActiveAndEnabled())
        GetWorld().GetSystem<UISystem>().NoteHotkey(*_hotkey);
}

void UIButton::OnEnable() {
    if (_hotkey)
        GetWorld().GetSystem<UISystem>().NoteHotkey(*_hotkey);
}

void UIButton::Click() {
    if (!_interactable || !IsActiveAndEnabled())
        return;
    // Counted first, so handlers see this click in ClickCount.
    ++_clicks;
    _onClick.Invoke();
}

}  // namespace platform
