#include "game/guests/GuestSpawner.h"

#include <algorithm>
#include <iostream>

#include "game/arrivals/Baloon.h"
#include "game/arrivals/Bus.h"
#include "game/arrivals/Parachute.h"
#include "game/core/HudHooks.h"
#include "game/core/Level.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/guests/Guest.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "game/park/Toilet.h"
#include "platform/core/World.h"
#include "platform/services/Random.h"

namespace game {

void GuestSpawner::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_guestTemplate);
    r.Remap(_level);
    r.Remap(_guestsList);
    r.Remap(_goingToExit);
    r.Remap(_turning);
}

void GuestSpawner::OnCreate() {
    platform::RegisterInstance(Instance, this);
    _level = platform::Ref<Level>(Level::Instance);
}

void GuestSpawner::OnDestroy() {
    platform::ClearInstance(Instance, this);
}

int GuestSpawner::LevelIndex() const {
    const Level* level = _level.Get();
    return level ? level->Index() : 0;
}

// --- the saved guest list ---
void GuestSpawner::Load() {
    platform::PrefsStore& store = Prefs(GetWorld());
    const int levelIndex = LevelIndex();
    // The save is outside input: a count no Save could have written is clamped, so a damaged save can
    // neither make a negative loop nor have the park allocate without bound.
    const int stored = store.GetInt(keys::BuyersCount(levelIndex), 0);
    const int count = std::clamp(stored, 0, std::max(MaxGuests, 0));
    if (stored > count) {
        std::cerr << "parkloop: the save holds " << stored << " guests for this level, more than the park's "
                  << count << " (MaxGuests); the first " << count << " are loaded\n";
    }
    _guestsList.reserve(_guestsList.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A level below 1 (a slot whose keys are missing reads 0) has no entry in the level table; such a
        // guest is kept, at the lowest level, rather than dropped with whatever else the slot held.
        const int level = std::max(store.GetInt(keys::BuyerLevel(i, levelIndex), 0), 1);
        const int hat = store.GetInt(keys::BuyerHat(i, levelIndex), 0);
        CreateGuestBus(level, hat, true);
    }
    Hud(GetWorld()).UpdateButtons();
}

void GuestSpawner::Save() {
    // A guest gone without RemoveBuyer would leave a hole; the slots stay the live guests in order.
    std::erase_if(_guestsList, [](const platform::Ref<Guest>& guest) { return guest.IsEmpty(); });
    platform::PrefsStore& store = Prefs(GetWorld());
    const int levelIndex = LevelIndex();
    // The list as a running merge's result will leave it: its consumed guests absent, its survivor a
    // level up. So the store holds the merge from the press on, in the same order as after the result.
    int slot = 0;
    for (const auto& ref : _guestsList) {
        const Guest* guest = ref.Get();
        if (guest->PendingMerge() == MergeOutcome::Consumed)
            continue;
        store.SetInt(keys::BuyerLevel(slot, levelIndex), guest->LevelAfterMerge());
        store.SetInt(keys::BuyerHat(slot, levelIndex), guest->HatIndex());
        ++slot;
    }
    store.SetInt(keys::BuyersCount(levelIndex), slot);
}

// --- new guests ---
Guest* GuestSpawner::MakeGuest(const platform::SceneObject* spawnPoint) {
    const platform::SceneObject* original = _guestTemplate.Get();
    if (!original)
        return nullptr;
    platform::World& world = GetWorld();
    platform::SceneObject* parent = _level ? &_level->Object() : nullptr;
    platform::SceneObject& copy = world.Instantiate(*original, parent);
    if (spawnPoint) {
        const platform::Transform& at = spawnPoint->GetTransform();
        copy.GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
    }
    copy.SetActive(true);  // the template itself stays hidden; the copy lives
    Guest* guest = copy.GetComponent<Guest>();
    if (!guest)
        world.DestroyImmediate(copy);
    return guest;
}

Guest* GuestSpawner::CreateGuestBus(int level, int hatIndex, bool isLoad) {
    AmusementPark* park = AmusementPark::Instance;
    game::Bus* bus = park ? park->Bus() : nullptr;
    if (bus && !bus->IsActive())
        park->ActivateBus();

    Guest* guest = MakeGuest(bus ? bus->SpawnPoint() : nullptr);
    if (!guest)
        return nullptr;
    guest->UpdateBuyerByLevel(level, false);
    guest->Deactivate();
    List(guest);
    if (bus)
        bus->AddGuest(guest);

    if (isLoad) {
        guest->LoadHat(hatIndex);
    } else {
        guest->ChooseHat();
        Save();
    }
    return guest;
}

