#include "game/merge/Merge.h"

#include <glm/gtc/quaternion.hpp>

#include "game/core/GameManager.h"
#include "game/core/HudHooks.h"
#include "game/core/ParkStats.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/merge/Cell.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "game/park/CameraMovement.h"
#include "platform/core/World.h"
#include "platform/render/ParticleEffect.h"
#include "platform/tween/TweenSystem.h"

namespace game {

namespace {
/// Participants of a merge, and the fewest merge points that can hold them.
constexpr std::size_t Participants = 3;
}  // namespace

void Merge::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_points);
    r.Remap(_particle);
    r.Remap(_guests);
    r.Remap(_cells);
}

void Merge::OnCreate() {
    platform::RegisterInstance(Instance, this);
}

void Merge::OnDestroy() {
    platform::ClearInstance(Instance, this);
}

void Merge::OnFirstFrame() {
    _pointStartPositionList.clear();
    for (const auto& point : _points)
        _pointStartPositionList.push_back(point ? point->GetTransform().LocalPosition() : glm::vec3(0.0f));
}

void Merge::OnPhysicsTick() {
    // About the world up axis through its own position, merging or not.
    platform::Transform& transform = GetTransform();
    const glm::quat turn = glm::angleAxis(glm::radians(SpinPerTick), glm::vec3(0.0f, 1.0f, 0.0f));
    transform.SetRotation(turn * transform.Rotation());
}

// --- queries ---
bool Merge::TryCanMergeMan() {
    // Without a point for each participant no show can start, so none is offered (and none charged).
    if (isMerge || _points.size() < Participants)
        return false;
    GuestSpawner* spawner = GuestSpawner::Instance;
    _guests = spawner ? spawner->TakeBuyersForMerge() : std::vector<platform::Ref<Guest>>{};
    return _guests.size() == Participants;
}

bool Merge::TryCanMergeCell() {
    if (isMerge || _points.size() < Participants)
        return false;
    Attraction* current = AmusementPark::Instance ? AmusementPark::Instance->GetCurrentAttraction() : nullptr;
    _cells = current ? current->TakeCellsForMerge() : std::vector<platform::Ref<game::Cell>>{};
    return _cells.size() == Participants;
}

// --- starting a show ---
void Merge::BeginShow() {
    if (_pointStartPositionList.size() != _points.size())
        OnFirstFrame();  // pressed before the controller's first frame
    platform::Transform& transform = GetTransform();
    const CameraMovement* rig = CameraMovement::Instance;
    if (const platform::SceneObject* start = rig ? rig->StartMergePoint() : nullptr) {
        // Designed to hang under the start point's parent (the camera rig), so its local position is the
        // point's; anywhere else the point's world pose is the same place.
        if (start->Parent() == Object().Parent())
            transform.SetLocalPosition(start->GetTransform().LocalPosition());
        else
            transform.SetPositionAndRotation(start->GetTransform().Position(),
                                             start->GetTransform().Rotation());
    }
    transform.SetLocalScale(glm::vec3(1.0f));
    for (std::size_t i = 0; i < _points.size(); ++i) {
        if (platform::SceneObject* point = _points[i].Get()) {
            point->GetTransform().SetLocalPosition(_pointStartPositionList[i]);
            point->GetTransform().SetLocalScale(glm::vec3(1.0f));
        }
    }
    isMerge = true;
}

void Merge::FlyIn() {
    auto& tweens = GetWorld().GetSystem<platform::TweenSystem>();
    platform::Transform& transform = GetTransform();
    const CameraMovement* rig = CameraMovement::Instance;
    const platform::SceneObject* target = rig ? rig->ForMergePoint() : nullptr;
    // Taken now: the show flies to where the point is at the press.
    const glm::vec3 to = target ? target->GetTransform().Position() : transform.Position();
    _flight = tweens.MoveTo(transform, to, FlyTime);
    _flight.SetLink(*this);
    _shrink = tweens.ScaleTo(transform, glm::vec3(FlyScale), FlyTime);
    _shrink.SetLink(*this);
}

bool Merge::ActivateMergeMan() {
    if (!TryCanMergeMan())
        return false;
    BeginShow();
    _phase = Phase::GuestShow;
    for (std::size_t i = 0; i < _guests.size(); ++i)
        _guests[i]->SetPendingMerge(i == 0 ? MergeOutcome::Survives : MergeOutcome::Consumed);
    for (std::size_t i = 0; i < _guests.size(); ++i)
        _guests[i]->StartMerge(_points[i].Get(), static_cast<int>(i));
    // The press's frame stores the result with the price the button takes in that frame.
    if (GuestSpawner* spawner = GuestSpawner::Instance)
        spawner->Save();
    FlyIn();
    _shrink.OnComplete([this] { MoveToMergeMan(); });
    return true;
}

