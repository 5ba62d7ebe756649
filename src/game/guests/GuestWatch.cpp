#include "game/guests/GuestWatch.h"

#include <algorithm>

#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/core/World.h"

namespace game {

namespace {
constexpr double Never = -1e18;
}

void GuestWatch::NoteSeated(int attractionIndex) {
    if (attractionIndex < 0)
        return;
    const auto at = static_cast<std::size_t>(attractionIndex);
    if (at >= _lastSeated.size())
        _lastSeated.resize(at + 1, Never);
    _lastSeated[at] = _world.GetTime().GameTime();
}

double GuestWatch::LastSeated(int attractionIndex) const {
    if (attractionIndex < 0 || static_cast<std::size_t>(attractionIndex) >= _lastSeated.size())
        return Never;
    return _lastSeated[static_cast<std::size_t>(attractionIndex)];
}

bool GuestWatch::IsStuck(const Guest& guest) {
    // Riding, on the bus, in a toilet queue or in the merge show, a guest is not out in the park.
    if (!guest.IsActive() || guest.isMerge || guest.StillSeconds() < StuckSeconds)
        return false;
    // In the waiting list of a ride that has seated someone within the minute: the line moves.
    const AmusementPark* park = AmusementPark::Instance;
    const Attraction* attraction = park ? park->GetAttractionByIndex(guest.CurrentIndex()) : nullptr;
    if (attraction) {
        const auto& line = attraction->WaitList();
        const bool inLine =
            std::any_of(line.begin(), line.end(), [&](const auto& g) { return g.Get() == &guest; });
        platform::World& world = guest.GetWorld();
        const double sinceSeated =
            world.GetTime().GameTime() - world.GetSystem<GuestWatch>().LastSeated(guest.CurrentIndex());
        if (inLine && sinceSeated < StuckSeconds)
            return false;
    }
    return true;
}

int GuestWatch::CountStuck() {
    const GuestSpawner* spawner = GuestSpawner::Instance;
    if (!spawner)
        return 0;
    int stuck = 0;
    for (const auto& ref : spawner->GuestsList())
        if (const Guest* guest = ref.Get(); guest && IsStuck(*guest))
            ++stuck;
    return stuck;
}

}  // namespace game
