#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Prefetch.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RayHit.h"
#include "platform/physics/RayIntersect.h"
#include "platform/physics/SpatialHashGrid.h"

namespace platform {

/// The colliders of a scene and the ray casts against them. Poses are set directly (cheap enough to do
/// for thousands of walkers every frame); a grid on the ground plane keeps a short ray's cost to the
/// few colliders near it.
///
/// Threads: every const member (the casts, RayHits, the reads) changes nothing and keeps its working
/// state on the caller's stack, so any number of threads may call them at once, for instance job
/// workers casting a crowd's rays during a frame, as long as no thread adds, moves, changes or removes
/// a collider meanwhile (the non-const members are for one thread at a time, between such passes). A
/// cast's answer depends only on the colliders and the ray, never on which thread asks or how many do:
/// among hits at the same distance the nearest search keeps the one it met first in the grid's fixed
/// order, and the any-hit search reports the first it meets in that order.
///
/// A ray that starts inside (or on) a collider hits it at distance 0, unless the cast asks for
/// StartInside::Ignored. A caster that sits inside its own collider passes that collider as `ignore`.
class PhysicsWorld {
public:
    /// `cellSize`: side of the broad-phase grid cells, best about the length of the rays cast most
    /// often and a few times a typical collider's width. [Units: m] [Limit: > 0]
    explicit PhysicsWorld(float cellSize = 2.0f);

    /// Adds a collider centred at `position`. [Limit: 0 <= layer < LayerCount; other layers are clamped;
    /// negative or undefined sizes count as 0]
    ColliderId Add(const ColliderShape& shape, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0),
                   int layer = 0, bool enabled = true);
    /// Removes the collider; its id, and every copy of it, then reads as gone. A gone id does nothing.
    void Remove(ColliderId id);
    bool Contains(ColliderId id) const;
    /// Number of colliders added and not removed, enabled or not.
    std::size_t Count() const { return _liveCount; }

    /// Moves the collider. [Units: m, world]
    void SetPose(ColliderId id, glm::vec3 position, glm::quat rotation);
    void SetShape(ColliderId id, const ColliderShape& shape);
    void SetLayer(ColliderId id, int layer);
    /// A disabled collider is never hit and costs ray casts nothing.
    void SetEnabled(ColliderId id, bool enabled);

    // Reads of a gone id give the defaults.
    glm::vec3 Position(ColliderId id) const;
    glm::quat Rotation(ColliderId id) const;
    ColliderShape Shape(ColliderId id) const;
    int Layer(ColliderId id) const;
    bool IsEnabled(ColliderId id) const;

    /// The nearest enabled collider on a layer of `layerMask`, other than `ignore`, that the ray from
    /// `origin` along `direction` meets within `maxDistance`. A zero or non-finite direction, or a
    /// negative maximum distance, hits nothing. Allocates nothing.
    /// [Units: m, world; direction of any length] [Limit: maxDistance >= 0, may be infinite]
    /// `inside`: whether a collider the origin starts inside of counts (see StartInside).
    std::optional<RayHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  LayerMask layerMask = AllLayers, ColliderId ignore = {},
                                  StartInside inside = StartInside::Hits) const;

    /// Whether the ray meets any such collider: Raycast's answer without the search for the nearest, so
    /// a ray into a crowd stops at the first collider it meets. Allocates nothing.
    bool RaycastAny(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask layerMask = AllLayers,
                    ColliderId ignore = {}, StartInside inside = StartInside::Hits) const;
    /// RaycastAny's search, telling which collider it met: some collider on the ray, not necessarily
    /// the nearest.
    std::optional<RayHit> RaycastAnyHit(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                        LayerMask layerMask = AllLayers, ColliderId ignore = {},
                                        StartInside inside = StartInside::Hits) const;

    /// Whether the ray meets this one collider (enabled, on a layer of the mask) within `maxDistance`:
    /// the exact test alone, with no broad phase. A caster whose blocker of the last frame is likely
    /// still there tries it first; a hit answers RaycastAny without walking the grid.
    bool RayHits(ColliderId id, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                 LayerMask layerMask = AllLayers, StartInside inside = StartInside::Hits) const;
    /// Asks for the line RayHits reads of collider `id`, ahead of a test of it; a hint only.
    void PrefetchCollider(ColliderId id) const {
        if (id.Index < _rays.size())
            Prefetch(&_rays[id.Index]);
    }

    /// The same answer as Raycast from testing every collider: the reference the grid is checked and
    /// measured against.
    std::optional<RayHit> RaycastBruteForce(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            LayerMask layerMask = AllLayers, ColliderId ignore = {},
                                            StartInside inside = StartInside::Hits) const;

