#include "platform/physics/Physics.h"

#include "platform/core/Prefetch.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace platform {

Physics::Physics(World&, float cellSize) : _colliders(cellSize) {}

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
    if (!_colliders.Contains(id) || id.Index >= _ownerOfSlot.size()) {
        return nullptr;
    }
    return _ownerOfSlot[id.Index];
}

void Physics::SyncTransforms() {
    // The objects lie wherever they were made: ask for the ones a few places on (their layer at the
    // start, the pose version near the transform's end) while this one is looked at.
    constexpr std::size_t kLookAhead = 12;
    const std::size_t n = _enabled.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kLookAhead < n) {
            const SceneObject* ahead = _enabled[i + kLookAhead].object;
            Prefetch(ahead);
            Prefetch(reinterpret_cast<const char*>(&ahead->GetTransform()) + sizeof(Transform) - 1);
        }
        const Listed& listed = _enabled[i];
        if (listed.object->GetTransform().PoseVersion() == listed.version &&
            listed.object->Layer() == listed.layer)
            continue;
        listed.collider->SyncPose();
    }
}

void Physics::NoteSynced(const Collider& collider) {
    if (collider._enabledIndex == Collider::NotListed)
        return;
    Listed& listed = _enabled[collider._enabledIndex];
    listed.version = collider._syncedVersion;
    listed.layer = collider._syncedLayer;
}

void Physics::OnColliderAdded(Collider& collider) {
    const ColliderId id = collider.Id();
    if (id.Index >= _ownerOfSlot.size()) {
        _ownerOfSlot.resize(id.Index + 1, nullptr);
    }
    _ownerOfSlot[id.Index] = &collider;
}

void Physics::OnColliderEnabled(Collider& collider) {
    if (collider._enabledIndex == Collider::NotListed) {
        collider._enabledIndex = _enabled.size();
        _enabled.push_back({&collider, &collider.Object(), collider._syncedVersion, collider._syncedLayer});
    }
}

void Physics::OnColliderDisabled(Collider& collider) {
    const std::size_t index = collider._enabledIndex;
    if (index == Collider::NotListed) {
        return;
    }
    const Listed moved = _enabled.back();
    _enabled[index] = moved;
    moved.collider->_enabledIndex = index;
    _enabled.pop_back();
    collider._enabledIndex = Collider::NotListed;
}

void Physics::OnColliderRemoved(Collider& collider) {
    OnColliderDisabled(collider);
    const ColliderId id = collider.Id();
    if (id.Index < _ownerOfSlot.size() && _ownerOfSlot[id.Index] == &collider) {
        _ownerOfSlot[id.Index] = nullptr;
    }
}

}  // namespace platform
