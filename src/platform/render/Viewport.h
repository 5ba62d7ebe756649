#pragma once
// The size of the game's screen, the space that cameras project to and pointer events arrive in
// (origin top left, y down). The window sets it; headless runs and tests keep the portrait default.
#include <glm/vec2.hpp>

#include "platform/core/FrameSystem.h"

namespace platform {

class Viewport : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::None;
    /// The portrait screen of a headless run: the same as the HUD's default (UISystem), so that a world
    /// point converted to the screen lands on the HUD where it should. [Units: screen px]
    static constexpr glm::vec2 DefaultSize{1080.0f, 1920.0f};

    explicit Viewport(World&) {}

    /// [Units: screen px] [Limit: each > 0]
    glm::vec2 Size() const { return _size; }
    /// Sizes below one pixel are raised to one, so an aspect ratio always exists.
    void SetSize(glm::vec2 size) {
        _size.x = size.x >= 1.0f ? size.x : 1.0f;
        _size.y = size.y >= 1.0f ? size.y : 1.0f;
    }
    float Aspect() const { return _size.x / _size.y; }

private:
    glm::vec2 _size = DefaultSize;
};

}  // namespace platform
