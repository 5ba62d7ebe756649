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
    // Clips and turns hand in rotations that are unit already (to rounding): those are kept as they are,
    // so setting the same one again changes nothing, and only a rotation visibly off unit is normalised.
    const float lengthSquared = glm::dot(r, r);
    if (std::abs(lengthSquared - 1.0f) > 1e-6f)
        r = glm::normalize(r);
    if (r == _rotation)
        return;
    _rotation = r;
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
    ++_poseVersion;
    if (!_childClean)
        return;  // nor has any child been brought up to date since they were last made dirty
    _childClean = false;
    for (SceneObject* child : _owner->Children()) child->GetTransform().Invalidate();
}

namespace {
/// parent x child for affine poses, summed in the order of glm's 4x4 product, whose fourth row of the
/// child is 0 0 0 1: the same result to the bit but for the sign of a zero, at half the work.
glm::mat4x3 Compose(const glm::mat4x3& parent, const glm::mat4x3& child) {
    glm::mat4x3 out;
    for (int c = 0; c < 3; ++c)
        out[c] = parent[0] * child[c][0] + parent[1] * child[c][1] + parent[2] * child[c][2];
    out[3] = parent[0] * child[3][0] + parent[1] * child[3][1] + parent[2] * child[3][2] + parent[3];
    return out;
}
}  // namespace

glm::mat4x3 Transform::LocalPose() const {
    // translate(p) x rotate(q) x scale(s), written out: the rotation's axes scaled, then the position.
    const glm::mat3 r = glm::mat3_cast(_rotation);
    return glm::mat4x3(r[0] * _scale.x, r[1] * _scale.y, r[2] * _scale.z, _position);
}

void Transform::CopyLocalFrom(const Transform& other) {
    _position = other._position;
    _rotation = other._rotation;
    _scale = other._scale;
    Invalidate();
}

glm::mat4x3 Transform::PoseUnder(const glm::mat4x3& parentPose) const {
    return Compose(parentPose, LocalPose());
}

const glm::mat4x3& Transform::WorldPose() const {
    if (_dirty) {
        SceneObject* parent = _owner->Parent();
        if (parent) {
            const Transform& p = parent->GetTransform();
            _localToWorld = Compose(p.WorldPose(), LocalPose());
            // Figures on workers bring their own poses up to date under a shared parent: the flag is
            // set through an atomic reference, so those writes of the same value never race.
            std::atomic_ref<bool> childClean(p._childClean);
            if (!childClean.load(std::memory_order_relaxed))
                childClean.store(true, std::memory_order_relaxed);
            _worldRotation = p._worldRotation * _rotation;
            _worldScale = p._worldScale * _scale;
        } else {
            _localToWorld = LocalPose();
            _worldRotation = _rotation;
            _worldScale = _scale;
        }
        _dirty = false;
    }
    return _localToWorld;
}

glm::mat4 Transform::WorldToLocal() const {
    const glm::mat4x3& pose = WorldPose();
    const glm::mat3 inverse = glm::inverse(glm::mat3(pose[0], pose[1], pose[2]));
    return glm::mat4(glm::mat4x3(inverse[0], inverse[1], inverse[2], -(inverse * pose[3])));
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    const glm::mat4x3& pose = WorldPose();
    return pose[0] * local.x + pose[1] * local.y + pose[2] * local.z + pose[3];
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    const glm::mat4x3& pose = WorldPose();
    return glm::inverse(glm::mat3(pose[0], pose[1], pose[2])) * (world - pose[3]);
}

glm::vec3 Transform::Position() const {
    return WorldPose()[3];
}

glm::quat Transform::Rotation() const {
    WorldPose();  // brings the cached world rotation up to date
    return _worldRotation;
}

glm::vec3 Transform::LossyScale() const {
    WorldPose();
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
