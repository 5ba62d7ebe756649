/*
 * Connects Collider components to the PhysicsWorld that holds their solids. Ray casts pass
 * straight through to that world, and ColliderOf leads from a hit back to its component. Collider
 * reports its own enabling, disabling and removal, which keeps two tables current: the dense list
 * of enabled components and the owner of each slot. Once a frame Advance compares each listed
 * object's pose version and layer with those last synced, and calls SyncPose where they differ.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Prefetch.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
#include "platform/physics/Collider.h"

namespace platform {

Physics::Physics(World&, float cellSize) : _colliders(cellSize) {}

// With no collider to ignore, the default id is passed; its generation of 0 names no collider, so
// nothing is left out. A collider that was never enabled gives the same empty id.
std::optional<RayHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                       LayerMask layerMask, const Collider* ignore,
                                       StartInside inside) const {
    return _colliders.Raycast(origin, direction, maxDistance, layerMask,
                              ignore != nullptr ? ignore->Id() : ColliderId{}, inside);
}

bool Physics::RaycastAny(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask layerMask,
                         const Collider* ignore, StartInside inside) const {
    return _colliders.RaycastAny(origin, direction, maxDistance, layerMask,
                                 ignore != nullptr ? ignore->Id() : ColliderId{}, inside);
}

std::optional<RayHit> Physics::RaycastAnyHit(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                             LayerMask layerMask, const Collider* ignore,
                                             StartInside inside) const {
    return _colliders.RaycastAnyHit(origin, direction, maxDistance, layerMask,
                                    ignore != nullptr ? ignore->Id() : ColliderId{}, inside);
}

Collider* Physics::ColliderOf(ColliderId id) const {
    // Contains turns away ids whose slot has been reused. The size check covers solids added
    // directly to the PhysicsWorld, whose slots may lie beyond the end of this table.
    if (!_colliders.Contains(id) || id.Index >= _ownerOfSlot.size()) {
        return nullptr;
    }
    return _ownerOfSlot[id.Index];
}

namespace {
// The objects lie wherever they were made: the look asks for the ones a few places on (their layer at the
// start, the pose version near the transform's end) while this one is looked at.
constexpr std::size_t kLookAhead = 12;
}  // namespace

template <class Changed>
void Physics::LookForChanges(std::size_t begin, std::size_t end, Changed&& changed) const {
    for (std::size_t i = begin; i < end; ++i) {
        // Looking ahead stops at this range's end, so the index stays inside the list.
        if (i + kLookAhead < end) {
            const SceneObject* ahead = _enabled[i + kLookAhead].object;
            Prefetch(ahead);
            Prefetch(reinterpret_cast<const char*>(&ahead->GetTransform()) + sizeof(Transform) - 1);
        }
        const Listed& listed = _enabled[i];
        if (listed.object->GetTransform().PoseVersion() != listed.version ||
            listed.object->Layer() != listed.layer)
            changed(i);
    }
}

void Physics::SyncTransforms() {
    // SyncPose writes the new version and layer back through NoteSynced, so the next look passes
    // the entry over until something changes again.
    LookForChanges(0, _enabled.size(), [this](std::size_t i) { _enabled[i].collider->SyncPose(); });
}

void Physics::Advance(World& world) {
    JobSystem* jobs = world.FindSystem<JobSystem>();
    if (!jobs || jobs->ThreadCount() == 1) {
        SyncTransforms();
        return;
    }
    // Looking reads poses and layers and writes only this frame's flags; the syncs, which move colliders
    // in the grid, follow on this thread in the list's order, as SyncTransforms makes them.
    const std::size_t n = _enabled.size();
    // Clears last frame's flags and fits the list's present length. Each flag is a whole byte, so
    // workers can set neighbouring ones without a data race, which the packed bits of a
    // vector<bool> would not allow.
    _changed.assign(n, 0);
    constexpr std::size_t kCollidersPerChunk = 512;
    jobs->ParallelFor(n, kCollidersPerChunk, [this](std::size_t begin, std::size_t end, int) {
        LookForChanges(begin, end, [this](std::size_t i) { _changed[i] = 1; });
    });
    for (std::size_t i = 0; i < n; ++i) {
        if (_changed[i])
            _enabled[i].collider->SyncPose();
    }
}

void Physics::NoteSynced(const Collider& collider) {
    // On a re-enable, SyncPose runs before the collider is listed; OnColliderEnabled then copies
    // the values itself.
    if (collider._enabledIndex == Collider::NotListed)
        return;
    Listed& listed = _enabled[collider._enabledIndex];
    listed.version = collider._syncedVersion;
    listed.layer = collider._syncedLayer;
}

void Physics::OnColliderAdded(Collider& collider) {
    const ColliderId id = collider.Id();
    // Direct solids take slots too, so the index can skip ahead: index 5 with an empty table grows
    // it to 6, with slots 0 to 4 left null.
    if (id.Index >= _ownerOfSlot.size()) {
        _ownerOfSlot.resize(id.Index + 1, nullptr);
    }
    _ownerOfSlot[id.Index] = &collider;
}

void Physics::OnColliderEnabled(Collider& collider) {
    if (collider._enabledIndex == Collider::NotListed) {
        // The size before the push is the new entry's place.
        collider._enabledIndex = _enabled.size();
        _enabled.push_back({&collider, &collider.Object(), collider._syncedVersion, collider._syncedLayer});
    }
}

void Physics::OnColliderDisabled(Collider& collider) {
    const std::size_t index = collider._enabledIndex;
    if (index == Collider::NotListed) {
        return;
    }
    // Fills the gap with the last entry, so removal costs the same at any length but changes the
    // order: taking B from A, B, C, D leaves A, D, C, with D now at 1.
    const Listed moved = _enabled.back();
    _enabled[index] = moved;
    moved.collider->_enabledIndex = index;
    _enabled.pop_back();
    // Has to follow the write to moved, which is this same collider when it was last in the list.
    collider._enabledIndex = Collider::NotListed;
}

void Physics::OnColliderRemoved(Collider& collider) {
    // Does nothing if the collider was already disabled; otherwise the list would keep a pointer
    // to a destroyed component.
    OnColliderDisabled(collider);
    const ColliderId id = collider.Id();
    if (id.Index < _ownerOfSlot.size() && _ownerOfSlot[id.Index] == &collider) {
        _ownerOfSlot[id.Index] = nullptr;
    }
}

}  // namespace platform
