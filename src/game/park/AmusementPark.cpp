#include "game/park/AmusementPark.h"

#include <algorithm>

#include "game/arrivals/Bus.h"
#include "game/core/HudHooks.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/guests/GuestSpawner.h"
#include "game/park/Attraction.h"
#include "game/park/CameraMovement.h"
#include "game/park/Exit.h"
#include "platform/core/World.h"
#include "platform/nav/NavWorld.h"

namespace game {

void AmusementPark::OnCreate() {
    platform::RegisterInstance(Instance, this);
}

void AmusementPark::OnDestroy() {
    platform::ClearInstance(Instance, this);
}

void AmusementPark::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_bus);
    r.Remap(_exit);
    r.Remap(_attractionsList);
}

// --- stored properties ---
// The save is outside input: an index no purchase or switch could have written reads as the nearest
// index of the list, so a damaged save can open neither nothing nor more than the park has.
int AmusementPark::OpenAttractionIndex() const {
    const int stored = Prefs(GetWorld()).GetInt(keys::OpenAttractionIndex, 0);
    return std::clamp(stored, 0, std::max(LastIndex(), 0));
}
void AmusementPark::SetOpenAttractionIndex(int value) {
    Prefs(GetWorld()).SetInt(keys::OpenAttractionIndex, value);
}
int AmusementPark::CurrentAttractionIndex() const {
    const int stored = Prefs(GetWorld()).GetInt(keys::CurrentAttractionIndex, 0);
    return std::clamp(stored, 0, std::max(LastIndex(), 0));
}
void AmusementPark::SetCurrentAttractionIndex(int value) {
    Prefs(GetWorld()).SetInt(keys::CurrentAttractionIndex, value);
}

// --- building the park ---
void AmusementPark::OnFirstFrame() {
    CreateAttractionPark();
}

void AmusementPark::CreateAttractionPark() {
    for (const auto& attraction : _attractionsList) {
        if (attraction)
            attraction->Object().SetActive(false);
    }
    const int open = OpenAttractionIndex();
    for (int i = 0; i <= LastIndex(); ++i) {
        if (open >= i)
            CreateAttraction(i, true);
    }
    FrameCurrentAttraction(true);
    Hud(GetWorld()).TryActiveButtons();
}

void AmusementPark::CreateAttraction(int index, bool /*start*/) {
    Attraction* attraction = AttractionAt(index);
    if (!attraction)
        return;
    // Its own first-frame work (loading its seats) runs before its first frame tick, after this call.
    attraction->Object().SetActive(true);
    _exit = platform::Ref<game::Exit>(attraction->Exit());
    attraction->Open(true);
    // The newly active attraction's obstacles take part in the walkable surface: its changed tiles are
    // planned in this frame's navigation step, built away from the game thread from the end of this frame
    // on and swapped in at the end of the next frame (requests of one frame make one change). Guests walk
    // the old tiles until then.
    GetWorld().GetSystem<platform::NavWorld>().RequestRebuild();
}

void AmusementPark::BuyAttraction() {
    if (OpenAttractionIndex() < LastIndex()) {
        const int next = OpenAttractionIndex() + 1;
        SetOpenAttractionIndex(next);
        SetCurrentAttractionIndex(next);
        CreateAttraction(next, false);
        FrameCurrentAttraction(false);
        Hud(GetWorld()).TryActiveButtons();
    }
    if (GuestSpawner::Instance)
        GuestSpawner::Instance->AddNewAttraction();
    Hud(GetWorld()).UpdatePrice();
}

// --- where guests go ---
glm::vec3 AmusementPark::GetNextPoint(int index) const {
    if (index >= 0 && index <= OpenAttractionIndex()) {
        if (Attraction* attraction = AttractionAt(index); attraction && attraction->PointAttractionEnter())
            return attraction->PointAttractionEnter()->GetTransform().Position();
    }
    if (game::Exit* exit = _exit.Get(); exit && exit->ExitPoint())
        return exit->ExitPoint()->GetTransform().Position();
    // A park built without an exit: the guests gather at the park's own origin rather than anywhere.
    return GetTransform().Position();
}

Attraction* AmusementPark::GetAttractionByIndex(int index) const {
    if (index < 0 || index > OpenAttractionIndex())
        return nullptr;
    return AttractionAt(index);
}

Attraction* AmusementPark::GetCurrentAttraction() const {
    return AttractionAt(CurrentAttractionIndex());
}

Attraction* AmusementPark::AttractionAt(int index) const {
    if (index < 0 || index > LastIndex())
        return nullptr;
    return _attractionsList[static_cast<std::size_t>(index)].Get();
}

// --- the view ---
void AmusementPark::ChangeAttraction(bool left) {
    SetCurrentAttractionIndex(CurrentAttractionIndex() + (left ? -1 : 1));
    FrameCurrentAttraction(false);
}

void AmusementPark::FrameCurrentAttraction(bool isStart) {
    if (CameraMovement::Instance)
        CameraMovement::Instance->SetAttraction(GetCurrentAttraction(), isStart);
}

// --- the bus ---
void AmusementPark::ActivateBus() {
    if (game::Bus* bus = _bus.Get())
        bus->Activate();
}

void AmusementPark::DeactivateBus() {
    if (game::Bus* bus = _bus.Get())
        bus->FinishAnimation();
}

void AmusementPark::OnFrame() {
    // Debug input: opens the next attraction without payment.
    if (GetWorld().GetInput().GetKeyDown(platform::Key::O))
        BuyAttraction();
}

}  // namespace game
