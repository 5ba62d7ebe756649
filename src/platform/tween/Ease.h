#pragma once
// Easing curves of tweens: how the progress of a tween maps onto the distance from start to end.
#include <cstdint>

namespace platform {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    InOutSine,
    OutBack,  // overshoots the end a little before settling on it
};

/// Eased progress for a linear progress `t`. [Limit: t is clamped to 0..1] The result is exactly 0 at
/// t = 0 and exactly 1 at t = 1 for every curve, so a tween lands on its end value; between them OutBack
/// goes above 1.
float EaseProgress(Ease ease, float t);

}  // namespace platform