Guest* GuestSpawner::CreateGuestToilet(int level, int /*hatIndex*/, bool /*isLoad*/) {
    AmusementPark* park = AmusementPark::Instance;
    Attraction* current = park ? park->GetCurrentAttraction() : nullptr;
    game::Toilet* toilet = current ? current->Toilet() : nullptr;
    // An attraction built without a toilet still gets its guest: by bus, from the first attraction.
    if (!toilet)
        return CreateGuestBus(level, 0, false);

    Guest* guest = MakeGuest(toilet->SpawnPoint());
    if (!guest)
        return nullptr;
    guest->UpdateBuyerByLevel(level, false);
    guest->SetCurrentIndex(park->CurrentAttractionIndex());
    guest->Deactivate();
    guest->ChooseHat();
    List(guest);
    toilet->AddGuest(guest);
    Save();
    return guest;
}

// --- guests back from a round of the park ---
void GuestSpawner::AddInactiveBuyer(Guest* guest, bool /*isCreateNew*/) {
    ActivateGuestBus(guest);
}

void GuestSpawner::ActivateGuestBus(Guest* guest) {
    if (!guest)
        return;
    AmusementPark* park = AmusementPark::Instance;
    game::Bus* bus = park ? park->Bus() : nullptr;
    if (!bus)
        return;  // no bus to ride: the guest stays held where it left
    if (!bus->IsActive())
        park->ActivateBus();
    if (const platform::SceneObject* spawnPoint = bus->SpawnPoint())
        guest->GetTransform().SetPosition(spawnPoint->GetTransform().Position());
    guest->Deactivate();
    bus->AddGuest(guest);
}

// --- merged guests coming back ---
Attraction* GuestSpawner::PrepareReentry(Guest* guest) {
    AmusementPark* park = AmusementPark::Instance;
    if (!park)
        return nullptr;
    const int current = park->CurrentAttractionIndex();
    const auto& attractions = park->AttractionsList();
    const int at = std::min(park->OpenAttractionIndex(), current);
    Attraction* attraction = at >= 0 && at < static_cast<int>(attractions.size())
                                 ? attractions[static_cast<std::size_t>(at)].Get()
                                 : nullptr;
    guest->SetCurrentIndex(current);
    return attraction;
}

namespace {
void PlaceAt(Guest* guest, const platform::SceneObject* point) {
    if (point)
        guest->GetTransform().SetPosition(point->GetTransform().Position());
}
}  // namespace

void GuestSpawner::MergeGuestToilet(Guest* guest) {
    if (!guest)
        return;
    Attraction* attraction = PrepareReentry(guest);
    game::Toilet* toilet = attraction ? attraction->Toilet() : nullptr;
    if (toilet)
        PlaceAt(guest, toilet->SpawnPoint());
    // Walking at once; the door opens for it as it comes out (an idle toilet), or it simply walks on
    // while the door lets out the guests queued before it.
    guest->ActivateAfterMerge();
    if (toilet)
        toilet->AddGuest(guest);
}

void GuestSpawner::MergeGuestParachute(Guest* guest) {
    if (!guest)
        return;
    Attraction* attraction = PrepareReentry(guest);
    game::Parachute* parachute = attraction ? attraction->Parachute() : nullptr;
    // A park built without one still lets the guest back in, the way the toilet does.
    if (!parachute) {
        MergeGuestToilet(guest);
        return;
    }
    PlaceAt(guest, parachute->SpawnPoint());
    parachute->Activate(guest);
}

void GuestSpawner::MergeGuestBaloon(Guest* guest) {
    if (!guest)
        return;
    Attraction* attraction = PrepareReentry(guest);
    game::Baloon* baloon = attraction ? attraction->Baloon() : nullptr;
    if (!baloon) {
        MergeGuestToilet(guest);
        return;
    }
    PlaceAt(guest, baloon->SpawnPoint());
    baloon->Activate(guest);
}

void GuestSpawner::AfterMergeSpawn(Guest* guest) {
    switch (GetWorld().GetSystem<platform::Random>().Range(0, 3)) {
        case 0:
            MergeGuestToilet(guest);
            break;
        case 1:
            MergeGuestParachute(guest);
            break;
        default:
            MergeGuestBaloon(guest);
            break;
    }
}

// --- merges ---
std::vector<platform::Ref<Guest>> GuestSpawner::TakeBuyersForMerge() const {
    // The highest level with three free guests wins, and within it the three earliest in the list. One
    // walk of the list gathers the first three of every level at once, where a walk per level from the
    // top would cost as many walks as there are levels whenever no merge is possible; the merge button
    // asks on every activation and deactivation of a guest. [Limit: the levels are the level table's]
    std::vector<platform::Ref<Guest>> candidates;
    const int top = maxBuyerLevel;
    if (top <= 0)
        return candidates;
    candidates.resize(3 * static_cast<std::size_t>(top));
    std::vector<int> found(static_cast<std::size_t>(top), 0);
    for (const auto& ref : _guestsList) {
        const Guest* guest = ref.Get();
        if (!guest || !guest->IsFree())
            continue;
        const int level = guest->LevelGuest();
        if (level < 1 || level > top)
            continue;
        int& count = found[static_cast<std::size_t>(level - 1)];
        if (count == 3)
            continue;
        candidates[3 * static_cast<std::size_t>(level - 1) + static_cast<std::size_t>(count)] = ref;
        if (++count == 3 && level == top)
            break;  // nothing can beat the top level
    }
    for (int level = top; level >= 1; --level) {
        if (found[static_cast<std::size_t>(level - 1)] == 3) {
            const auto first = candidates.begin() + 3 * (level - 1);
            return std::vector<platform::Ref<Guest>>(first, first + 3);
        }
    }
    candidates.clear();
    return candidates;
}

