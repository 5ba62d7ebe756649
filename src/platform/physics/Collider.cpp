/*
 * Ties a component to one solid in the PhysicsWorld. The solid is added on the first enable,
 * switched off and on after that, and removed on destroy. SyncPose reads the object's transform
 * and layer, sends on only what differs from the _synced values, then tells Physics so that its
 * list entry agrees. Until the first enable, the setters only store their values.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace platform {

Collider::Collider(const ColliderShape& shape, glm::vec3 centre) : _shape(shape), _centre(centre) {}

// The other members keep their defaults, so the copy has no id or list place until its own first
// enable adds a second solid.
Collider::Collider(const Collider& other) : Component(other), _shape(other._shape), _centre(other._centre) {}

void Collider::SetShape(const ColliderShape& shape) {
    _shape = shape;
    // Uses the last synced scale; if the object's scale has changed since, the next SyncPose sends
    // the shape again.
    if (_physics != nullptr && _physics->Colliders().Contains(_id)) {
        _physics->Colliders().SetShape(_id, ScaledShape(_syncedScale));
    }
}

void Collider::SetCentre(glm::vec3 centre) {
    _centre = centre;
    // Moving the centre leaves the transform's pose version alone, so the per-frame look would
    // miss it. A disabled collider picks it up in OnEnable.
    if (_enabledIndex != NotListed) {
        SyncPose();
    }
}

void Collider::SyncPose() {
    if (_physics == nullptr || !_physics->Colliders().Contains(_id)) {
        return;
    }
    const Transform& transform = GetTransform();
    const glm::vec3 position = transform.TransformPoint(_centre);
    const glm::quat rotation = transform.Rotation();
    const glm::vec3 scale = transform.LossyScale();
    const int layer = Object().Layer();
    PhysicsWorld& colliders = _physics->Colliders();
    if (scale != _syncedScale) {
        _syncedScale = scale;
        colliders.SetShape(_id, ScaledShape(scale));
    }
    if (position != _syncedPosition || rotation != _syncedRotation) {
        _syncedPosition = position;
        _syncedRotation = rotation;
        colliders.SetPose(_id, position, rotation);
    }
    if (layer != _syncedLayer) {
        _syncedLayer = layer;
        colliders.SetLayer(_id, layer);
    }
    // Read after the pose, which the reads above have brought up to date: any later change of it
    // counts the version on.
    _syncedVersion = transform.PoseVersion();
    // Without this the list entry would keep the old version and layer, and be reported as changed
    // every frame.
    _physics->NoteSynced(*this);
}

void Collider::SyncIfChanged() {
    if (GetTransform().PoseVersion() == _syncedVersion && Object().Layer() == _syncedLayer) {
        return;
    }
    SyncPose();
}

void Collider::OnEnable() {
    if (_physics == nullptr) {
        _physics = &GetWorld().GetSystem<Physics>();
    }
    PhysicsWorld& colliders = _physics->Colliders();
    if (!colliders.Contains(_id)) {
        const Transform& transform = GetTransform();
        _syncedPosition = transform.TransformPoint(_centre);
        _syncedRotation = transform.Rotation();
        _syncedScale = transform.LossyScale();
        _syncedLayer = Object().Layer();
        _syncedVersion = transform.PoseVersion();
        _id = colliders.Add(ScaledShape(_syncedScale), _syncedPosition, _syncedRotation, _syncedLayer);
        _physics->OnColliderAdded(*this);
    } else {
        // The object may have moved while the collider was off.
        colliders.SetEnabled(_id, true);
        SyncPose();
    }
    // Comes last because the new list entry copies the version and layer recorded above.
    _physics->OnColliderEnabled(*this);
}

void Collider::OnDisable() {
    if (_physics == nullptr) {
        return;
    }
    _physics->Colliders().SetEnabled(_id, false);
    _physics->OnColliderDisabled(*this);
}

void Collider::OnDestroy() {
    if (_physics == nullptr) {
        return;
    }
    // Must run before _id is cleared, since it finds the owner slot through Id().
    _physics->OnColliderRemoved(*this);
    _physics->Colliders().Remove(_id);
    _id = {};
    _physics = nullptr;
}

ColliderShape Collider::ScaledShape(glm::vec3 scale) const {
    // A mirrored axis must not give a negative size. Scale (2, 3, -4) turns a capsule of radius
    // 0.5 and height 2 into radius 2 and height 6.
    const glm::vec3 s = glm::abs(scale);
    ColliderShape scaled = _shape;
    switch (_shape.Kind) {
        case ColliderKind::Sphere:
            scaled.Radius = _shape.Radius * std::max({s.x, s.y, s.z});
            break;
        case ColliderKind::Capsule:
            scaled.Radius = _shape.Radius * std::max(s.x, s.z);
            scaled.Height = _shape.Height * s.y;
            break;
        case ColliderKind::Box:
            scaled.HalfExtents = _shape.HalfExtents * s;
            break;
    }
    return scaled;
}

}  // namespace platform
