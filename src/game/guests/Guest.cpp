#include "game/guests/Guest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/HudHooks.h"
#include "game/core/Level.h"
#include "game/core/ParkStats.h"
#include "game/guests/GuestAnimator.h"
#include "game/guests/GuestLookAhead.h"
#include "game/guests/GuestSpawner.h"
#include "game/guests/GuestTrails.h"
#include "game/guests/GuestWatch.h"
#include "game/guests/RagdollGuest.h"
#include "game/guests/WornHat.h"
#include "game/merge/Cell.h"
#include "game/merge/Merge.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "game/park/Exit.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RayHit.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/services/Random.h"
#include "platform/tween/TweenSystem.h"

namespace game {

namespace {

/// Wait before the happy emoji after a ride. [Units: s of game time]
constexpr float HappyEmojiMinDelay = 1.0f;
constexpr float HappyEmojiMaxDelay = 2.0f;

/// Half the length of the probes HasRoomAt casts through a spot, in body radii: with the body's own
/// radius round them they meet any body standing more than a few centimetres into one there.
constexpr float RoomProbeRadii = 1.0f;

/// Sets `field` to `value` only where it differs.
template <class T>
void Keep(T& field, const T& value) {
    if (!(field == value))
        field = value;
}

/// Sets the active flag only when it changes, so per-frame calls cost a comparison.
void SetShown(platform::SceneObject* object, bool shown) {
    if (object && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

}  // namespace

void Guest::RemapRefs(const platform::RefRemap& r) {
    Edited();
    r.Remap(_view);
    r.Remap(_collider);
    r.Remap(_guestAnimator);
    r.Remap(_rayPoint);
    r.Remap(_moneyPoint);
    r.Remap(_skin);
    r.Remap(_hats);
    r.Remap(_hatMount);
    r.Remap(_wornHat);
    r.Remap(_happyEmoji);
    r.Remap(_sadEmoji);
    r.Remap(_trail);
    r.Remap(_agent);
    r.Remap(_ragdollGuest);
    r.Remap(_currentSadParticle);
    r.Remap(_currentHappyParticle);
    TakeOwnParts();
}

void Guest::TakeOwnParts() {
    _own = OwnParts{};
    _own.agent = _agent.Get();
    _own.collider = _collider.Get();
    if (const platform::SceneObject* rayPoint = _rayPoint.Get()) {
        _own.rayPoint = &rayPoint->GetTransform();
        _own.rayPointIsChild = rayPoint->Parent() == &Object();
    }
    if (const GuestAnimator* wrapper = _guestAnimator.Get())
        _own.figure = wrapper->GetComponent<platform::Animator>();
    if (_own.figure) {
        _own.walkTrigger = _own.figure->TriggerIndex(WalkTrigger);
        _own.idleTrigger = _own.figure->TriggerIndex(IdleTrigger);
    }
}

void Guest::OnCreate() {
    Edited();
    _agent = platform::Ref<platform::NavAgent>(GetComponent<platform::NavAgent>());
    _ragdollGuest = platform::Ref<RagdollGuest>(GetComponent<RagdollGuest>());
    _isFree = false;
    if (platform::NavAgent* agent = _agent.Get())
        _agentStartSpeed = agent->Speed();
    _physics = &GetWorld().GetSystem<platform::Physics>();
    _trailShown = _trail && _trail->ActiveSelf();
    TakeOwnParts();
    _queue = QueueState{};  // a copy's queue state is not its own
    _agentSpeedSet = -1.0f;
    _lookSlot = -1;
    // A copy is not in the guest list, whatever the original's place was; the spawner lists it.
    _listOrder = 0;
    _exitSlot = -1;
    _lookAhead = &GetWorld().GetSystem<GuestLookAhead>();
    _lookAhead->Add(*this);
    _trails = &GetWorld().GetSystem<GuestTrails>();
    _trails->Add(*this);
    if (_trailShown)
        _trails->NoteShown(true);
}

void Guest::OnDestroy() {
    if (GuestSpawner* spawner = GuestSpawner::Instance)
        spawner->Unlist(*this);
    if (_lookAhead)
        _lookAhead->Remove(*this);
    _lookAhead = nullptr;
    if (_trails) {
        _trails->Remove(*this);
        if (_trailShown)
            _trails->NoteShown(false);
    }
    _trails = nullptr;
}

// --- walking ---
void Guest::Activate() {
    Edited();
    _isActive = true;
    if (Level* level = Level::Instance; level && Object().Parent() != &level->Object())
        Object().SetParent(&level->Object(), true);
    _isGoToAttraction = false;
    SetGoToExit(false);
    // Whatever sent the guest on its way again (a bought attraction, a bus, a toilet) ends a walk on to
    // the final exit; left set, the guest would vanish to the bus as soon as it was out of view.
    _isCanOff = false;

    SetShown(_view.Get(), true);
    if (platform::Collider* collider = _collider.Get()) {
        collider->SetEnabled(true);
        _queue.body = collider->Id();  // named once enabled
    }

    AmusementPark* park = AmusementPark::Instance;
    platform::NavAgent* agent = _agent.Get();
    // The destination goes in before the agent is enabled: enabling plans the path to it once, where
    // the other order would plan to the old destination first.
    if (agent && park)
        agent->SetDestination(park->GetNextPoint(_currentIndex));
    if (agent)
        agent->SetEnabled(true);
    _currentAttraction =
        platform::Ref<Attraction>(park ? park->GetAttractionByIndex(_currentIndex) : nullptr);

    Animate(true);
    _isFree = true;
    _stillAt = GetTransform().Position();
    _stillSince = GetWorld().GetTime().GameTime();

    if (_currentAttraction)
        _isGoToAttraction = true;
    else
        SetGoToExit(true);

    Hud(GetWorld()).TryCanMerge();
}

void Guest::SetGoToExit(bool value) {
    if (_isGoToExit == value)
        return;
    _isGoToExit = value;
    if (GuestSpawner* spawner = GuestSpawner::Instance)
        spawner->NoteGoToExit(*this);
}

void Guest::Deactivate() {
    Edited();
    _isActive = false;
    if (platform::NavAgent* agent = _agent.Get())
        agent->SetEnabled(false);
    _isFree = false;
    Hud(GetWorld()).TryCanMerge();
    SetShown(_view.Get(), false);
    if (platform::Collider* collider = _collider.Get())
        collider->SetEnabled(false);
}

void Guest::OnFrame() {
    if (!_isActive)
        return;
    // A held guest that stands as it stood: the look-ahead's pass found that its tick would change
    // nothing but the time it is held by guests bound elsewhere, and nothing of it has changed since.
    if (_lookAhead) {
        if (const GuestLookAhead::Steady steady = _lookAhead->SteadyTick(*this);
            steady != GuestLookAhead::Steady::No) {
            if (steady == GuestLookAhead::Steady::HeldByElsewhere)
                _queue.heldByElsewhereFor += GetWorld().GetTime().DeltaTime();
            return;
        }
    }

    if (_isCanOff && !IsVisible()) {
        LeavePark();
        if (!_isActive)
            return;  // back on the bus: nothing of this frame's walk applies any more
    }

    platform::NavAgent* agent = _own.agent;
    std::optional<bool> arrived;
    if (_isGoToExit) {
        // Heading out, the guest is never held by the queue check: it walks through queues.
        if (agent)
            SetAgentSpeed(*agent, _agentStartSpeed);
    } else {
        arrived = TryQueue();
    }

    const glm::vec3 position = GetTransform().Position();
    if (const glm::vec3 moved = position - _stillAt;
        glm::dot(moved, moved) > GuestWatch::StillDistance * GuestWatch::StillDistance) {
        _stillAt = position;
        _stillSince = GetWorld().GetTime().GameTime();
    }

    if (!_isGoToAttraction && !_isGoToExit)
        return;  // arrived already: waiting in the line, or let in to wait for a seat
    if (arrived) {
        if (!*arrived)
            return;
    } else {
        if (!agent || !agent->Enabled())
            return;
        const glm::vec3 offset = position - agent->Destination();
        const float reach = agent->StoppingDistance() + ArrivalSlack;
        if (glm::dot(offset, offset) > reach * reach)
            return;
    }
    if (_isGoToAttraction) {
        _isGoToAttraction = false;
        Animate(false);
        if (Attraction* attraction = _currentAttraction.Get())
            attraction->TryFreeAttraction(this);
    } else if (_isGoToExit) {
        LeavePark();
    }
}

// --- queueing ---
std::optional<bool> Guest::TryQueue() {
    platform::NavAgent* agent = _own.agent;

    // What holds the guest, whom it gives way to and walks past: worked out for the whole crowd at the
    // frame's start (GuestLookAhead), carried out here in tick order. Two guests that hold each other,
    // or one kept waiting by guests bound elsewhere, would otherwise stand for good; the one that goes on
    // passes the other by until it is clear of it.
    bool held = _isFirstInQueue;
    // The next corner of the path and whether the guest stands at its destination, as the look-ahead
    // copied them (nothing has moved the guest since, and a held one stays where it stands).
    bool hasCorner = false;
    glm::vec3 corner{0.0f};
    std::optional<bool> arrived;
    if (_lookAhead) {
        const GuestLookAhead::Answer& answer = _lookAhead->AnswerFor(*this);
        held = answer.held;
        hasCorner = answer.hasCorner;
        corner = answer.corner;
        arrived = answer.atDestination;
        // Written only where they change: the look-ahead's workers read this state at the next frame's
        // start, and a line left unwritten stays in their caches.
        if (answer.heldByElsewhere)
            _queue.heldByElsewhereFor += GetWorld().GetTime().DeltaTime();
        else
            Keep(_queue.heldByElsewhereFor, 0.0f);
        Keep(_queue.blocker, answer.blocker);
        Keep(_queue.passing, answer.passing);
        Keep(_queue.nextPassing, answer.nextPassing);
        Keep(_queue.lastBlocker, answer.lastBlocker);
        Keep(_queue.lastHitRay, answer.lastHitRay);
        if (!_queue.body.IsValid() && _own.collider)
            _queue.body = _own.collider->Id();  // let in while its object was off: named only since
    }

    AmusementPark* park = AmusementPark::Instance;
    if (held) {
        if (!_isWait) {
            _isWait = true;
            PlaySadEmoji();
        }
        UpdateSadEmoji();
        // Face where the guest will walk on: the next corner of its path, else its next point.
        glm::vec3 target{0.0f};
        bool hasTarget = false;
        if (_lookAhead) {
            target = corner;
            hasTarget = hasCorner;
        } else if (agent && agent->Enabled()) {
            const std::span<const glm::vec3> corners = agent->PathCorners();
            if (corners.size() >= 2) {
                target = corners[1];
                hasTarget = true;
            }
        }
        if (!hasTarget && park) {
            target = park->GetNextPoint(_currentIndex);
            hasTarget = true;
        }
        platform::Transform& transform = GetTransform();
        // A held guest stands still: while it stands where it was turned, towards the same target, with
        // the turn it was given, it faces the target already; turning it again would only make the poses
        // of its children stale.
        const glm::vec3 position = transform.Position();
        const bool faced = _hasFaced && position == _facedFrom && target == _facedTarget &&
                           transform.LocalRotation() == _facedLocalRotation;
        if (hasTarget && !faced) {
            const float dx = target.x - position.x;
            const float dz = target.z - position.z;
            if (dx * dx + dz * dz > 1e-8f) {
                transform.SetRotation(glm::angleAxis(std::atan2(dx, dz), glm::vec3(0.0f, 1.0f, 0.0f)));
                _hasFaced = true;
                _facedFrom = position;
                _facedTarget = target;
                _facedLocalRotation = transform.LocalRotation();
            }
        }
        if (agent)
            SetAgentSpeed(*agent, 0.0f);
        Animate(false);
        return arrived;
    }

    if (_isWait) {
        StopSadEmoji();
        _isWait = false;
    }
    if (!agent || !agent->Enabled())
        return false;
    SetAgentSpeed(*agent, _agentStartSpeed);
    if (park)
        agent->SetDestination(park->GetNextPoint(_currentIndex));
    // A guest free to walk that stands at its destination (waiting at an entrance behind the first of the
    // line) stands: it plays "Idle", not a walk on the spot.
    const glm::vec3 offset = GetTransform().Position() - agent->Destination();
    const float reach = agent->StoppingDistance() + ArrivalSlack;
    const bool walking = glm::dot(offset, offset) > reach * reach;
    Animate(walking);
    return !walking;
}

bool Guest::TickKeepsAll(const GuestLookAhead::Answer& answer, double now) const {
    // OnFrame and TryQueue, step by step, for a held guest: each change either would make is ruled out.
    // Leaving (a walk on to the final exit out of view, or the exit itself) is not standing still.
    if (!_isActive || _isCanOff || _isGoToExit || !answer.held)
        return false;
    // The queue state as answered, so the tick's Keeps write nothing.
    if (!answer.heldByElsewhere && _queue.heldByElsewhereFor != 0.0f)
        return false;
    if (!(_queue.blocker == answer.blocker) || !(_queue.passing == answer.passing) ||
        !(_queue.nextPassing == answer.nextPassing) || !(_queue.lastBlocker == answer.lastBlocker) ||
        !(_queue.lastHitRay == answer.lastHitRay))
        return false;
    if (!_queue.body.IsValid() && _own.collider)
        return false;
    // Held already (no new spell), its sad emoji not due.
    if (!_isWait || (_sadEmojiPending && !(now < _sadEmojiDue)))
        return false;
    // Turned to the corner it faces, from where it stands, with the turn it was given.
    if (!answer.hasCorner || !_hasFaced || !(answer.position == _facedFrom) ||
        !(answer.corner == _facedTarget) || !(GetTransform().LocalRotation() == _facedLocalRotation))
        return false;
    // Stopped and idle already.
    if (_own.agent && _agentSpeedSet != 0.0f)
        return false;
    if (_own.figure && !GuestAnimator::KeepsTriggers(*_own.figure, _own.idleTrigger, _own.walkTrigger))
        return false;
    // Near the spot it stays at, and not arriving at its entrance now.
    const glm::vec3 moved = answer.position - _stillAt;
    if (glm::dot(moved, moved) > GuestWatch::StillDistance * GuestWatch::StillDistance)
        return false;
    return !(_isGoToAttraction && answer.atDestination);
}

bool Guest::HeadsElsewhereThan(const Guest& other) const {
    return _currentIndex != other._currentIndex || _isGoToExit != other._isGoToExit ||
           _isCanOff != other._isCanOff;
}

std::uint32_t Guest::WayOrder() const {
    const platform::Collider* collider = _collider.Get();
    return collider ? collider->Id().Index : 0;
}

bool Guest::HasRoomAt(glm::vec3 spot) const {
    const platform::Collider* self = _collider.Get();
    if (!_physics || !self)
        return true;
    // Four probes through the spot at body height, along the axes and the diagonals, each a body radius
    // either side: a body whose centre stands less than about a body width from the spot, so that one let
    // out there would stand inside it, meets one. Only a
    // guest bound the same way takes the room: let out on top of it, this one would walk as one with it
    // for good, while one bound elsewhere parts from it by giving way.
    const float radius = self->Shape().Radius;
    const float half = RoomProbeRadii * radius;
    const glm::vec3 centre = spot + glm::vec3(0.0f, self->Shape().Height * 0.5f, 0.0f);
    const glm::vec3 axes[4] = {
        {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.7071f, 0.0f, 0.7071f}, {0.7071f, 0.0f, -0.7071f}};
    constexpr int MostPassedBy = 4;
    for (const glm::vec3& axis : axes) {
        const platform::Collider* passBy = self;
        for (int tries = 0; tries < MostPassedBy; ++tries) {
            const std::optional<platform::RayHit> hit =
                _physics->RaycastAnyHit(centre - axis * half, axis, 2.0f * half, _layerGuest, passBy);
            if (!hit)
                break;
            const platform::Collider* collider = _physics->ColliderOf(hit->Collider);
            // The look-ahead's table names the guests that were out at the frame's start; one let out
            // since is looked up on its object.
            const Guest* other = _lookAhead ? _lookAhead->GuestOfBody(hit->Collider) : nullptr;
            if (!other && collider)
                other = collider->Object().GetComponent<Guest>();
            if (!other || other == this || !other->HeadsElsewhereThan(*this))
                return false;
            passBy = collider;
        }
    }
    return true;
}

void Guest::SetAgentSpeed(platform::NavAgent& agent, float speed) {
    // Only the guest sets its agent's speed, so what it set last is what the agent has: a held crowd
    // then leaves its agents untouched frame after frame.
    if (speed == _agentSpeedSet)
        return;
    agent.SetSpeed(speed);
    _agentSpeedSet = speed;
}

void Guest::Animate(bool walking) {
    platform::Animator* animator = _own.figure;
    if (!animator)
        return;
    // The trigger is set on every frame of a spell. In a graph whose transitions do not re-enter their
    // own state it stays set meanwhile, and the "Walk" left over from a walk would take a guest that has
    // just been held straight back out of "Idle"; clearing the other trigger keeps the figure in one
    // state from the first frame of a spell.
    animator->ResetTrigger(walking ? _own.idleTrigger : _own.walkTrigger);
    animator->SetTrigger(walking ? _own.walkTrigger : _own.idleTrigger);
}

double Guest::StillSeconds() const {
    return _isActive ? GetWorld().GetTime().GameTime() - _stillSince : 0.0;
}

// --- riding ---
void Guest::WaitForExitFromAttraction(game::Cell* cell) {
    Edited();
    GetWorld().GetSystem<GuestWatch>().NoteSeated(_currentIndex);
    _isFirstInQueue = false;
    _cell = platform::Ref<game::Cell>(cell);
    if (cell)
        cell->SetGuest(this);
    _waitExit = StartRoutine(IExitFromAttraction());
}

platform::Routine Guest::IExitFromAttraction() {
    Edited();
    // The ride ends the holding spell the guest may have been in at the head of the line.
    StopSadEmoji();
    _isWait = false;
    float rideTime = 0.0f;
    if (Attraction* attraction = _currentAttraction.Get()) {
        if (const platform::SceneObject* point = attraction->PointAttractionExit()) {
            const platform::Transform& at = point->GetTransform();
            GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
        }
        rideTime = attraction->WaitTime();
    }
    Deactivate();

    co_await platform::WaitForSeconds(rideTime);

    Edited();
    _waitExit = {};
    if (game::Cell* cell = _cell.Get())
        cell->RemoveGuest();
    RemoveCell();
    ++_currentIndex;
    // Out at the exit only where there is room: let out on top of the guest before it (still standing
    // there, held by the line on), the two would walk as one for good.
    while (!HasRoomAt(GetTransform().Position())) co_await platform::NextFrame();
    Edited();
    Activate();
    StartRoutine(IPlayHappyEmoji());
}

void Guest::RemoveCell() {
    // The income of the attraction just ridden: the index is raised only after this.
    const game::Cell* cell = _cell.Get();
    const long long seatLevel = cell ? cell->LevelCell() : 0;
    long long income = 0;
    if (const GameData* data = GameData::Instance;
        data && _currentIndex >= 0 && _currentIndex < static_cast<int>(data->AttractionsInfo.size()))
        income = data->AttractionsInfo[static_cast<std::size_t>(_currentIndex)].StartIncome;
    // In 64 bits and capped: a seat level from an old save times a high income must not wrap negative.
    const long long product = static_cast<long long>(_level) * (seatLevel + 1) * income;
    const int amount = static_cast<int>(
        std::clamp<long long>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));

    if (platform::SceneObject* point = _moneyPoint.Get())
        Hud(GetWorld()).ShowMoney(*point, amount);
    if (GameManager* manager = GameManager::Instance)
        manager->AddCoins(amount);
    ParkStats& stats = GetWorld().GetSystem<ParkStats>();
    ++stats.RidesCompleted;
    stats.CoinsEarned += amount;
    _cell.Reset();
}

void Guest::StopWaitAttractionExit() {
    Edited();
    if (!_cell)
        return;  // not riding: there is no ride to cut short
    // The routine has done its first step (hidden at the exit point); it must not pay a second time.
    StopRoutine(_waitExit);
    _waitExit = {};
    if (game::Cell* cell = _cell.Get())
        cell->RemoveGuest();
    RemoveCell();
    ++_currentIndex;
    Activate();
}

// --- leaving ---
void Guest::LeavePark() {
    Edited();
    AmusementPark* park = AmusementPark::Instance;
    if (!park || park->CurrentAttractionIndex() != _currentIndex || _isCanOff) {
        _isCanOff = false;
        Deactivate();
        SetGoToExit(false);
        _currentIndex = 0;
        if (GuestSpawner* spawner = GuestSpawner::Instance)
            spawner->AddInactiveBuyer(this, false);
        return;
    }
    // The player is looking at the attraction the guest would ride next, not yet bought: rather than
    // vanishing in plain view, the guest walks on to the final exit and leaves once out of sight.
    _isCanOff = true;
    const auto& attractions = park->AttractionsList();
    const Attraction* last = attractions.empty() ? nullptr : attractions.back().Get();
    const game::Exit* finalExit = last ? last->Exit() : nullptr;
    const platform::SceneObject* point = finalExit ? finalExit->ExitPoint() : nullptr;
    if (platform::NavAgent* agent = _agent.Get(); agent && point)
        agent->SetDestination(point->GetTransform().Position());
}

bool Guest::IsVisible() const {
    platform::Camera* camera = platform::Camera::Main(GetWorld());
    if (!camera)
        return false;  // nobody is looking
    return camera->FrustumPlanes().Contains(GetTransform().Position());
}

// --- merging ---
void Guest::StartMerge(platform::SceneObject* parent, int /*index*/) {
    Edited();
    if (Attraction* attraction = _currentAttraction.Get())
        attraction->RemoveWaitGuest(this);
    platform::NavAgent* agent = _agent.Get();
    if (agent)
        agent->SetEnabled(false);
    _isActive = false;
    isMerge = true;
    if (GuestAnimator* animator = _guestAnimator.Get())
        animator->DeactivateAnimator();
    if (platform::Collider* collider = _collider.Get())
        collider->SetEnabled(false);
    if (agent)
        SetAgentSpeed(*agent, 0.0f);
    // The body flies to the merge point; the guest itself stays where it stood. _isFree is left alone:
    // the controller's own flag keeps a second merge from starting.
    if (RagdollGuest* ragdoll = _ragdollGuest.Get()) {
        if (platform::SceneObject* bone = ragdoll->MainBone())
            bone->SetParent(parent, true);
        ragdoll->Merge(1.0f);
    }
}

void Guest::EndMerge(bool isDestroy, platform::SceneObject* parent) {
    Edited();
    GuestSpawner* spawner = GuestSpawner::Instance;
    if (isDestroy) {
        RagdollGuest* ragdoll = _ragdollGuest.Get();
        if (platform::SceneObject* bone = ragdoll ? ragdoll->MainBone() : nullptr)
            bone->SetParent(&Object(), true);
        if (spawner)
            spawner->RemoveBuyer(this);
        GetWorld().Destroy(Object());
    } else {
        // Its first step (the new level) runs now, before the save below.
        StartRoutine(IEndMerge(parent));
    }
    if (spawner)
        spawner->Save();
}

platform::Routine Guest::IEndMerge(platform::SceneObject* parent) {
    Edited();
    if (parent)
        parent->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    // The pending level and the real one change together, so no save in between counts it twice.
    _pendingMerge = MergeOutcome::None;
    UpdateBuyerByLevel(_level + 1, true);

    co_await platform::WaitForSeconds(MergeShrinkDelay);

    Edited();
    RagdollGuest* ragdoll = _ragdollGuest.Get();
    platform::SceneObject* bone = ragdoll ? ragdoll->MainBone() : nullptr;
    if (!bone) {
        if (GuestSpawner* spawner = GuestSpawner::Instance)
            spawner->AfterMergeSpawn(this);
        co_return;
    }
    GetWorld()
        .GetSystem<platform::TweenSystem>()
        .ScaleTo(bone->GetTransform(), glm::vec3(0.0f), MergeShrinkTime)
        .OnComplete([this] {
            Edited();
            RagdollGuest* figure = _ragdollGuest.Get();
            platform::SceneObject* mainBone = figure ? figure->MainBone() : nullptr;
            if (mainBone)
                mainBone->SetParent(&Object(), true);
            if (figure)
                figure->DeactivateRagdool();
            // Out of sight until its route brings it back. Deactivating the object stops the guest's
            // routines, so the re-entry starts nothing on the guest until a route has woken it again.
            Object().SetActive(false);
            if (mainBone) {
                platform::Transform& transform = mainBone->GetTransform();
                transform.SetLocalPosition(glm::vec3(0.0f));
                transform.SetLocalScale(glm::vec3(1.0f));
                transform.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            }
            isMerge = true;
            if (GuestSpawner* spawner = GuestSpawner::Instance)
                spawner->AfterMergeSpawn(this);
        })
        .SetLink(*this);
}

void Guest::ActivateAfterMerge() {
    Edited();
    _isFirstInQueue = false;
    if (platform::Collider* collider = _collider.Get())
        collider->SetEnabled(true);
    Object().SetActive(true);
    if (GuestAnimator* animator = _guestAnimator.Get())
        animator->ActivateAnimator();
    if (platform::NavAgent* agent = _agent.Get())
        SetAgentSpeed(*agent, _agentStartSpeed);
    isMerge = false;
    if (Merge* merge = Merge::Instance)
        merge->EndMerge();
    Activate();
}

int Guest::TableLevel(int level) const {
    const int wanted = std::max(level, 1);
    if (const GameData* data = GameData::Instance)
        return std::max(data->GetLevelGuestInfo(wanted - 1).level, 1);
    return wanted;
}

int Guest::LevelAfterMerge() const {
    return _pendingMerge == MergeOutcome::Survives && _level < std::numeric_limits<int>::max()
               ? TableLevel(_level + 1)
               : _level;
}

// --- looks ---
void Guest::UpdateBuyerByLevel(int level, bool merge) {
    Edited();
    // Below 1 only a damaged save can give; it would index before the level table.
    const int wanted = std::max(level, 1);
    if (const GameData* data = GameData::Instance) {
        const LevelGuestInfo info = data->GetLevelGuestInfo(wanted - 1);
        _level = std::max(info.level, 1);
        _price = info.price;
        if (platform::MeshRenderer* skin = _skin.Get()) {
            skin->SetMaterial(info.material);
            skin->Object().SetActive(true);
        }
    } else {
        _level = wanted;
    }
    if (merge)
        LoadHat(_hatIndex);
    if (GuestSpawner* spawner = GuestSpawner::Instance)
        spawner->UpdateMaxLevel(_level);
}

void Guest::UpdateBuyerLevel() {
    UpdateBuyerByLevel(_level + 1, true);
}

void Guest::ChooseHat() {
    if (_hats.empty())
        return;  // bare-headed
    _hatIndex = GetWorld().GetSystem<platform::Random>().Range(0, static_cast<int>(_hats.size()));
    ActivateHat();
}

void Guest::LoadHat(int index) {
    if (_hats.empty())
        return;
    // An index the hat list does not have (a save from a figure with more hats) falls back to the first
    // hat: the same hat on every load, and what the next save stores.
    _hatIndex = (index >= 0 && index < static_cast<int>(_hats.size())) ? index : 0;
    ActivateHat();
}

void Guest::ActivateHat() {
    if (_hatIndex < 0 || _hatIndex >= static_cast<int>(_hats.size()))
        return;
    platform::SceneObject* mount = _hatMount.Get();
    if (!mount) {
        SetShown(_hats[static_cast<std::size_t>(_hatIndex)].Get(), true);
        ChangeHatColor();
        return;
    }
    // Only the worn hat exists on a guest: it is made from its description when first worn, and made
    // again only if another hat is ever worn (the old one goes).
    WearHat(GetWorld(), _wornHat, _wornHatIndex, _hatIndex, _hats[static_cast<std::size_t>(_hatIndex)].Get(),
            *mount);
    SetShown(_wornHat.Get(), true);
    ChangeHatColor();
}

platform::SceneObject* Guest::WornHatObject() const {
    if (_hatIndex < 0 || _hatIndex >= static_cast<int>(_hats.size()))
        return nullptr;
    if (_hatMount)
        return _wornHatIndex == _hatIndex ? _wornHat.Get() : nullptr;
    return _hats[static_cast<std::size_t>(_hatIndex)].Get();
}

void Guest::ChangeHatColor() {
    if (!_usePlayerColorForHat)
        return;
    const platform::SceneObject* hat = WornHatObject();
    const platform::MeshRenderer* skin = _skin.Get();
    if (!hat || !skin)
        return;
    // A hat of several parts has a renderer per part; every part wears the body's material.
    std::vector<platform::MeshRenderer*> parts;
    hat->GetComponentsInChildren(parts, true);
    for (platform::MeshRenderer* part : parts) part->SetMaterial(skin->GetMaterial());
}

void Guest::PlaySadEmoji() {
    Edited();
    StopSadEmoji();
    _sadEmojiPending = true;
    _sadEmojiDue = GetWorld().GetTime().GameTime() + _delayBetweenPlaySadEmoji;
}

void Guest::StopSadEmoji() {
    Edited();
    if (platform::ParticleEffect* effect = _currentSadParticle.Get())
        effect->Stop();
    _sadEmojiPending = false;
}

void Guest::UpdateSadEmoji() {
    if (!_sadEmojiPending || GetWorld().GetTime().GameTime() < _sadEmojiDue)
        return;
    _sadEmojiPending = false;
    // One draw in three picks an effect; the other two show nothing this spell.
    const int count = static_cast<int>(_sadEmoji.size());
    const int k = GetWorld().GetSystem<platform::Random>().Range(0, 3 * count);
    if (k < count) {
        _currentSadParticle = _sadEmoji[static_cast<std::size_t>(k)];
        if (platform::ParticleEffect* effect = _currentSadParticle.Get())
            effect->Play();
    }
}

platform::Routine Guest::IPlayHappyEmoji() {
    platform::Random& random = GetWorld().GetSystem<platform::Random>();
    co_await platform::WaitForSeconds(random.Range(HappyEmojiMinDelay, HappyEmojiMaxDelay));
    if (_happyEmoji.empty())
        co_return;  // a figure built without happy emoji simply shows none
    const int k = random.Range(0, static_cast<int>(_happyEmoji.size()));
    _currentHappyParticle = _happyEmoji[static_cast<std::size_t>(k)];
    if (platform::ParticleEffect* effect = _currentHappyParticle.Get())
        effect->Play();
}

void Guest::OnOffTrail(bool on) {
    SetShown(_trail.Get(), on);
    if (on != _trailShown && _trails)
        _trails->NoteShown(on);
    _trailShown = on;
}

void Guest::UpdateTrail() {
    // Only a guest out in the park trails (not one lent to a merge show), and only while the speed boost
    // runs. The trail object is reached only when that changes.
    const bool wanted = _isFree && !isMerge && GetWorld().GetTime().TimeScale() > 1.0f;
    if (wanted != _trailShown)
        OnOffTrail(wanted);
}

}  // namespace game
