#pragma once
// Running totals of the park for the summary line and the benchmarks: nothing in the game reads them.
#include <cstdint>

#include "platform/core/FrameSystem.h"

namespace platform {
class World;
}

namespace game {

class ParkStats : public platform::FrameSystem {
public:
    static constexpr platform::FrameSlot Slot = platform::FrameSlot::None;
    explicit ParkStats(platform::World&) {}

    /// Rides that ended with a pay-out since the world started.
    std::uint64_t RidesCompleted = 0;
    /// Coins paid out by rides since the world started. [Units: coins]
    long long CoinsEarned = 0;
    /// Coins taken from the balance by purchases since the world started. [Units: coins]
    long long CoinsSpent = 0;
    /// Guest merges and seat merges that reached their result since the world started.
    std::uint64_t MergesGuests = 0;
    std::uint64_t MergesCells = 0;
};

}  // namespace game
