#include "game/guests/GuestTrails.h"

#include <algorithm>

#include "game/guests/Guest.h"
#include "platform/core/World.h"

namespace game {

void GuestTrails::Add(Guest& guest) {
    _guests.push_back(&guest);
}

void GuestTrails::Remove(Guest& guest) {
    // Kept in creation order: showing a trail activates its object, whose components may start.
    const auto it = std::find(_guests.begin(), _guests.end(), &guest);
    if (it != _guests.end())
        _guests.erase(it);
}

void GuestTrails::Advance(platform::World& world) {
    // No guest wants a trail at normal speed or slower, so with none shown there is nothing to hide.
    if (_shown == 0 && !(world.GetTime().TimeScale() > 1.0f))
        return;
    // Guests a handler makes while trails are set start next frame; index, not iterators.
    const std::size_t n = _guests.size();
    for (std::size_t i = 0; i < n && i < _guests.size(); ++i) {
        Guest& guest = *_guests[i];
        if (guest.HasStarted() && guest.IsActiveAndEnabled())
            guest.UpdateTrail();
    }
}

}  // namespace game
