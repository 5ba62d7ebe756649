/*
 * Drives the window mode and the haptics switch from stored state and writes the panel's labels to
 * match. The full screen flag is read from Prefs each time and haptics from the GameManager, so
 * neither is cached in a member here. Handlers change the state first and then call UpdateTexts,
 * which rewrites the labels from the state just stored.
 */
#include "game/hud/UISettings.h"

#include "game/core/GameManager.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIText.h"

namespace game {

void UISettings::OnCreate() {
    platform::RegisterInstance(Instance, this);
    GetWorld().GetSystem<platform::Application>().SetFullScreen(FullScreen());
}

void UISettings::OnFirstFrame() {
    UpdateTexts();
}

bool UISettings::IsOpen() const {
    const platform::SceneObject* panel = _panel.Get();
    return panel && panel->ActiveSelf();
}

bool UISettings::FullScreen() const {
    return ReadFlag(Prefs(GetWorld()), keys::FullScreen, false);
}

void UISettings::Settings() {
    if (platform::SceneObject* panel = _panel.Get())
        panel->SetActive(!panel->ActiveSelf());
    UpdateTexts();
}

void UISettings::HapticsToggle() {
    if (GameManager* gm = GameManager::Instance)
        gm->SetHapticEnabled(!gm->HapticEnabled());
    UpdateTexts();
}

void UISettings::FullScreenToggle() {
    // Taken once before the write: FullScreen() reads the store, so calling !FullScreen() again
    // afterwards would give the old value back.
    const bool on = !FullScreen();
    WriteFlag(Prefs(GetWorld()), keys::FullScreen, on);
    GetWorld().GetSystem<platform::Application>().SetFullScreen(on);
    UpdateTexts();
}

void UISettings::OnFrame() {
    if (GetWorld().GetInput().GetKeyDown(platform::Key::F11))
        FullScreenToggle();
}

void UISettings::UpdateTexts() {
    if (platform::UIText* t = _hapticsText.Get()) {
        // Without a game manager the label reads off, and HapticsToggle leaves it that way.
        const bool on = GameManager::Instance && GameManager::Instance->HapticEnabled();
        t->SetText(on ? "Haptics: on" : "Haptics: off");
    }
    if (platform::UIText* t = _fullScreenText.Get())
        t->SetText(FullScreen() ? "Full screen: on" : "Full screen: off");
    if (platform::UIText* t = _versionText.Get())
        t->SetText("Version " + _version);
}

void UISettings::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_panel);
    r.Remap(_hapticsText);
    r.Remap(_fullScreenText);
    r.Remap(_versionText);
}

}  // namespace game
