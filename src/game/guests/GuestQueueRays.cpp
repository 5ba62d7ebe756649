/*
 * Once a frame, shares the listed guests out among the job system's workers, each guest preparing
 * its own queue rays under that frame's number.
 */
#include "game/guests/GuestQueueRays.h"

#include <algorithm>

#include "game/guests/Guest.h"
#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
#include "platform/physics/Physics.h"

namespace game {

void GuestQueueRays::Remove(Guest& guest) {
    // Takes out every entry of the guest; one not listed changes nothing.
    std::erase(_guests, &guest);
}

void GuestQueueRays::Advance(platform::World& world) {
    // Counted before the early return, so the number moves on even in frames that cast nothing
    // ahead.
    ++_frame;
    platform::JobSystem* jobs = world.FindSystem<platform::JobSystem>();
    if (!jobs || jobs->ThreadCount() <= 1 || _guests.empty())
        return;  // each tick casts for itself: nothing to share out
    world.GetSystem<platform::Physics>().Colliders().MarkSnapshot();
    constexpr std::size_t kGuestsPerChunk = 128;
    const std::uint64_t frame = _frame;
    jobs->ParallelFor(_guests.size(), kGuestsPerChunk, [&](std::size_t begin, std::size_t end, int) {
        // A guest added twice could be prepared by two workers at once.
        for (std::size_t i = begin; i < end; ++i) _guests[i]->PrepareQueueRays(frame);
    });
}

}  // namespace game
