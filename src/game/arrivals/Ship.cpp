#include "game/arrivals/Ship.h"

#include "game/arrivals/ShipAnimator.h"
#include "game/guests/Guest.h"
#include "platform/core/World.h"

namespace game {

void Ship::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_shipAnimator);
    r.Remap(_spawnpPoint);
    r.Remap(_newGuestsForShow);
    r.Remap(_newGuestsNextShow);
}

void Ship::OnCreate() {
    // As the bus: parked at creation, unless this creation is its own first activation.
    if (!_isActive)
        Hide();
}

void Ship::AddGuest(Guest* guest) {
    if (_isCanAddGuest)
        _newGuestsForShow.emplace_back(guest);
    else
        _newGuestsNextShow.emplace_back(guest);
}

void Ship::Show() {
    Object().SetActive(true);
}

void Ship::Hide() {
    _isActive = false;
    Object().SetActive(false);
    _isCanAddGuest = true;
}

void Ship::StartAnimation() {
    if (ShipAnimator* animator = _shipAnimator.Get())
        animator->PlayAnimation("Start");
}

void Ship::FinishAnimation() {
    if (ShipAnimator* animator = _shipAnimator.Get())
        animator->PlayAnimation("Finish");
}

void Ship::Activate(int index) {
    _index = index;
    _isActive = true;
    Show();
    StartAnimation();
}

void Ship::Deactivate() {
    _isActive = false;
}

void Ship::ShowGuests() {
    _isCanAddGuest = false;
    if (_showRoutine)
        StopRoutine(_showRoutine);
    _showRoutine = StartRoutine(IShowGuests());
}

platform::Routine Ship::IShowGuests() {
    for (std::size_t i = 0; i < _newGuestsForShow.size(); ++i) {
        Guest* guest = _newGuestsForShow[i].Get();
        if (!guest)
            continue;
        guest->Activate();
        co_await platform::WaitForSeconds(_delayBetweenShowNewGuest);
    }
    // Unlike the bus the ship does not leave by itself: it stays moored, closed to new passengers, until
    // something plays "Finish".
    _newGuestsForShow.clear();
    _showRoutine = {};
}

void Ship::TryNewGuests() {
    if (_newGuestsNextShow.empty())
        return;
    // The waiting guests board now but stay hidden with the ship: they get off on its next activation.
    Hide();
    _newGuestsForShow.insert(_newGuestsForShow.end(), _newGuestsNextShow.begin(), _newGuestsNextShow.end());
    _newGuestsNextShow.clear();
}

}  // namespace game
