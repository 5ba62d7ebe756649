/*
 * Keeps a value inside a range and turns pointer positions into values. Range changes, fractions
 * and drags all end in SetValue, which clamps, stores and notifies, so handlers run only when the
 * stored value changes.
 */
#include "platform/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace platform {

void UISlider::SetRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    _min = min;
    _max = std::max(min, max);
    // Narrowing 0..10 to 0..5 moves a value of 8 to 5 and notifies; a value still inside stays
    // silent.
    SetValue(_value);
}

void UISlider::SetValue(float value) {
    // NaN would pass the clamp and never compare equal to the stored value.
    if (std::isnan(value))
        return;
    const float clamped = std::clamp(value, _min, _max);
    if (clamped == _value)
        return;
    // Stored before the handlers run, so they read the new value.
    _value = clamped;
    _onChanged.Invoke(_value);
}

float UISlider::NormalizedValue() const {
    return _max > _min ? (_value - _min) / (_max - _min) : 0.0f;
}

void UISlider::SetNormalizedValue(float fraction) {
    SetValue(_min + (_max - _min) * std::clamp(fraction, 0.0f, 1.0f));
}

void UISlider::DragTo(glm::vec2 screenPoint) {
    const UIRect* rect = Object().GetComponent<UIRect>();
    if (!rect)
        return;
    const Rect2D r = rect->ScreenRect();
    auto along = [](float p, float lo, float extent) { return extent > 0.0f ? (p - lo) / extent : 0.0f; };
    float t = 0.0f;
    switch (_direction) {
        case UISliderDirection::LeftToRight:
            t = along(screenPoint.x, r.min.x, r.Width());
            break;
        case UISliderDirection::RightToLeft:
            // With x from 100 to 300, a pointer at 250 gives 1 - 0.75 = 0.25.
            t = 1.0f - along(screenPoint.x, r.min.x, r.Width());
            break;
        case UISliderDirection::TopToBottom:
            t = along(screenPoint.y, r.min.y, r.Height());
            break;
        case UISliderDirection::BottomToTop:  // screen y grows downwards
            t = 1.0f - along(screenPoint.y, r.min.y, r.Height());
            break;
    }
    SetNormalizedValue(t);
}

}  // namespace platform
