#pragma once
// One widget in the order the HUD is drawn, with its rectangle on the screen and the clip it is seen
// through.
#include "platform/ui/Rect2D.h"

namespace platform {

class UIRect;

struct UIDrawItem {
    UIRect* rect = nullptr;
    /// [Units: screen pixels]
    Rect2D screenRect;
    /// Only what lies inside is drawn and hit (the whole screen when nothing clips). [Units: screen pixels]
    Rect2D clip;
    /// Whether the pointer stops here: a raycast-target graphic or a control (button, slider, trigger).
    bool raycastTarget = false;
    /// Opacity from the canvas groups at and above the widget; multiplies its colours. [Limit: 0..1]
    float alpha = 1.0f;
};

}  // namespace platform
