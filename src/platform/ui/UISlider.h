#pragma once
// A value between a minimum and a maximum, shown as a filled bar (progress) and, when interactable,
// dragged with the pointer along its rectangle.
#include <functional>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UICallbacks.h"

namespace platform {

enum class UISliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class UISlider : public Component {
    PARKLOOP_COMPONENT(UISlider)
public:
    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    /// Sets the range and clamps the value into it. [Limit: max >= min; a smaller max is raised to min]
    void SetRange(float min, float max);

    /// [Limit: MinValue..MaxValue, clamped]
    float Value() const { return _value; }
    /// Clamps, and calls the value-changed handlers when the value changed.
    void SetValue(float value);
    /// The value as a fraction of the range (0 when the range is empty). [Limit: 0..1]
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    UISliderDirection Direction() const { return _direction; }
    void SetDirection(UISliderDirection direction) { _direction = direction; }

    /// Whether the pointer can drag it; a progress bar is not.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    void AddOnValueChanged(std::function<void(float)> handler) { _onChanged.Add(std::move(handler)); }
    template <class T>
    void AddOnValueChanged(T& target, void (T::*method)(float)) {
        _onChanged.Add(target, method);
    }

    void RemapRefs(const RefRemap& remap) override { _onChanged.Remap(remap); }

private:
    friend class UISystem;
    /// Moves the value to where `screenPoint` lies along the slider's rectangle.
    void DragTo(glm::vec2 screenPoint);

    float _min = 0.0f;
    float _max = 1.0f;
    float _value = 0.0f;
    UISliderDirection _direction = UISliderDirection::LeftToRight;
    bool _interactable = true;
    UICallbacks<float> _onChanged;
};

}  // namespace platform
