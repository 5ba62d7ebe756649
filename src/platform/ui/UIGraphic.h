#pragma once
// Base of the widgets that draw something (images, texts): a colour, and whether the pointer hits them.
// A graphic that is a raycast target blocks the pointer for everything drawn below it.
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace platform {

class UIGraphic : public Component {
public:
    /// Tint, in display (sRGB) colour and opacity, like material colours. [Limit: 0..1 each]
    glm::vec4 Color() const { return _color; }
    void SetColor(glm::vec4 color) { _color = color; }

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

protected:
    explicit UIGraphic(bool raycastTarget) : _raycastTarget(raycastTarget) {}

private:
    glm::vec4 _color{1.0f};
    bool _raycastTarget;
};

}  // namespace platform
