#pragma once
// One ride of the park: its seats, the waiting list at its entrance, its ride time and the points that
// guests, the camera and the arrival vehicles use. Seats one waiting guest per frame and keeps its seats
// in the store under its designer _index.
#include <vector>

#include "platform/core/Component.h"

namespace game {

class Baloon;
class Cell;
class Exit;
class Guest;
class Parachute;
class Toilet;

class Attraction : public platform::Component {
    PARKLOOP_COMPONENT(Attraction)
public:
    /// Highest seat level Load accepts from the store. Each level takes three seats of the one below, so
    /// no play reaches it; a higher stored value is damage and reads as this. [Limit: >= 0]
    static constexpr int MaxStoredCellLevel = 100;

    // Designer values.
    /// Identity of the attraction in its seat keys, independent of its place in the park's list.
    int _index = 0;
    /// How long a seated guest rides. [Units: s of game time] [Limit: >= 0]
    float _waitTime = 0.0f;
    /// The seats, in order; a seat's position here is its position in the seat keys.
    std::vector<platform::Ref<game::Cell>> _cellsList;
    /// The entrance: where guests walk to and wait.
    platform::Ref<platform::SceneObject> _pointAttractionEnter;
    /// Where a seated guest is kept (position and rotation) while it rides, and starts walking after.
    platform::Ref<platform::SceneObject> _pointAttractionExit;
    /// The camera's anchor for this attraction. The rig hangs under it, so it must lie outside the
    /// attraction's own object, which is inactive until the attraction opens and would switch the camera
    /// off while the player looks at an attraction not yet bought.
    platform::Ref<platform::SceneObject> _cameraPoint;
    /// This attraction's exit; it becomes the park exit when the park opens the attraction.
    platform::Ref<game::Exit> _exit;
    /// The highest seat level reported through UpdateMaxLevel; where the seat-merge search starts.
    /// [Limit: >= 0]
    int maxCellLevel = 0;
    /// The toilet through which bought and merged guests enter here.
    platform::Ref<game::Toilet> _toilet;
    /// Arrival of a merged guest by parachute.
    platform::Ref<game::Parachute> _parachute;
    /// Arrival of a merged guest by balloon.
    platform::Ref<game::Baloon> _baloon;

    /// The free seat found by the last IsFree().
    platform::Ref<game::Cell> _freeCell;

    platform::SceneObject* PointAttractionEnter() const { return _pointAttractionEnter.Get(); }
    platform::SceneObject* PointAttractionExit() const { return _pointAttractionExit.Get(); }
    platform::SceneObject* CameraPoint() const { return _cameraPoint.Get(); }
    game::Toilet* Toilet() const { return _toilet.Get(); }
    game::Parachute* Parachute() const { return _parachute.Get(); }
    game::Baloon* Baloon() const { return _baloon.Get(); }
    game::Exit* Exit() const { return _exit.Get(); }
    /// [Units: s of game time]
    float WaitTime() const { return _waitTime; }
    /// The waiting list: guests at the entrance in order of arrival.
    const std::vector<platform::Ref<Guest>>& WaitList() const { return _waitGuestsList; }
    bool IsOpen() const { return _isOpen; }

    /// Hides every seat, then loads them; runs on the attraction's first frame.
    void Activate();
    /// Restores the seats from the store; the first seat always exists.
    void Load();
    /// Stores every seat's level and whether it is created; a seat in a running merge as the merge's
    /// result will leave it.
    void Save();
    /// Shows the first seat not yet created (with its appearance burst), then saves.
    void AddCell();
    /// Every seat in the list is created (also true for an empty list).
    bool IsFull() const;
    /// Looks for the first free created seat and keeps it in _freeCell; without one, marks the first
    /// waiting guest first in queue.
    bool IsFree();
    /// A guest reached the entrance: it joins the waiting list.
    void TryFreeAttraction(Guest* guest);
    void AddWaitGuest(Guest* guest);
    void RemoveWaitGuest(Guest* guest);
    /// Three created seats of the highest level (from maxCellLevel down) that has three, in list order;
    /// empty when no level has three. Seats with riders count.
    std::vector<platform::Ref<game::Cell>> TakeCellsForMerge() const;
    /// Raises maxCellLevel to `level` when it is at least as high.
    void UpdateMaxLevel(int level);
    /// Sets the open flag; `start` plays no role.
    void Open(bool start);

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    /// Tells every seat it belongs here.
    void ClaimCells();

    /// Open flag, set when the park opens the attraction; no rule reads it.
    bool _isOpen = false;
    /// Guests registered with the attraction; a guest reaching the entrance leaves it.
    std::vector<platform::Ref<Guest>> _guestsList;
    std::vector<platform::Ref<Guest>> _waitGuestsList;
};

}  // namespace game
