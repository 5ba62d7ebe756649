/*
 * Flips the active flag of the debug group on F1 and, for scripted input, finds a button of that
 * group by name and clicks it whatever the flag says.
 */
#include "game/hud/UIDebugOverlay.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISystem.h"

namespace game {

bool UIDebugOverlay::IsShown() const {
    const platform::SceneObject* buttons = _buttons.Get();
    return buttons && buttons->ActiveSelf();
}

void UIDebugOverlay::Toggle() {
    if (platform::SceneObject* buttons = _buttons.Get())
        buttons->SetActive(!buttons->ActiveSelf());
}

void UIDebugOverlay::OnFrame() {
    if (GetWorld().GetInput().GetKeyDown(platform::Key::F1))
        Toggle();
}

bool UIDebugOverlay::ClickHidden(std::string_view name) {
    platform::SceneObject* buttons = _buttons.Get();
    if (!buttons)
        return false;
    // The group itself is tried first, then its children.
    platform::SceneObject* target = buttons->Name() == name ? buttons : buttons->FindChild(name);
    platform::UIButton* button = target ? target->GetComponent<platform::UIButton>() : nullptr;
    if (!button)
        return false;
    // Hidden, it cannot be hit: the click goes to the button itself.
    GetWorld().GetSystem<platform::UISystem>().ClickUnseen(*button);
    // Means that a button was found and the click handed over, not that the click had an effect.
    return true;
}

}  // namespace game
