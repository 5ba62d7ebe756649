#pragma once
// Turns raw 64-bit engine draws into numbers in a range, the same on every machine and standard library
// (the standard distributions are free to differ between libraries, which would break seeded replays).
#include <cstdint>

namespace platform::random_mapping {

/// A uniform draw in [0, span), without the modulo bias: draws below 2^64 mod span are thrown away so
/// that every remainder is equally likely. `next` returns a fresh uniform 64-bit draw on each call.
/// [Limit: span > 0]
template <class NextDraw>
std::uint64_t BelowUnbiased(std::uint64_t span, NextDraw&& next) {
    // 2^64 mod span, computed without 128-bit arithmetic: (2^64 - span) mod span.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t draw = next();
    while (draw < threshold) draw = next();
    return draw % span;
}

/// A float in the closed range [0, 1] from the top 24 bits of a draw: 2^24 equally likely steps whose
/// ends are exactly 0 and 1, all exactly representable as float.
inline float UnitClosed(std::uint64_t draw) {
    constexpr double kSteps = static_cast<double>((1u << 24) - 1);
    return static_cast<float>(static_cast<double>(draw >> 40) / kSteps);
}

}  // namespace platform::random_mapping
