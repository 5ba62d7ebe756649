#pragma once
// The debug overlay: the test buttons (+1000, Win, Lose) off the player's screen, shown and hidden with
// F1. Scripted input reaches its buttons by name whether it is shown or not.
#include <string_view>

#include "platform/core/Component.h"

namespace game {

class UIDebugOverlay : public platform::Component {
    PARKLOOP_COMPONENT(UIDebugOverlay)
public:
    static inline UIDebugOverlay* Instance = nullptr;

    // Designer values.
    /// The group of debug buttons that F1 shows and hides.
    platform::Ref<platform::SceneObject> _buttons;

    bool IsShown() const;
    void Toggle();
    /// Clicks the interactable button called `name` among the debug buttons, shown or not; false when
    /// there is none of that name.
    bool ClickHidden(std::string_view name);

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(_buttons); }

protected:
    void OnCreate() override { platform::RegisterInstance(Instance, this); }
    void OnFrame() override;
    void OnDestroy() override { platform::ClearInstance(Instance, this); }
};

}  // namespace game