private:
    /// What the exact ray test reads of one collider, in half a cache line. Spheres are capsules whose
    /// ends meet. Its layer bit is 0 while the collider is disabled or removed, so one mask test skips it.
    struct alignas(32) Solid {
        /// Capsule segment end (sphere centre); box centre. [Units: m, world]
        glm::vec3 A{0.0f};
        /// Capsule or sphere radius; BoxMark for a box. [Units: m]
        float Radius = 0.0f;
        /// Capsule segment end; box half extents.
        glm::vec3 B{0.0f};
        LayerMask LayerBit = 0;
    };
    static constexpr float BoxMark = -1.0f;
    /// A collider's world box, slightly widened, with its layer bit (0 while disabled or removed): what a
    /// ray tests of a candidate its footprint in the grid lets through. Tighter than a bounding ball
    /// around a standing capsule, which is much taller than wide.
    struct alignas(32) Bounds {
        glm::vec3 Min{0.0f};
        LayerMask LayerBit = 0;
        glm::vec3 Max{0.0f};
        /// The collider's generation while it exists, 0 once removed (no id has generation 0).
        std::uint32_t Generation = 0;
    };
    /// A box's local x and y axes in the world (z is their cross product).
    struct BoxAxes {
        glm::vec3 X{1, 0, 0};
        glm::vec3 Y{0, 1, 0};
    };
    /// The rest of a collider, read and written only through its id.
    struct Body {
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1, 0, 0, 0};
        ColliderShape Shape;
        std::uint32_t Generation = 0;
        LayerMask LayerBit = 1;
        bool Live = false;
        bool Enabled = false;
        /// Held in the list tested by every ray rather than in the grid.
        bool Wide = false;
    };

    struct Query;

    /// Whether `id` names a collider that exists, read from the bounds a cast reads anyway.
    bool IsCurrent(ColliderId id) const {
        return id.Index < _rays.size() && id.IsValid() && _rays[id.Index].Box.Generation == id.Generation;
    }
    const Body* Find(ColliderId id) const;
    Body* Find(ColliderId id);
    /// Rebuilds the world-space solid of a slot from its body.
    void UpdateSolid(std::uint32_t slot);
    /// Puts the collider where the broad phase should hold it: nowhere, the grid or the wide list.
    void UpdateBroadPhase(std::uint32_t slot);
    void LeaveWideList(std::uint32_t slot);
    inline std::optional<ShapeHit> Narrow(std::uint32_t slot, glm::vec3 origin, glm::vec3 direction,
                                          float maxDistance, StartInside inside) const;
    /// With `anyHit` the first collider met ends the search, which then need not be the nearest.
    /// A direction of unit length, or false for a ray that can hit nothing.
    static inline bool NormalizeRay(glm::vec3 origin, glm::vec3& direction, float maxDistance);
    std::optional<RayHit> Cast(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask layerMask,
                               ColliderId ignore, StartInside inside, bool bruteForce,
                               bool anyHit = false) const;

    /// What a ray reads of a collider it tests, in one cache line: its box, then its solid.
    struct alignas(64) RayData {
        Bounds Box;
        Solid Exact;
    };
    std::vector<RayData> _rays;
    std::vector<BoxAxes> _boxAxes;
    std::vector<Body> _bodies;
    std::vector<std::uint32_t> _freeSlots;
    std::size_t _liveCount = 0;
    SpatialHashGrid _grid;
    /// Enabled colliders too large for the grid (they would fill too many cells); every ray tests them.
    std::vector<std::uint32_t> _wide;
    /// Enabled colliders in the broad phase (grid or wide list).
    std::size_t _broadCount = 0;
};

}  // namespace platform