void GuestSpawner::RemoveBuyer(Guest* guest) {
    auto it = std::find(_guestsList.begin(), _guestsList.end(), guest);
    if (it != _guestsList.end()) {
        _guestsList.erase(it);
        Unlist(*guest);
    }
}

void GuestSpawner::List(Guest* guest) {
    _guestsList.emplace_back(guest);
    guest->_listOrder = _nextListOrder++;
    NoteGoToExit(*guest);
}

void GuestSpawner::NoteGoToExit(Guest& guest) {
    if (guest._listOrder == 0)
        return;  // not one of this spawner's listed guests: AddNewAttraction never reached it
    const bool listed = guest._exitSlot >= 0;
    if (guest.IsGoToExit() == listed)
        return;
    if (!listed) {
        guest._exitSlot = static_cast<std::int32_t>(_goingToExit.size());
        _goingToExit.emplace_back(&guest);
        return;
    }
    // The last entry takes the guest's slot.
    const std::size_t slot = static_cast<std::size_t>(guest._exitSlot);
    guest._exitSlot = -1;
    if (slot >= _goingToExit.size() || _goingToExit[slot].Get() != &guest)
        return;  // listed by a spawner before this one
    if (slot + 1 < _goingToExit.size()) {
        _goingToExit[slot] = _goingToExit.back();
        if (Guest* moved = _goingToExit[slot].Get())
            moved->_exitSlot = static_cast<std::int32_t>(slot);
    }
    _goingToExit.pop_back();
}

void GuestSpawner::Unlist(Guest& guest) {
    if (guest._listOrder == 0)
        return;
    // Out of the exit list as if its flag had cleared, then out of the order.
    if (guest._exitSlot >= 0) {
        const bool flag = guest._isGoToExit;
        guest._isGoToExit = false;
        NoteGoToExit(guest);
        guest._isGoToExit = flag;
    }
    guest._listOrder = 0;
}

void GuestSpawner::UpdateMaxLevel(int level) {
    if (level > maxBuyerLevel)
        maxBuyerLevel = level;
}

// --- a new attraction ---
void GuestSpawner::AddNewAttraction() {
    // The guests heading for the exit, in the order of the guest list: the same guests, in the same
    // order, as a walk over the whole list would turn (turning one changes no other guest's flag). A
    // copy, since Activate takes each out of the exit list (and may put it back: still nothing open
    // for it); by handle, as Activate reaches the HUD and guests may go before their turn comes. Those
    // of an earlier purchase still waiting are in it again, in their place.
    std::vector<platform::Ref<Guest>> turning = _goingToExit;
    std::erase_if(turning, [](const platform::Ref<Guest>& guest) { return guest.IsEmpty(); });
    std::sort(turning.begin(), turning.end(), [](const platform::Ref<Guest>& a, const platform::Ref<Guest>& b) {
        return a.Get()->_listOrder < b.Get()->_listOrder;
    });
    _turning = std::move(turning);
    _nextTurn = 0;
    _turnedInFrame = GetWorld().GetTime().FrameCount();
    TurnSome();
}

void GuestSpawner::TurnSome() {
    // Each guest turned re-plans its path and looks ahead afresh in its tick: a crowd's thousand at once
    // would make the purchase's frame a hitch.
    const std::size_t end = std::min(_turning.size(), _nextTurn + TurnsPerFrame);
    for (; _nextTurn < end; ++_nextTurn) {
        Guest* guest = _turning[_nextTurn].Get();
        // Still listed and still heading out (a guest unlisted, gone or sent elsewhere since is left).
        if (guest && guest->_exitSlot >= 0 && guest->IsGoToExit())
            guest->Activate();
    }
    if (_nextTurn >= _turning.size()) {
        _turning.clear();
        _nextTurn = 0;
    }
}

void GuestSpawner::OnFrame() {
    if (!_turning.empty() && GetWorld().GetTime().FrameCount() != _turnedInFrame)
        TurnSome();
    // Debug input: a free level-1 guest by bus.
    if (GetWorld().GetInput().GetKeyDown(platform::Key::C))
        CreateGuestBus(1, 0, false);
}

}  // namespace game
