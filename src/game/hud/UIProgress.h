#pragma once
// The level's progress bar: eases up towards its target by 15 % of the remaining distance a frame and
// drops at once when the target is lower.
#include "game/core/UIElement.h"

namespace platform {
class UISlider;
}

namespace game {

class UIProgress : public UIElement {
    PARKLOOP_COMPONENT(UIProgress)
public:
    static inline UIProgress* Instance = nullptr;
    /// Share of the remaining distance covered per frame while far from the target.
    static constexpr float Ease = 0.15f;
    /// Closer than this the bar jumps to the target. [Units: slider units]
    static constexpr float Snap = 0.5f;

    // Designer values.
    platform::Ref<platform::UISlider> _slider;

    /// Shows the bar empty.
    void Show() override;
    /// The value the bar eases to.
    void UpdateProg(float val) { _needVal = val; }
    float NeedVal() const { return _needVal; }

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(_slider); }

protected:
    void OnCreate() override { platform::RegisterInstance(Instance, this); }
    void OnLateFrame() override;
    void OnDestroy() override { platform::ClearInstance(Instance, this); }

private:
    float _needVal = 0.0f;
};

}  // namespace game
