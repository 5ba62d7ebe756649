#pragma once

// A collider on its scene object: the solid that ray casts meet, on the object's layer, at the object's
// world pose. It is hit only while the component is enabled and its object active in the hierarchy.

#include <cstddef>
#include <cstdint>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/ColliderShape.h"

namespace platform {

class Physics;

/// The shape is given in the object's own frame and scaled by its world scale: a sphere by the largest
/// axis, a capsule's radius by the larger of x and z and its height by y, a box per axis. The pose is
/// synced as Physics describes.
class Collider : public Component {
    PARKLOOP_COMPONENT(Collider)
public:
    Collider() = default;
    explicit Collider(const ColliderShape& shape, glm::vec3 centre = glm::vec3(0.0f));
    /// Copies the designer values (shape, centre, enabled), not the collider in the physics world.
    Collider(const Collider& other);

    const ColliderShape& Shape() const { return _shape; }
    void SetShape(const ColliderShape& shape);
    /// Centre of the solid relative to the object. [Units: m, the object's local frame]
    glm::vec3 Centre() const { return _centre; }
    void SetCentre(glm::vec3 centre);

    /// The collider in the physics world: empty until the component is first enabled and after it is
    /// destroyed.
    ColliderId Id() const { return _id; }
    /// Brings this collider to its object's current world pose, scale and layer now.
    void SyncPose();
    /// SyncPose, unless neither the object's world pose nor its layer has changed since the last sync:
    /// a standing crowd's colliders cost a look at two numbers each.
    void SyncIfChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    static constexpr std::size_t NotListed = std::numeric_limits<std::size_t>::max();

    ColliderShape ScaledShape(glm::vec3 scale) const;

    ColliderShape _shape = ColliderShape::Sphere(0.5f);
    glm::vec3 _centre{0.0f};

    Physics* _physics = nullptr;
    ColliderId _id;
    /// Place in the service's list of enabled colliders.
    std::size_t _enabledIndex = NotListed;
    // What was last handed to the physics world, so an object standing still costs no update.
    glm::vec3 _syncedPosition{0.0f};
    glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _syncedScale{1.0f};
    int _syncedLayer = 0;
    /// The transform's pose version as of the last sync.
    std::uint16_t _syncedVersion = 0;
};

}  // namespace platform
