#pragma once
// How big a text is when drawn, for texts that size themselves and the layouts around them. The default
// estimates from the font size; the window installs one that measures with its TrueType font
// (world.InstallSystem<UITextMetrics>(...)), so that layout and painting agree.
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/FrameSystem.h"

namespace platform {

class UITextMetrics : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::None;
    /// Advance of one character, and height of one line, in font sizes (the estimate's two numbers).
    static constexpr float EstimatedAdvance = 0.55f;
    static constexpr float EstimatedLineHeight = 1.2f;

    UITextMetrics() = default;
    explicit UITextMetrics(World&) {}

    /// Width of the longest line and height of all lines ('\n' breaks lines). [Units: canvas units]
    virtual glm::vec2 Measure(std::string_view text, float fontSize) const;
};

}  // namespace platform
