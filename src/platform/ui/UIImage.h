#pragma once
// A picture on the HUD: a sprite by name, tinted, optionally filled only in part (progress bars).
#include <string>

#include "platform/ui/UIGraphic.h"

namespace platform {

/// How a partly filled image is cut; a fill amount of 1 shows the whole image in every method.
enum class UIFillMethod {
    Horizontal,  // from the left edge
    Vertical,    // from the bottom edge
    Radial,      // clockwise from the top
};

class UIImage : public UIGraphic {
    PARKLOOP_COMPONENT(UIImage)
public:
    /// Images catch the pointer unless told otherwise.
    UIImage() : UIGraphic(true) {}

    /// Sprite name as the content names it; empty draws a plain rectangle of the colour.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }

    /// Part of the image shown. [Limit: 0..1, clamped]
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }
    UIFillMethod FillMethod() const { return _fillMethod; }
    void SetFillMethod(UIFillMethod method) { _fillMethod = method; }

private:
    std::string _sprite;
    float _fillAmount = 1.0f;
    UIFillMethod _fillMethod = UIFillMethod::Horizontal;
};

}  // namespace platform
