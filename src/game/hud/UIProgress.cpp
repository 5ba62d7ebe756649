/*
 * Empties the bar on show, then closes the fraction Ease of the gap to _needVal each late frame.
 */
#include "game/hud/UIProgress.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UISlider.h"

namespace game {

void UIProgress::Show() {
    UIElement::Show();
    if (platform::UISlider* slider = _slider.Get()) {
        slider->Object().SetActive(true);
        slider->SetValue(0.0f);
    }
}

void UIProgress::OnLateFrame() {
    platform::UISlider* slider = _slider.Get();
    if (!slider)
        return;
    const float gap = _needVal - slider->Value();
    // A negative gap also lands in the else branch, so the bar drops at once.
    if (gap > Snap)
        slider->SetValue(slider->Value() + Ease * gap);
    else
        slider->SetValue(_needVal);
}

}  // namespace game
