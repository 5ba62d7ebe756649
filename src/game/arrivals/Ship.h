#pragma once
// A second arrival vehicle built like the bus, activated with an index it keeps. It lets its batch off
// but does not drive away by itself; no part of the game flow activates it yet.
#include <vector>

#include "platform/core/Component.h"

namespace game {

class Guest;
class ShipAnimator;

class Ship : public platform::Component {
    PARKLOOP_COMPONENT(Ship)
public:
    // Designer values.
    platform::Ref<ShipAnimator> _shipAnimator;
    /// Where guests handed to the ship are placed.
    platform::Ref<platform::SceneObject> _spawnpPoint;
    /// Gap after each guest that leaves the ship. [Units: s of game time] [Limit: >= 0]
    float _delayBetweenShowNewGuest = 0.0f;

    bool IsActive() const { return _isActive; }
    platform::SceneObject* SpawnPoint() const { return _spawnpPoint.Get(); }
    int Index() const { return _index; }

    void AddGuest(Guest* guest);
    void Show();
    void Hide();
    void StartAnimation();
    void FinishAnimation();
    /// Keeps `index`, then shows the ship and plays "Start".
    void Activate(int index);
    void Deactivate();
    void ShowGuests();
    void TryNewGuests();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;

private:
    platform::Routine IShowGuests();

    std::vector<platform::Ref<Guest>> _newGuestsForShow;
    std::vector<platform::Ref<Guest>> _newGuestsNextShow;
    bool _isActive = false;
    bool _isCanAddGuest = true;
    int _index = 0;
    platform::RoutineHandle _showRoutine;
};

}  // namespace game
