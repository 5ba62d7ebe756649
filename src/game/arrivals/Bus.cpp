#include "game/arrivals/Bus.h"

#include "game/arrivals/BusAnimator.h"
#include "game/guests/Guest.h"
#include "game/park/AmusementPark.h"
#include "platform/core/World.h"

namespace game {

void Bus::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_busAnimator);
    r.Remap(_spawnpPoint);
    r.Remap(_newGuestsForShow);
    r.Remap(_newGuestsNextShow);
}

void Bus::OnCreate() {
    // Parked until the first hand-over, which has the park activate it. A bus activated before it was
    // ever created (its object built inactive) is created by that activation and must not park again.
    if (!_isActive)
        Hide();
}

void Bus::AddGuest(Guest* guest) {
    // Once the batch is being let off it is never appended to: late guests ride the next trip.
    if (_isCanAddGuest)
        _newGuestsForShow.emplace_back(guest);
    else
        _newGuestsNextShow.emplace_back(guest);
}

void Bus::Show() {
    Object().SetActive(true);
}

void Bus::Hide() {
    _isActive = false;
    Object().SetActive(false);
    _isCanAddGuest = true;
}

void Bus::StartAnimation() {
    if (BusAnimator* animator = _busAnimator.Get())
        animator->PlayAnimation(BusAnimator::StartState);
}

void Bus::FinishAnimation() {
    if (BusAnimator* animator = _busAnimator.Get())
        animator->PlayAnimation(BusAnimator::FinishState);
}

void Bus::Activate() {
    _isActive = true;
    Show();
    StartAnimation();
}

void Bus::Deactivate() {
    _isActive = false;
}

void Bus::ShowGuests() {
    _isCanAddGuest = false;
    // One show per trip: a second start would let the same guests off twice.
    if (_showRoutine)
        StopRoutine(_showRoutine);
    _showRoutine = StartRoutine(IShowGuests());
}

platform::Routine Bus::IShowGuests() {
    // By index, not by iterator: nothing is appended during the show, but a guest's Activate may reach
    // back into the bus and an index stays valid whatever it does.
    for (std::size_t i = 0; i < _newGuestsForShow.size(); ++i) {
        Guest* guest = _newGuestsForShow[i].Get();
        if (!guest)
            continue;  // gone while waiting on the bus: nobody to let off, no gap to wait
        // The next one steps off only once the one before has made room (it may stand held by the line
        // right at the door): let off on top of it, the two would walk as one for good.
        while (guest && !guest->HasRoomAt(guest->GetTransform().Position())) {
            co_await platform::NextFrame();
            guest = _newGuestsForShow[i].Get();
        }
        if (!guest)
            continue;
        guest->Activate();
        co_await platform::WaitForSeconds(_delayBetweenShowNewGuest);
    }
    _newGuestsForShow.clear();
    _showRoutine = {};
    // The park drives its own bus away; a bus outside a park drives itself.
    Bus* parkBus = AmusementPark::Instance ? AmusementPark::Instance->Bus() : nullptr;
    (parkBus ? parkBus : this)->FinishAnimation();
}

void Bus::TryNewGuests() {
    if (_newGuestsNextShow.empty())
        return;
    Hide();
    _newGuestsForShow.insert(_newGuestsForShow.end(), _newGuestsNextShow.begin(), _newGuestsNextShow.end());
    _newGuestsNextShow.clear();
    if (AmusementPark::Instance)
        AmusementPark::Instance->ActivateBus();
    else
        Activate();
}

}  // namespace game
