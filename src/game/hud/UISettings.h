#pragma once
// The settings: a gear that opens a small panel with haptics on or off, full screen on or off (F11 does
// the same) and the game's version. Nothing pauses while it is open, and every change is stored at once.
#include <string>

#include "platform/core/Component.h"

namespace platform {
class UIText;
}

namespace game {

class UISettings : public platform::Component {
    PARKLOOP_COMPONENT(UISettings)
public:
    static inline UISettings* Instance = nullptr;

    // Designer values.
    platform::Ref<platform::SceneObject> _panel;
    platform::Ref<platform::UIText> _hapticsText;
    platform::Ref<platform::UIText> _fullScreenText;
    platform::Ref<platform::UIText> _versionText;
    /// The game's version as the build names it.
    std::string _version;

    /// Click handler of the gear: opens or closes the panel.
    void Settings();
    /// Click handler: haptics on or off (HapticEnabled, read by the game manager's haptics gate).
    void HapticsToggle();
    /// Click handler (and F11): the window covers the display or not.
    void FullScreenToggle();

    bool IsOpen() const;
    /// Whether the player asked for full screen (stored, so it comes back at the next start).
    bool FullScreen() const;

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override { platform::ClearInstance(Instance, this); }

private:
    void UpdateTexts();
};

}  // namespace game
