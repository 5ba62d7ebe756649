#pragma once

// The world's physics service: the colliders of the scene's Collider components, kept at their objects'
// poses, and the ray casts game code makes against them (`GetWorld().GetSystem<Physics>()`).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/FrameSystem.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayHit.h"

namespace platform {

class Collider;
class SceneObject;
class World;

/// Enabled colliders follow their objects: every frame after the physics ticks (so the frame ticks
/// cast against where everything stood at the end of the last frame, navigation moves included), the
/// moment a collider is enabled, and whenever SyncTransforms is called. Ray casts themselves never
/// sync, so thousands of them cost no pose reads; code that moved an object and must cast against the
/// new pose in the same frame calls SyncTransforms (or the collider's SyncPose) first.
class Physics : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::AfterPhysics;

    /// `cellSize`: see PhysicsWorld. [Units: m] [Limit: > 0]
    explicit Physics(World& world, float cellSize = 2.0f);
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// The nearest enabled collider on a layer of `layerMask` within `maxDistance`, other than
    /// `ignore` (the caster's own collider, say). A ray starting inside a collider hits it at distance
    /// 0, or not at all with StartInside::Ignored. [Units: m, world] [Limit: maxDistance >= 0]
    std::optional<RayHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  LayerMask layerMask = AllLayers, const Collider* ignore = nullptr,
                                  StartInside inside = StartInside::Hits) const;
    /// Whether such a ray meets any collider at all, found faster than the nearest in a crowd.
    bool RaycastAny(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask layerMask = AllLayers,
                    const Collider* ignore = nullptr, StartInside inside = StartInside::Hits) const;
    /// RaycastAny's search, telling which collider it met (some collider on the ray, not necessarily the
    /// nearest); ColliderOf gives its component.
    std::optional<RayHit> RaycastAnyHit(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                        LayerMask layerMask = AllLayers, const Collider* ignore = nullptr,
                                        StartInside inside = StartInside::Hits) const;
    /// See PhysicsWorld::RayHits: one collider alone, for trying the last one met first.
    bool RayHits(ColliderId id, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                 LayerMask layerMask = AllLayers, StartInside inside = StartInside::Hits) const {
        return _colliders.RayHits(id, origin, direction, maxDistance, layerMask, inside);
    }
    /// The component behind a hit; nullptr for colliders added to Colliders() directly, or gone.
    Collider* ColliderOf(ColliderId id) const;

    /// Brings every enabled collider to its object's current world pose, scale and layer. A collider
    /// whose object has not moved (nor been moved by a parent) and kept its layer costs next to
    /// nothing.
    void SyncTransforms();
    /// SyncTransforms with the look at every collider shared out to the world's workers; the changed
    /// ones are then synced on this thread in the list's order.
    void Advance(World& world) override;

    /// The colliders themselves, for static solids that need no scene object and for tests.
    PhysicsWorld& Colliders() { return _colliders; }
    const PhysicsWorld& Colliders() const { return _colliders; }
    /// Collider components currently enabled with their objects active.
    std::size_t EnabledComponentCount() const { return _enabled.size(); }

private:
    friend class Collider;
    // Called by Collider as it is enabled, disabled and destroyed.
    void OnColliderAdded(Collider& collider);
    void OnColliderEnabled(Collider& collider);
    void OnColliderDisabled(Collider& collider);
    void OnColliderRemoved(Collider& collider);

    PhysicsWorld _colliders;
    /// An enabled component, each knowing its place here, for the per-frame sync, beside what that sync
    /// compares: its object, and the pose version and layer it was last synced at (the same as the
    /// component's own), so that a standing crowd's check reads this list and the objects, never the
    /// components.
    struct Listed {
        Collider* collider = nullptr;
        const SceneObject* object = nullptr;
        std::uint16_t version = 0;
        int layer = 0;
    };
    /// Calls `changed(i)` for each listed collider in [begin, end), in order, whose object's pose version
    /// or layer is not the one it was synced at.
    template <class Changed>
    void LookForChanges(std::size_t begin, std::size_t end, Changed&& changed) const;
    /// Keeps a listed collider's copy of what it was synced at.
    void NoteSynced(const Collider& collider);
    std::vector<Listed> _enabled;
    /// Scratch of the frame's sync: which listed colliders' objects changed.
    std::vector<unsigned char> _changed;
    /// The component of each collider slot (nullptr for direct colliders).
    std::vector<Collider*> _ownerOfSlot;
};

}  // namespace platform
