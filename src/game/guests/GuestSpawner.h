#pragma once
// Owns every guest of the level: creates guests and sends them in by bus or toilet, recycles guests that
// left the park through the bus, picks three guests for a merge, and saves and loads the guest list.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace game {

class Attraction;
class Guest;
class Level;

class GuestSpawner : public platform::Component {
    PARKLOOP_COMPONENT(GuestSpawner)
public:
    static inline GuestSpawner* Instance = nullptr;

    // Designer values.
    /// Most guests the park holds, so most guests Load creates from a stored count. Each guest bought
    /// costs more than the one before, so no play comes near it; a larger stored count is damage, loads
    /// this many and is reported in one line.
    int MaxGuests = 5000;
    /// Every guest is a copy of it.
    platform::Ref<platform::SceneObject> _guestTemplate;
    /// The highest guest level set since the level started; never decreases.
    int maxBuyerLevel = 0;

    /// Set by the game manager right after Load at level start; no rule reads it.
    bool IsActive = false;

    /// Every guest of the level, in the order of creation; a position is a slot of the saved list.
    const std::vector<platform::Ref<Guest>>& GuestsList() const { return _guestsList; }

    void Load();
    void Save();
    /// A new guest of `level` arrives by bus; isLoad wears the stored hat and saves nothing.
    Guest* CreateGuestBus(int level, int hatIndex, bool isLoad);
    /// A new guest of `level` enters by the current attraction's toilet; only `level` is used.
    Guest* CreateGuestToilet(int level, int hatIndex, bool isLoad);
    void ActivateGuestBus(Guest* guest);
    /// A guest that left the park goes back onto the bus; only `guest` is used.
    void AddInactiveBuyer(Guest* guest, bool isCreateNew);
    /// The re-entry routes of a merged guest, at the attraction AfterMergeSpawn picks.
    void MergeGuestToilet(Guest* guest);
    void MergeGuestParachute(Guest* guest);
    void MergeGuestBaloon(Guest* guest);
    /// The survivor of a guest merge re-enters the park by toilet, parachute or balloon, one of the
    /// three drawn uniformly from the world's seeded random numbers.
    void AfterMergeSpawn(Guest* guest);
    /// Three free guests of the highest level that has three, earliest first; empty when none.
    std::vector<platform::Ref<Guest>> TakeBuyersForMerge() const;
    void RemoveBuyer(Guest* guest);
    void UpdateMaxLevel(int level);
    /// A new attraction is open: guests heading for the exit turn towards it, in the order of the list,
    /// TurnsPerFrame of them at once and as many in each frame after, till all have turned.
    void AddNewAttraction();
    /// Guests a purchase turns in its own frame and in each frame after. [Limit: >= 1]
    static constexpr std::size_t TurnsPerFrame = 32;
    /// Guests of the latest purchase still to turn (some may have gone or turned since).
    std::size_t TurnsPending() const { return _turning.size() - _nextTurn; }
    /// Keeps the list of the guests heading for the exit up to date (Guest, as its flag changes), so a
    /// purchase reaches them without a walk over every guest.
    void NoteGoToExit(Guest& guest);
    /// Takes the guest out of the guest list's bookkeeping (it is being destroyed, or left the list).
    void Unlist(Guest& guest);

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    /// A held copy of the guest template at `spawnPoint` (position and rotation), under the level object.
    Guest* MakeGuest(const platform::SceneObject* spawnPoint);
    /// The level's Index for the save keys (0 without a level).
    int LevelIndex() const;
    /// Where a merged guest comes back: the attraction in view, or the last opened one while the view
    /// is on one not yet opened; sets the guest's index to the one in view. nullptr without a park.
    Attraction* PrepareReentry(Guest* guest);

    /// The level object whose Index numbers the save keys; taken from Level::Instance at creation.
    platform::Ref<Level> _level;
    std::vector<platform::Ref<Guest>> _guestsList;
    /// Puts a guest just made at the end of the guest list.
    void List(Guest* guest);
    /// The listed guests whose IsGoToExit is set, in no order (each knows its slot here).
    std::vector<platform::Ref<Guest>> _goingToExit;
    /// The guests a purchase turns, in the order of the list, and the next to turn; the frame of the
    /// purchase, which has turned its share.
    std::vector<platform::Ref<Guest>> _turning;
    std::size_t _nextTurn = 0;
    std::uint64_t _turnedInFrame = 0;
    void TurnSome();
    /// The order number the next listed guest takes. [Limit: >= 1]
    std::uint64_t _nextListOrder = 1;
};

}  // namespace game
