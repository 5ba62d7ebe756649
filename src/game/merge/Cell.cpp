#include "game/merge/Cell.h"

#include "game/guests/AttractionGuest.h"
#include "game/guests/Guest.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/tween/TweenSystem.h"

namespace game {

void Cell::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_cellViewList);
    r.Remap(_meshList);
    r.Remap(_parent);
    r.Remap(_attractionGuest);
    r.Remap(_trail);
    r.Remap(_newParticle);
    r.Remap(_mainBone);
    r.Remap(_guest);
    r.Remap(_skin);
    r.Remap(_attraction);
}

void Cell::SetOwner(Attraction* attraction) {
    _attraction = platform::Ref<Attraction>(attraction);
}

void Cell::OnFirstFrame() {
    if (AttractionGuest* figure = _attractionGuest.Get())
        figure->Object().SetActive(false);
}

// --- showing the seat ---
void Cell::ActivateView(bool isNew) {
    if (isNew)
        PlayBurst();
    SetView();
    IsFree = true;
    IsCreated = true;
}

void Cell::DeactivateView() {
    for (const auto& view : _cellViewList) {
        if (view)
            view->SetActive(false);
    }
    for (const auto& mesh : _meshList) {
        if (mesh)
            mesh->SetEnabled(false);
    }
    IsFree = false;
    IsCreated = false;
    _levelCell = 0;
}

void Cell::SetView() {
    for (const auto& mesh : _meshList) {
        if (mesh)
            mesh->SetEnabled(true);
    }
    UpdateCellByLevel(_levelCell, false);
}

void Cell::UpdateCellByLevel(int level, bool /*merge*/) {
    _levelCell = level;
    for (const auto& view : _cellViewList) {
        if (view)
            view->SetActive(false);
    }
    const int viewCount = static_cast<int>(_cellViewList.size());
    if (level >= 0 && level < viewCount) {
        _skin = _cellViewList[static_cast<std::size_t>(level)];
    } else if (!_skin && viewCount > 0 && level >= viewCount) {
        // Only a stored level can be past the views before the seat ever showed one; it shows the last
        // view, the one merging up to this level would have left in place.
        _skin = _cellViewList.back();
    }
    if (platform::SceneObject* skin = _skin.Get())
        skin->SetActive(true);
    // The attraction the seat belongs to: its own seat-merge search starts at its own highest level. The
    // one in view would be wrong whenever another is loaded or merged while it is in view (at start-up
    // every attraction loads its seats while the stored one is in view).
    Attraction* owner = _attraction.Get();
    if (!owner && AmusementPark::Instance)
        owner = AmusementPark::Instance->GetCurrentAttraction();
    if (owner)
        owner->UpdateMaxLevel(level);
}

void Cell::UpdateCellLevel() {
    UpdateCellByLevel(_levelCell + 1, false);
}

void Cell::PlayBurst() {
    const platform::SceneObject* burst = _newParticle.Get();
    if (!burst)
        return;
    platform::World& world = GetWorld();
    platform::SceneObject& copy = world.Instantiate(*burst, nullptr);
    copy.GetTransform().SetPositionAndRotation(GetTransform().Position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    copy.SetActive(true);
    if (auto* effect = copy.GetComponentInChildren<platform::ParticleEffect>())
        effect->Play();
    world.Destroy(copy, BurstLifetime);
}

// --- riders ---
void Cell::SetGuest(Guest* guest) {
    _guest = platform::Ref<Guest>(guest);
    IsFree = false;
    if (AttractionGuest* figure = _attractionGuest.Get()) {
        figure->Object().SetActive(true);
        if (guest)
            figure->UpdateBuyerByLevel(guest->LevelGuest(), guest->HatIndex());
    }
}

void Cell::RemoveGuest() {
    _guest.Reset();
    IsFree = true;
    if (AttractionGuest* figure = _attractionGuest.Get())
        figure->Object().SetActive(false);
}

// --- merging ---
void Cell::StartMerge(platform::SceneObject* parent, int /*index*/) {
    isMerge = true;
    if (platform::SceneObject* bone = _mainBone.Get())
        bone->SetParent(parent, true);
    MergeProcess(MergeMoveTime);
}

void Cell::MergeProcess(float timeForMOve) {
    platform::SceneObject* bone = _mainBone.Get();
    if (!bone)
        return;
    auto& tweens = GetWorld().GetSystem<platform::TweenSystem>();
    platform::Transform& transform = bone->GetTransform();
    tweens.LocalRotateTo(transform, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), timeForMOve).SetLink(*this);
    tweens.LocalMoveTo(transform, glm::vec3(0.0f), timeForMOve)
        .OnComplete([this] { isMerge = true; })
        .SetLink(*this);
}

void Cell::EndMerge(bool isDestroy) {
    isMerge = false;
    platform::SceneObject* bone = _mainBone.Get();
    if (isDestroy) {
        // The ride ends now and is paid at the seat's level before the merge.
        if (Guest* rider = _guest.Get())
            rider->StopWaitAttractionExit();
        if (bone) {
            bone->SetParent(_parent.Get(), true);
            platform::Transform& transform = bone->GetTransform();
            transform.SetLocalPosition(glm::vec3(0.0f));
            transform.SetLocalScale(glm::vec3(1.0f));
            transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        _pendingMerge = MergeOutcome::None;
        DeactivateView();
        IsFree = false;
        IsCreated = false;
        return;
    }

    // The pending level and the real one change together, so no save in between counts it twice.
    _pendingMerge = MergeOutcome::None;
    UpdateCellByLevel(_levelCell + 1, true);
    if (!bone)
        return;
    bone->SetParent(_parent.Get(), true);
    auto& tweens = GetWorld().GetSystem<platform::TweenSystem>();
    platform::Transform& transform = bone->GetTransform();
    tweens.CreateSequence()
        .Join(tweens.LocalMoveTo(transform, glm::vec3(0.0f), MergeMoveTime))
        .Join(tweens.ScaleTo(transform, glm::vec3(1.0f), MergeMoveTime))
        .Join(tweens.LocalRotateTo(transform, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), MergeMoveTime))
        .SetEase(platform::Ease::Linear)
        .OnComplete([this] {
            isMerge = false;
            PlayBurst();
        })
        .SetLink(*this);
}

// --- trail ---
void Cell::OnOffTrail(bool on) {
    if (platform::SceneObject* trail = _trail.Get())
        trail->SetActive(on);
}

void Cell::OnLateFrame() {
    if (isMerge) {
        if (platform::SceneObject* bone = _mainBone.Get())
            bone->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        OnOffTrail(false);
    } else if (IsCreated || _isTrain || _isShip) {
        OnOffTrail(GetWorld().GetTime().TimeScale() > 1.0f);
    } else {
        OnOffTrail(false);
    }
}

}  // namespace game
