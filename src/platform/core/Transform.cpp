#include "platform/core/Transform.h"

#include <atomic>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/SceneObject.h"

namespace platform {

// Setters that change nothing do not invalidate: animators pose every limb each frame, and a limb
// standing still must not cost its subtree a recomputed world pose.
void Transform::SetLocalPosition(glm::vec3 p) {
    if (p == _position)
        return;
    _position = p;
    Invalidate();
}
void Transform::SetLocalRotation(glm::quat r) {
    if (r == _rotation)
        return;
    _rotation = glm::normalize(r);
    Invalidate();
}
void Transform::SetLocalScale(glm::vec3 s) {
    if (s == _scale)
        return;
    _scale = s;
    Invalidate();
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(glm::quat(glm::radians(degrees)));
}
glm::vec3 Transform::LocalEulerAngles() const {
    return glm::degrees(glm::eulerAngles(_rotation));
}

void Transform::Invalidate() {
    if (_dirty)
        return;  // children of a dirty transform are dirty already
    _dirty = true;
    if (!_childClean)
        return;  // nor has any child been brought up to date since they were last made dirty
    _childClean = false;
    for (SceneObject* child : _owner->Children()) child->GetTransform().Invalidate();
}

glm::mat4 Transform::LocalMatrix() const {
    return glm::translate(glm::mat4(1.0f), _position) * glm::toMat4(_rotation) *
           glm::scale(glm::mat4(1.0f), _scale);
}

void Transform::CopyLocalFrom(const Transform& other) {
    _position = other._position;
    _rotation = other._rotation;
    _scale = other._scale;
    Invalidate();
}

const glm::mat4& Transform::LocalToWorld() const {
    if (_dirty) {
        const glm::mat4 local = LocalMatrix();
        SceneObject* parent = _owner->Parent();
        if (parent) {
            const Transform& p = parent->GetTransform();
            _localToWorld = p.LocalToWorld() * local;
            // Figures on workers bring their own poses up to date under a shared parent: the flag is
            // set through an atomic reference, so those writes of the same value never race.
            std::atomic_ref<bool> childClean(p._childClean);
            if (!childClean.load(std::memory_order_relaxed))
                childClean.store(true, std::memory_order_relaxed);
            _worldRotation = p._worldRotation * _rotation;
            _worldScale = p._worldScale * _scale;
        } else {
            _localToWorld = local;
            _worldRotation = _rotation;
            _worldScale = _scale;
        }
        _dirty = false;
        _inverseDirty = true;
    }
    return _localToWorld;
}

const glm::mat4& Transform::WorldToLocal() const {
    const glm::mat4& l2w = LocalToWorld();
    if (_inverseDirty) {
        _worldToLocal = glm::inverse(l2w);
        _inverseDirty = false;
    }
    return _worldToLocal;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

glm::quat Transform::Rotation() const {
    LocalToWorld();  // brings the cached world rotation up to date
    return _worldRotation;
}

glm::vec3 Transform::LossyScale() const {
    LocalToWorld();
    return _worldScale;
}

void Transform::SetPosition(glm::vec3 p) {
    SceneObject* parent = _owner->Parent();
    SetLocalPosition(parent ? parent->GetTransform().InverseTransformPoint(p) : p);
}

void Transform::SetRotation(glm::quat r) {
    SceneObject* parent = _owner->Parent();
    SetLocalRotation(parent ? glm::inverse(parent->GetTransform().Rotation()) * r : r);
}

void Transform::SetPositionAndRotation(glm::vec3 p, glm::quat r) {
    SetPosition(p);
    SetRotation(r);
}

glm::vec3 Transform::Forward() const {
    return glm::normalize(Rotation() * glm::vec3(0.0f, 0.0f, 1.0f));
}
glm::vec3 Transform::Right() const {
    return glm::normalize(Rotation() * glm::vec3(1.0f, 0.0f, 0.0f));
}
glm::vec3 Transform::Up() const {
    return glm::normalize(Rotation() * glm::vec3(0.0f, 1.0f, 0.0f));
}

void Transform::LookAt(glm::vec3 target) {
    glm::vec3 dir = target - Position();
    if (glm::dot(dir, dir) < 1e-12f)
        return;
    dir = glm::normalize(dir);
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    if (std::abs(glm::dot(dir, up)) > 0.9999f)
        up = glm::vec3(0.0f, 0.0f, 1.0f);
    // quatLookAtLH builds a rotation whose +z axis is `dir`, matching our forward.
    SetRotation(glm::quatLookAtLH(dir, up));
}

}  // namespace platform