bool Merge::ActivateMergeCell() {
    if (!TryCanMergeCell())
        return false;
    BeginShow();
    _phase = Phase::CellShow;
    for (std::size_t i = 0; i < _cells.size(); ++i)
        _cells[i]->SetPendingMerge(i == 0 ? MergeOutcome::Survives : MergeOutcome::Consumed);
    for (std::size_t i = 0; i < _cells.size(); ++i)
        _cells[i]->StartMerge(_points[i].Get(), static_cast<int>(i));
    if (Attraction* owner = _cells.front()->Owner())
        owner->Save();
    FlyIn();
    // Not chained to the flight: the convergence waits its own second.
    StartMovePointForMergeCell(FlyTime);
    return true;
}

// --- the guest show ---
void Merge::MoveToMergeMan() {
    auto& tweens = GetWorld().GetSystem<platform::TweenSystem>();
    _converge = tweens.CreateSequence();
    for (const auto& ref : _points) {
        platform::SceneObject* point = ref.Get();
        if (!point)
            continue;
        platform::Transform& transform = point->GetTransform();
        _converge.Join(
            tweens.LocalMoveTo(transform, GuestConvergeShare * transform.LocalPosition(), ConvergeTime));
        _converge.Join(tweens.ScaleTo(transform, glm::vec3(ConvergeScale), ConvergeTime));
    }
    _converge.SetEase(platform::Ease::Linear).OnComplete([this] { ReturnBuyer(); }).SetLink(*this);
}

void Merge::ReturnBuyer() {
    _phase = Phase::Delivery;
    ++GetWorld().GetSystem<ParkStats>().MergesGuests;
    if (GameManager* manager = GameManager::Instance)
        manager->PlayHaptic(platform::HapticImpact::Heavy);
    if (platform::ParticleEffect* burst = _particle.Get())
        burst->Play();
    const bool survivorThere = !_guests.empty() && _guests.front();
    // Last first: the consumed guests leave the list before the survivor's save.
    for (std::size_t i = _guests.size(); i-- > 0;) {
        platform::Ref<Guest> guest = _guests[i];
        _guests.erase(_guests.begin() + static_cast<std::ptrdiff_t>(i));
        if (Guest* g = guest.Get())
            g->EndMerge(i != 0, i < _points.size() ? _points[i].Get() : nullptr);
    }
    // Only the survivor's re-entry ends the merge; without one nothing ever would.
    if (!survivorThere)
        EndMerge();
}

// --- the seat show ---
void Merge::StartMovePointForMergeCell(float time) {
    _cellRoutine = StartRoutine(IMovePointForMergeCell(time));
}

platform::Routine Merge::IMovePointForMergeCell(float time) {
    co_await platform::WaitForSeconds(time);
    auto& tweens = GetWorld().GetSystem<platform::TweenSystem>();
    _converge = tweens.CreateSequence();
    for (const auto& ref : _points) {
        platform::SceneObject* point = ref.Get();
        if (!point)
            continue;
        platform::Transform& transform = point->GetTransform();
        _converge.Join(tweens.LocalMoveTo(transform, glm::vec3(0.0f), ConvergeTime));
        _converge.Join(tweens.ScaleTo(transform, glm::vec3(ConvergeScale), ConvergeTime));
    }
    _converge.SetEase(platform::Ease::Linear).SetLink(*this);
    co_await platform::WaitForSeconds(ConvergeTime);
    _cellRoutine = {};
    ReturnCell();
}

void Merge::ReturnCell() {
    ++GetWorld().GetSystem<ParkStats>().MergesCells;
    if (GameManager* manager = GameManager::Instance)
        manager->PlayHaptic(platform::HapticImpact::Heavy);
    if (platform::ParticleEffect* burst = _particle.Get())
        burst->Play();
    // The attraction the seats belong to is saved, whichever one is in view by now.
    Attraction* owner = nullptr;
    for (std::size_t i = 0; i < _cells.size(); ++i) {
        if (game::Cell* cell = _cells[i].Get()) {
            if (!owner)
                owner = cell->Owner();
            cell->EndMerge(i != 0);
        }
    }
    _cells.clear();
    if (!owner && AmusementPark::Instance)
        owner = AmusementPark::Instance->GetCurrentAttraction();
    if (owner)
        owner->Save();
    EndMerge();
}

// --- the end ---
void Merge::EndMerge() {
    isMerge = false;
    _phase = Phase::Idle;
    Hud(GetWorld()).UpdateMergeCellsButton();
}

void Merge::StopShow() {
    _flight.Kill(false);
    _shrink.Kill(false);
    _converge.Kill(false);
    if (_cellRoutine)
        StopRoutine(_cellRoutine);
    _cellRoutine = {};
}

void Merge::CompleteShow() {
    if (_phase == Phase::GuestShow) {
        StopShow();
        ReturnBuyer();
    } else if (_phase == Phase::CellShow) {
        StopShow();
        ReturnCell();
    }
}

}  // namespace game
