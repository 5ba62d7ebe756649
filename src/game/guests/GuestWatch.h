#pragma once
// Which guests are stuck: out in the park (not on the bus, in a toilet, in a seat or in the merge show),
// within 0.1 m of one spot for the last minute of game time, and not waiting in a line that has moved on
// meanwhile. Read by the summary line and the crowd tests; nothing in the game acts on it.
#include <vector>

#include "platform/core/FrameSystem.h"

namespace platform {
class World;
}

namespace game {

class Guest;

class GuestWatch : public platform::FrameSystem {
public:
    static constexpr platform::FrameSlot Slot = platform::FrameSlot::None;
    /// A guest that stays this close to one spot stands still. [Units: m]
    static constexpr float StillDistance = 0.1f;
    /// A guest still for this long, and not in a line that has moved meanwhile, is stuck.
    /// [Units: s of game time]
    static constexpr double StuckSeconds = 60.0;

    explicit GuestWatch(platform::World& world) : _world(world) {}

    /// An attraction has seated a guest: its line has moved.
    void NoteSeated(int attractionIndex);
    /// When the attraction last seated a guest, or a large negative time if never. [Units: s of game time]
    double LastSeated(int attractionIndex) const;

    static bool IsStuck(const Guest& guest);
    /// Stuck guests among the spawner's guest list.
    static int CountStuck();

private:
    platform::World& _world;
    /// Game time of the latest seating, by attraction index.
    std::vector<double> _lastSeated;
};

}  // namespace game
