#pragma once
// Casts every guest's queue rays ahead of the frame ticks, on the workers, against the colliders as
// they stand after the physics step. Each guest's tick takes its answer if nothing the answer read has
// changed since (see Guest::PrepareQueueRays), else casts again itself: the answers, and so the game,
// are the same for any number of workers. With one thread nothing is cast ahead.
#include <cstdint>
#include <vector>

#include "platform/core/FrameSystem.h"

namespace platform {
class World;
}

namespace game {

class Guest;

class GuestQueueRays : public platform::FrameSystem {
public:
    /// After the physics service, which brings the colliders to their objects' poses in the same slot.
    static constexpr platform::FrameSlot Slot = platform::FrameSlot::AfterPhysics;

    explicit GuestQueueRays(platform::World&) {}

    /// Counts the frames this pass has run; answers carry the frame they were cast in. [Limit: >= 1]
    std::uint64_t Frame() const { return _frame; }

    void Advance(platform::World& world) override;

    void Add(Guest& guest) { _guests.push_back(&guest); }
    void Remove(Guest& guest);

private:
    std::vector<Guest*> _guests;
    std::uint64_t _frame = 1;
};

}  // namespace game
