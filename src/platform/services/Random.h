#pragma once
// The world's source of uniform random numbers: seedable, and the same sequence for the same seed on
// every machine, so headless runs with --seed replay exactly.
#include <cstdint>
#include <random>

#include "platform/core/FrameSystem.h"

namespace platform {

class Random : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::None;
    /// Seed of a world that was never seeded, so that even an unseeded run is reproducible.
    static constexpr std::uint64_t DefaultSeed = 20240611;

    explicit Random(World&) : _engine(DefaultSeed) {}

    /// Restarts the sequence: the same seed gives the same numbers afterwards.
    void Seed(std::uint64_t seed) { _engine.seed(seed); }

    /// An integer in [minInclusive, maxExclusive), every value equally likely; minInclusive when the
    /// range is empty (maxExclusive <= minInclusive).
    int Range(int minInclusive, int maxExclusive);
    /// A float in the closed range [min, max] (also when max < min: the range between them).
    float Range(float min, float max);
    /// A float in [0, 1].
    float Value();

private:
    std::mt19937_64 _engine;
};

}  // namespace platform
