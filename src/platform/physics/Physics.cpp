#include "platform/physics/Physics.h"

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
    for (Collider* collider : _enabled) {
        collider->SyncIfChanged();
    }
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
        _enabled.push_back(&collider);
    }
}

void Physics::OnColliderDisabled(Collider& collider) {
    const std::size_t index = collider._enabledIndex;
    if (index == Collider::NotListed) {
        return;
    }
    Collider* moved = _enabled.back();
    _enabled[index] = moved;
    moved->_enabledIndex = index;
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
