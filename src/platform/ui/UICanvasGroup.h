#pragma once
// The opacity of a widget and everything under it: the painter multiplies the colours of the subtree by
// the product of the groups above them, so a popup's text and image fade together. Animators drive it
// with an "alpha" track.
#include "platform/core/Component.h"

namespace platform {

class UICanvasGroup : public Component {
    PARKLOOP_COMPONENT(UICanvasGroup)
public:
    /// [Limit: 0..1, clamped]
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }

private:
    float _alpha = 1.0f;
};

}  // namespace platform
