#pragma once
// The guests' speed trails, decided once a frame for the whole crowd at the frame's end: a guest out in
// the park (not lent to a merge show) trails while the game runs faster than normal. At normal speed
// with no trail shown (nearly always) that costs one test instead of a visit to every guest.
#include <cstddef>
#include <vector>

#include "platform/core/FrameSystem.h"

namespace platform {
class World;
}

namespace game {

class Guest;

class GuestTrails : public platform::FrameSystem {
public:
    static constexpr platform::FrameSlot Slot = platform::FrameSlot::EndOfFrame;

    explicit GuestTrails(platform::World& world) : _world(world) {}
    GuestTrails(const GuestTrails&) = delete;
    GuestTrails& operator=(const GuestTrails&) = delete;

    /// Lists a guest (at its creation, in creation order) and takes it off (at its destruction).
    void Add(Guest& guest);
    void Remove(Guest& guest);
    /// A listed guest's trail was shown or hidden.
    void NoteShown(bool shown) {
        if (shown)
            ++_shown;
        else if (_shown > 0)
            --_shown;
    }
    /// Listed guests whose trail shows. [Limit: >= 0]
    std::size_t Shown() const { return _shown; }

    /// Shows or hides each started guest's trail as its state and the time scale want it.
    void Advance(platform::World& world) override;

private:
    platform::World& _world;
    std::vector<Guest*> _guests;
    std::size_t _shown = 0;
};

}  // namespace game
