#include "game/park/Attraction.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "game/arrivals/Baloon.h"
#include "game/arrivals/Parachute.h"
#include "game/core/HudHooks.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/guests/Guest.h"
#include "game/merge/Cell.h"
#include "game/park/Exit.h"
#include "game/park/Toilet.h"
#include "platform/core/World.h"

namespace game {

void Attraction::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_cellsList);
    r.Remap(_pointAttractionEnter);
    r.Remap(_pointAttractionExit);
    r.Remap(_guestsList);
    r.Remap(_waitGuestsList);
    r.Remap(_cameraPoint);
    r.Remap(_exit);
    r.Remap(_toilet);
    r.Remap(_parachute);
    r.Remap(_baloon);
    r.Remap(_freeCell);
}

void Attraction::OnCreate() {
    ClaimCells();
}

void Attraction::OnFirstFrame() {
    Activate();
}

void Attraction::ClaimCells() {
    for (const auto& cell : _cellsList) {
        if (cell)
            cell->SetOwner(this);
    }
}

void Attraction::Activate() {
    ClaimCells();
    for (const auto& cell : _cellsList) {
        if (cell)
            cell->DeactivateView();
    }
    Load();
}

// --- seats in the store ---
void Attraction::Load() {
    platform::PrefsStore& store = Prefs(GetWorld());
    for (std::size_t i = 0; i < _cellsList.size(); ++i) {
        game::Cell* cell = _cellsList[i].Get();
        if (!cell)
            continue;
        const int position = static_cast<int>(i);
        const int created = store.GetInt(keys::CellCreated(position, _index), 0);
        // The save is outside input: a level no Save could have written (negative, or beyond what any
        // number of merges reaches) is clamped, so it can neither index below the views nor overflow a
        // pay-out.
        const int level = store.GetInt(keys::CellLevel(position, _index), 0);
        cell->SetLevelCell(std::clamp(level, 0, MaxStoredCellLevel));
        if (position == 0 || created == 1)
            cell->ActivateView(false);
    }
    Hud(GetWorld()).UpdateButtons();
}

void Attraction::Save() {
    platform::PrefsStore& store = Prefs(GetWorld());
    for (std::size_t i = 0; i < _cellsList.size(); ++i) {
        const game::Cell* cell = _cellsList[i].Get();
        if (!cell)
            continue;
        const int position = static_cast<int>(i);
        int level = cell->LevelCell();
        bool created = cell->IsCreated;
        switch (cell->PendingMerge()) {
            case MergeOutcome::Survives:
                level = level < std::numeric_limits<int>::max() ? level + 1 : level;
                break;
            case MergeOutcome::Consumed:
                level = 0;
                created = false;
                break;
            case MergeOutcome::None:
                break;
        }
        store.SetInt(keys::CellLevel(position, _index), level);
        WriteFlag(store, keys::CellCreated(position, _index), created);
    }
}

void Attraction::AddCell() {
    for (const auto& ref : _cellsList) {
        game::Cell* cell = ref.Get();
        if (cell && !cell->IsCreated) {
            cell->ActivateView(true);
            break;
        }
    }
    Save();
}

bool Attraction::IsFull() const {
    return std::all_of(_cellsList.begin(), _cellsList.end(),
                       [](const platform::Ref<game::Cell>& cell) { return !cell || cell->IsCreated; });
}

// --- the ride cycle ---
bool Attraction::IsFree() {
    for (const auto& ref : _cellsList) {
        game::Cell* cell = ref.Get();
        if (cell && cell->IsFree && cell->IsCreated) {
            _freeCell = ref;
            return true;
        }
    }
    if (!_waitGuestsList.empty()) {
        if (Guest* first = _waitGuestsList.front().Get())
            first->SetIsFirstInQueue(true);
    }
    return false;
}

void Attraction::OnFrame() {
    if (_waitGuestsList.empty() || !IsFree())
        return;
    // The entry leaves the list before the guest is seated, so that nothing the seating triggers can
    // see it still at the head; an entry whose guest is gone or merging is dropped unseated.
    platform::Ref<Guest> first = _waitGuestsList.front();
    _waitGuestsList.erase(_waitGuestsList.begin());
    if (Guest* guest = first.Get(); guest && !guest->isMerge)
        guest->WaitForExitFromAttraction(_freeCell.Get());
}

void Attraction::TryFreeAttraction(Guest* guest) {
    auto it = std::find(_guestsList.begin(), _guestsList.end(), guest);
    if (it != _guestsList.end())
        _guestsList.erase(it);
    AddWaitGuest(guest);
}

void Attraction::AddWaitGuest(Guest* guest) {
    _waitGuestsList.emplace_back(guest);
}

void Attraction::RemoveWaitGuest(Guest* guest) {
    auto it = std::find(_waitGuestsList.begin(), _waitGuestsList.end(), guest);
    if (it != _waitGuestsList.end())
        _waitGuestsList.erase(it);
}

// --- seat merges ---
std::vector<platform::Ref<game::Cell>> Attraction::TakeCellsForMerge() const {
    // Walking the levels from maxCellLevel down one by one is the rule; only levels some created seat
    // has can yield three, so those alone are tried, highest first: the same answer in a handful of
    // passes, however high maxCellLevel is.
    std::vector<int> levels;
    for (const auto& ref : _cellsList) {
        const game::Cell* cell = ref.Get();
        if (cell && cell->IsCreated && cell->LevelCell() >= 0 && cell->LevelCell() <= maxCellLevel)
            levels.push_back(cell->LevelCell());
    }
    std::sort(levels.begin(), levels.end(), std::greater<>());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());

    std::vector<platform::Ref<game::Cell>> found;
    for (int level : levels) {
        found.clear();
        for (const auto& ref : _cellsList) {
            const game::Cell* cell = ref.Get();
            if (cell && cell->IsCreated && cell->LevelCell() == level) {
                found.push_back(ref);
                if (found.size() == 3)
                    return found;
            }
        }
    }
    found.clear();
    return found;
}

void Attraction::UpdateMaxLevel(int level) {
    if (level >= maxCellLevel)
        maxCellLevel = level;
}

void Attraction::Open(bool /*start*/) {
    _isOpen = true;
}

}  // namespace game
