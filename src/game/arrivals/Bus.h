#pragma once
// The park's arrival vehicle: drives in ("Start"), lets its batch of guests off one by one with a fixed
// gap, drives away ("Finish") and comes straight back if guests were handed over meanwhile.
#include <vector>

#include "platform/core/Component.h"

namespace game {

class BusAnimator;
class Guest;

class Bus : public platform::Component {
    PARKLOOP_COMPONENT(Bus)
public:
    // Designer values.
    platform::Ref<BusAnimator> _busAnimator;
    /// Where the spawner places guests it hands to the bus.
    platform::Ref<platform::SceneObject> _spawnpPoint;
    /// Gap after each guest that leaves the bus. [Units: s of game time] [Limit: >= 0]
    float _delayBetweenShowNewGuest = 0.0f;

    /// Shown and on a trip.
    bool IsActive() const { return _isActive; }
    platform::SceneObject* SpawnPoint() const { return _spawnpPoint.Get(); }
    /// The batch of the current trip, in hand-over order.
    const std::vector<platform::Ref<Guest>>& GuestsForShow() const { return _newGuestsForShow; }
    /// Guests handed over while the current batch is let off: the next trip.
    const std::vector<platform::Ref<Guest>>& GuestsNextShow() const { return _newGuestsNextShow; }
    bool IsCanAddGuest() const { return _isCanAddGuest; }

    /// Joins the current batch while hand-overs still may, else the next trip.
    void AddGuest(Guest* guest);
    void Show();
    void Hide();
    void StartAnimation();
    void FinishAnimation();
    void Activate();
    void Deactivate();
    /// Closes the current batch and starts letting it off (the end of "Start").
    void ShowGuests();
    /// Starts the next trip if guests are waiting for it.
    void TryNewGuests();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;

private:
    /// Lets the batch off one by one, then plays "Finish".
    platform::Routine IShowGuests();

    std::vector<platform::Ref<Guest>> _newGuestsForShow;
    std::vector<platform::Ref<Guest>> _newGuestsNextShow;
    bool _isActive = false;
    bool _isCanAddGuest = true;
    platform::RoutineHandle _showRoutine;
};

}  // namespace game
