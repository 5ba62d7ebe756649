#pragma once
// Position, rotation and scale of a scene object, local to its parent, with the world pose derived
// on demand and cached until something above changes. Axes: y up, forward +z, right +x.
//
// Every scene object carries one, so it is kept small: the world pose is cached as an affine matrix
// (the fourth row of a pose is always 0 0 0 1, so it is not stored), and the world-to-local matrix,
// which few objects ever need, is derived when asked for rather than cached.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace platform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}

    SceneObject& Object() const { return *_owner; }

    glm::vec3 LocalPosition() const { return _position; }
    glm::quat LocalRotation() const { return _rotation; }
    glm::vec3 LocalScale() const { return _scale; }
    void SetLocalPosition(glm::vec3 p);
    void SetLocalRotation(glm::quat r);
    void SetLocalScale(glm::vec3 s);
    /// Local rotation as Euler angles. [Units: degrees]
    void SetLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 LocalEulerAngles() const;

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// World scale, ignoring any shear that rotated non-uniform parents would add.
    glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 p);
    void SetRotation(glm::quat r);
    void SetPositionAndRotation(glm::vec3 p, glm::quat r);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    /// Turns the object so that its forward axis points at `target` (world up kept up).
    void LookAt(glm::vec3 target);

    glm::mat4 LocalToWorld() const { return glm::mat4(WorldPose()); }
    /// The world pose as an affine matrix (four columns of three rows: the axes, then the position).
    const glm::mat4x3& WorldPose() const;
    /// The local pose as a matrix (translation x rotation x scale): what the world pose composes onto
    /// the parent's, so parent.LocalToWorld() * child.LocalMatrix() is the child's world matrix to the
    /// bit (but for the sign of a zero), without making the child's cache up to date.
    glm::mat4 LocalMatrix() const { return glm::mat4(LocalPose()); }
    glm::mat4x3 LocalPose() const;
    /// This transform's world pose were its parent's `parentPose`: the parent's cached pose and this one
    /// give the same matrix as WorldPose, to the bit, without making this one's cache up to date (what a
    /// reader on a worker can do).
    glm::mat4x3 PoseUnder(const glm::mat4x3& parentPose) const;
    /// Derived on each call (not cached): only a few callers need it.
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;

    /// The cached world pose is up to date (reading it computes nothing).
    bool HasCurrentWorldPose() const { return !_dirty; }
    /// Counts the times the world pose went out of date (wrapping at 65,536, kept in what would be
    /// padding): while it reads the same as when the world pose was last read, the world pose (position,
    /// rotation, scale) is the one read then, for a reader that looks again before 65,536 more changes.
    std::uint16_t PoseVersion() const { return _poseVersion; }
    /// Marks this transform and everything below it as needing a new world pose.
    void Invalidate();
    /// Copies the local pose of another transform (used when copying objects).
    void CopyLocalFrom(const Transform& other);

private:
    friend class SceneObject;
    friend class World;
    SceneObject* _owner;
    glm::vec3 _position{0.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _scale{1.0f};
    mutable glm::mat4x3 _localToWorld{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 _worldScale{1.0f};
    std::uint16_t _poseVersion = 0;
    mutable bool _dirty = true;
    /// Some child has brought its world pose up to date since the last Invalidate walked the children;
    /// while it is clear every child is dirty, and a moving object does not visit them.
    mutable bool _childClean = false;
};

}  // namespace platform
