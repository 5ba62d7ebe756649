#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/geometric.hpp>

namespace platform {

namespace {

/// Colliders whose bounds cover more cells than this stay out of the grid: a big platform would
/// otherwise sit in hundreds of buckets and be moved through all of them.
constexpr std::int64_t MaxGridCellsPerCollider = 64;

/// Bounds are widened by this before they are cut into cells, so a ray whose walk crosses a cell
/// corner a rounding error early still finds a collider just beyond the corner. [Units: m]
constexpr float CellMargin = 0.01f;

/// A walk over more cells than this (or than colliders in the broad phase, if more) tests every
/// collider instead.
constexpr std::int64_t MinCellsBeforeBruteForce = 256;

int ClampLayer(int layer) {
    return std::clamp(layer, 0, LayerCount - 1);
}

/// Negative or undefined sizes become 0, so a bad shape is a point rather than a broken test.
ColliderShape Sanitized(ColliderShape shape) {
    auto size = [](float v) { return v > 0.0f && std::isfinite(v) ? v : 0.0f; };
    shape.Radius = size(shape.Radius);
    shape.Height = size(shape.Height);
    shape.HalfExtents = {size(shape.HalfExtents.x), size(shape.HalfExtents.y), size(shape.HalfExtents.z)};
    return shape;
}

/// Widening of the boxes rays are first tested against, relative to the coordinates' size, so a
/// rounding error in the box test (or a grazing hit the exact test reports a hair outside the exact
/// box) never turns away a collider the exact test would hit. [Units: m per m, plus 1 mm]
constexpr float BoundsRelativeMargin = 1e-4f;
constexpr float BoundsMargin = 1e-3f;

/// A direction component smaller than this counts as this small, so its inverse stays finite and the
/// box test never multiplies 0 by infinity.
constexpr float MinDirectionComponent = 1e-20f;

}  // namespace

PhysicsWorld::PhysicsWorld(float cellSize) : _grid(cellSize) {}

ColliderId PhysicsWorld::Add(const ColliderShape& shape, glm::vec3 position, glm::quat rotation, int layer,
                             bool enabled) {
    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_bodies.size());
        _bodies.emplace_back();
        _rays.emplace_back();
        _boxAxes.emplace_back();
    }
    Body& body = _bodies[slot];
    body.Generation = body.Generation + 1 == 0 ? 1 : body.Generation + 1;
    body.Live = true;
    body.Enabled = enabled;
    body.Wide = false;
    body.Position = position;
    body.Rotation = rotation;
    body.Shape = Sanitized(shape);
    body.LayerBit = LayerBit(ClampLayer(layer));
    UpdateSolid(slot);
    ++_liveCount;
    UpdateBroadPhase(slot);
    return ColliderId{slot, body.Generation};
}

void PhysicsWorld::Remove(ColliderId id) {
    Body* body = Find(id);
    if (body == nullptr) {
        return;
    }
    body->Live = false;
    body->Enabled = false;
    UpdateSolid(id.Index);
    UpdateBroadPhase(id.Index);
    --_liveCount;
    _freeSlots.push_back(id.Index);
}

bool PhysicsWorld::Contains(ColliderId id) const {
    return IsCurrent(id);
}

void PhysicsWorld::SetPose(ColliderId id, glm::vec3 position, glm::quat rotation) {
    Body* body = Find(id);
    if (body == nullptr) {
        return;
    }
    body->Position = position;
    body->Rotation = rotation;
    UpdateSolid(id.Index);
    UpdateBroadPhase(id.Index);
}

void PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape) {
    Body* body = Find(id);
    if (body == nullptr) {
        return;
    }
    body->Shape = Sanitized(shape);
    UpdateSolid(id.Index);
    UpdateBroadPhase(id.Index);
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    if (Body* body = Find(id)) {
        body->LayerBit = LayerBit(ClampLayer(layer));
        UpdateSolid(id.Index);
    }
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Body* body = Find(id);
    if (body == nullptr || body->Enabled == enabled) {
        return;
    }
    body->Enabled = enabled;
    UpdateSolid(id.Index);
    UpdateBroadPhase(id.Index);
}

glm::vec3 PhysicsWorld::Position(ColliderId id) const {
    const Body* body = Find(id);
    return body != nullptr ? body->Position : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::Rotation(ColliderId id) const {
    const Body* body = Find(id);
    return body != nullptr ? body->Rotation : glm::quat(1, 0, 0, 0);
}

ColliderShape PhysicsWorld::Shape(ColliderId id) const {
    const Body* body = Find(id);
    return body != nullptr ? body->Shape : ColliderShape{};
}

int PhysicsWorld::Layer(ColliderId id) const {
    const Body* body = Find(id);
    return body != nullptr ? std::countr_zero(body->LayerBit) : 0;
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const Body* body = Find(id);
    return body != nullptr && body->Enabled;
}

std::optional<RayHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            LayerMask layerMask, ColliderId ignore,
                                            StartInside inside) const {
    return Cast(origin, direction, maxDistance, layerMask, ignore, inside, false);
}

bool PhysicsWorld::RaycastAny(glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask layerMask,
                              ColliderId ignore, StartInside inside) const {
    return Cast(origin, direction, maxDistance, layerMask, ignore, inside, false, true).has_value();
}

std::optional<RayHit> PhysicsWorld::RaycastAnyHit(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                  LayerMask layerMask, ColliderId ignore,
                                                  StartInside inside) const {
    return Cast(origin, direction, maxDistance, layerMask, ignore, inside, false, true);
}

[[gnu::always_inline]] inline bool PhysicsWorld::NormalizeRay(glm::vec3 origin, glm::vec3& direction,
                                                              float maxDistance) {
    const float length2 = glm::dot(direction, direction);
    if (!(length2 > 0.0f) || !std::isfinite(length2) || !(maxDistance >= 0.0f) ||
        !std::isfinite(glm::dot(origin, origin))) {
        return false;
    }
    direction /= std::sqrt(length2);
    return true;
}

[[gnu::always_inline]] inline std::optional<ShapeHit> PhysicsWorld::Narrow(
    std::uint32_t slot, glm::vec3 origin, glm::vec3 direction, float maxDistance, StartInside inside) const {
    const Solid& solid = _rays[slot].Exact;
    if (solid.Radius != BoxMark) {
        return RayVsCapsule(origin, direction, maxDistance, solid.A, solid.B, solid.Radius, inside);
    }
    const BoxAxes& axes = _boxAxes[slot];
    return RayVsBox(origin, direction, maxDistance, solid.A,
                    glm::mat3(axes.X, axes.Y, glm::cross(axes.X, axes.Y)), solid.B, inside);
}

bool PhysicsWorld::RayHits(ColliderId id, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                           LayerMask layerMask, StartInside inside) const {
    // The generation kept with the bounds is 0 for a removed collider and its layer bit 0 while it is
    // disabled, so one line read tells both.
    if (!IsCurrent(id) || (_rays[id.Index].Box.LayerBit & layerMask) == 0 ||
        !NormalizeRay(origin, direction, maxDistance)) {
        return false;
    }
    // The same exact test the walk ends in, so the answer is the one a cast would give for this body
    // (less the normal, which a yes or no does not need).
    const Solid& solid = _rays[id.Index].Exact;
    if (solid.Radius != BoxMark) {
        return RayMeetsCapsule(origin, direction, maxDistance, solid.A, solid.B, solid.Radius, inside);
    }
    return Narrow(id.Index, origin, direction, maxDistance, inside).has_value();
}

std::optional<RayHit> PhysicsWorld::RaycastBruteForce(glm::vec3 origin, glm::vec3 direction,
                                                      float maxDistance, LayerMask layerMask,
                                                      ColliderId ignore, StartInside inside) const {
    return Cast(origin, direction, maxDistance, layerMask, ignore, inside, true);
}

namespace {

/// Four lanes of single floats: GCC and Clang vector arithmetic, SSE on x86-64.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Float4 Splat4(float v) {
    return Float4{v, v, v, v};
}

/// Lanes whose footprint the ray's xz shadow crosses between 0 and `leaveLimit`, as bits. The same
/// slab arithmetic as the full box test on the same numbers, leaving out y: a collider whose box the
/// ray reaches always passes, so this only ever turns away colliders the box test would.
[[gnu::always_inline]] inline unsigned CrossedLanes(const SpatialHashGrid::Block& block, Float4 originX,
                                                    Float4 originZ, Float4 inverseX, Float4 inverseZ,
                                                    float leaveLimit) {
    const Float4 x0 = (Load4(block.MinX) - originX) * inverseX;
    const Float4 x1 = (Load4(block.MaxX) - originX) * inverseX;
    const Float4 z0 = (Load4(block.MinZ) - originZ) * inverseZ;
    const Float4 z1 = (Load4(block.MaxZ) - originZ) * inverseZ;
    const Float4 nearX = x1 < x0 ? x1 : x0;
    const Float4 farX = x0 < x1 ? x1 : x0;
    const Float4 nearZ = z1 < z0 ? z1 : z0;
    const Float4 farZ = z0 < z1 ? z1 : z0;
    const Float4 zero = Splat4(0.0f);
    const Float4 enter0 = nearX < nearZ ? nearZ : nearX;
    const Float4 enter = enter0 < zero ? zero : enter0;
    const Float4 leave0 = farZ < farX ? farZ : farX;
    const Float4 limit = Splat4(leaveLimit);
    const Float4 leave = limit < leave0 ? limit : leave0;
    const Int4 crossed = enter <= leave;
    return (crossed[0] & 1u) | (crossed[1] & 2u) | (crossed[2] & 4u) | (crossed[3] & 8u);
}

}  // namespace

/// One cast's state: the ray, the best hit so far and the colliders already tested. Lives on the
/// caster's stack, so casts on several threads share nothing.
struct PhysicsWorld::Query {
    /// `direction` of unit length.
    Query(const PhysicsWorld& world, glm::vec3 origin, glm::vec3 direction, float maxDistance, LayerMask mask,
          ColliderId ignore, StartInside inside, bool anyHit)
        : World(world),
          Origin(origin),
          Direction(direction),
          Mask(mask),
          Inside(inside),
          AnyHit(anyHit),
          IgnoreSlot(ignore.IsValid() ? ignore.Index : std::numeric_limits<std::uint32_t>::max()),
          IgnoreGeneration(ignore.Generation),
          BestDistance(maxDistance) {
        for (int axis = 0; axis < 3; ++axis) {
            const float d = direction[axis];
            Inverse[axis] =
                1.0f / (std::abs(d) >= MinDirectionComponent ? d : std::copysign(MinDirectionComponent, d));
        }
    }

    const PhysicsWorld& World;
    glm::vec3 Origin;
    glm::vec3 Direction;
    glm::vec3 Inverse{0.0f};
    LayerMask Mask;
    StartInside Inside;
    bool AnyHit;
    /// A stale id must not hide the collider now in its slot, so a slot match also compares generations.
    std::uint32_t IgnoreSlot;
    std::uint32_t IgnoreGeneration;
    std::uint32_t BestSlot = 0;
    std::optional<ShapeHit> Best;
    float BestDistance;

    // A collider spanning several cells of the walk is met more than once; the few met by one ray are
    // remembered here, so each is tested once. Past that many, repeats are tested again, which costs
    // time but never changes the answer.
    static constexpr int SeenCapacity = 32;
    std::uint32_t Seen[SeenCapacity];
    int SeenCount = 0;

    /// Whether nothing later can change the answer.
    bool Done() const { return AnyHit && Best; }

    // Most candidates of a crowded cell pass nowhere near the ray: their box (a slab test, no branch
    // per axis) turns them away before the repeat check and the exact test.
    [[gnu::always_inline]] bool ReachesBox(const Bounds& bounds) const {
        const glm::vec3 t0 = (bounds.Min - Origin) * Inverse;
        const glm::vec3 t1 = (bounds.Max - Origin) * Inverse;
        const glm::vec3 near = glm::min(t0, t1);
        const glm::vec3 far = glm::max(t0, t1);
        const float enter = std::max({near.x, near.y, near.z, 0.0f});
        const float leave = std::min({far.x, far.y, far.z, BestDistance});
        return enter <= leave;
    }
    [[gnu::always_inline]] void Exact(std::uint32_t slot) {
        if (slot == IgnoreSlot && World._rays[slot].Box.Generation == IgnoreGeneration) {
            return;
        }
        const std::optional<ShapeHit> hit = World.Narrow(slot, Origin, Direction, BestDistance, Inside);
        if (hit && (!Best || hit->Distance < BestDistance)) {
            Best = hit;
            BestDistance = hit->Distance;
            BestSlot = slot;
        }
    }
    [[gnu::always_inline]] void Test(std::uint32_t slot) {
        const Bounds& bounds = World._rays[slot].Box;
        if ((bounds.LayerBit & Mask) == 0 || !ReachesBox(bounds)) {
            return;
        }
        Exact(slot);
    }
    [[gnu::always_inline]] void TestOnce(std::uint32_t slot) {
        const Bounds& bounds = World._rays[slot].Box;
        if ((bounds.LayerBit & Mask) == 0 || !ReachesBox(bounds)) {
            return;
        }
        for (int i = 0; i < SeenCount; ++i) {
            if (Seen[i] == slot) {
                return;
            }
        }
        if (SeenCount < SeenCapacity) {
            Seen[SeenCount++] = slot;
        }
        Exact(slot);
    }
    /// Tests a cell's candidates in the bucket's order; true once nothing later can change the answer.
    /// The footprints come first, a few blocks at a time: the colliders they let through are fetched
    /// together (their lines requested before the first is needed), then tested one by one in order.
    [[gnu::always_inline]] bool Visit(const SpatialHashGrid::Entries& entries, float tExit) {
        const Float4 originX = Splat4(Origin.x);
        const Float4 originZ = Splat4(Origin.z);
        const Float4 inverseX = Splat4(Inverse.x);
        const Float4 inverseZ = Splat4(Inverse.z);
        const std::uint32_t blocks = entries.BlockCount();
        constexpr int MaxPending = 16;
        std::uint32_t pending[MaxPending];
        const RayData* const rays = World._rays.data();
        for (std::uint32_t k = 0; k < blocks;) {
            int count = 0;
            // The distance limit of this pass may be behind the best hit found in it; a wider limit only
            // lets more through to the box test.
            for (; k < blocks && count <= MaxPending - static_cast<int>(SpatialHashGrid::Lanes); ++k) {
                const SpatialHashGrid::Block& block = entries.BlockAt(k);
                unsigned lanes = CrossedLanes(block, originX, originZ, inverseX, inverseZ, BestDistance) &
                                 ((1u << entries.LanesIn(k)) - 1u);
                while (lanes != 0) {
                    const std::uint32_t slot = block.Item[std::countr_zero(lanes)];
                    lanes &= lanes - 1;
                    __builtin_prefetch(&rays[slot]);
                    pending[count++] = slot;
                }
            }
            for (int i = 0; i < count; ++i) {
                TestOnce(pending[i]);
                if (Done()) {
                    return true;
                }
            }
        }
        return Best.has_value() && BestDistance <= tExit;
    }
};

std::optional<RayHit> PhysicsWorld::Cast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                         LayerMask layerMask, ColliderId ignore, StartInside inside,
                                         bool bruteForce, bool anyHit) const {
    if (!NormalizeRay(origin, direction, maxDistance)) {
        return std::nullopt;
    }
    Query query(*this, origin, direction, maxDistance, layerMask, ignore, inside, anyHit);
    if (bruteForce) {
        // The reference skips the box test too, so the grid's answers are checked against the exact
        // test alone.
        for (std::uint32_t slot = 0; slot < _rays.size(); ++slot) {
            if (_rays[slot].Box.LayerBit & layerMask) {
                query.Exact(slot);
            }
        }
    } else {
        for (const std::uint32_t slot : _wide) {
            query.Test(slot);
            if (query.Done()) {
                break;
            }
        }
        if (!query.Done()) {
            const std::int64_t maxCells = std::max<std::int64_t>(MinCellsBeforeBruteForce, _broadCount);
            const bool walked = _grid.WalkRay(origin, direction, maxDistance, maxCells,
                                              [&query](const SpatialHashGrid::Entries& entries, float tExit) {
                                                  return query.Visit(entries, tExit);
                                              });
            if (!walked) {
                for (std::uint32_t slot = 0; slot < _rays.size() && !query.Done(); ++slot) {
                    if (!_bodies[slot].Wide) {
                        query.Test(slot);
                    }
                }
            }
        }
    }
    if (!query.Best) {
        return std::nullopt;
    }
    const std::uint32_t slot = query.BestSlot;
    return RayHit{query.Best->Distance, origin + direction * query.Best->Distance, query.Best->Normal,
                  ColliderId{slot, _rays[slot].Box.Generation}};
}

const PhysicsWorld::Body* PhysicsWorld::Find(ColliderId id) const {
    if (id.Index >= _bodies.size()) {
        return nullptr;
    }
    const Body& body = _bodies[id.Index];
    return body.Live && body.Generation == id.Generation ? &body : nullptr;
}

PhysicsWorld::Body* PhysicsWorld::Find(ColliderId id) {
    return const_cast<Body*>(static_cast<const PhysicsWorld*>(this)->Find(id));
}

void PhysicsWorld::UpdateSolid(std::uint32_t slot) {
    const Body& body = _bodies[slot];
    Solid& solid = _rays[slot].Exact;
    solid.LayerBit = body.Live && body.Enabled ? body.LayerBit : 0;
    const glm::quat rotation = glm::normalize(body.Rotation);
    switch (body.Shape.Kind) {
        case ColliderKind::Sphere:
            solid.A = solid.B = body.Position;
            solid.Radius = body.Shape.Radius;
            break;
        case ColliderKind::Capsule: {
            const float half = std::max(0.0f, body.Shape.Height * 0.5f - body.Shape.Radius);
            const glm::vec3 axis = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
            solid.A = body.Position - axis * half;
            solid.B = body.Position + axis * half;
            solid.Radius = body.Shape.Radius;
            break;
        }
        case ColliderKind::Box:
            solid.A = body.Position;
            solid.B = body.Shape.HalfExtents;
            solid.Radius = BoxMark;
            _boxAxes[slot] = {rotation * glm::vec3(1.0f, 0.0f, 0.0f), rotation * glm::vec3(0.0f, 1.0f, 0.0f)};
            break;
    }
    Bounds& bounds = _rays[slot].Box;
    bounds.LayerBit = solid.LayerBit;
    bounds.Generation = body.Live ? body.Generation : 0;
    glm::vec3 lo;
    glm::vec3 hi;
    if (solid.Radius != BoxMark) {
        lo = glm::min(solid.A, solid.B) - glm::vec3(solid.Radius);
        hi = glm::max(solid.A, solid.B) + glm::vec3(solid.Radius);
    } else {
        const BoxAxes& axes = _boxAxes[slot];
        const glm::vec3 h = solid.B;
        const glm::vec3 extent =
            glm::abs(axes.X) * h.x + glm::abs(axes.Y) * h.y + glm::abs(glm::cross(axes.X, axes.Y)) * h.z;
        lo = solid.A - extent;
        hi = solid.A + extent;
    }
    const glm::vec3 size = glm::max(glm::abs(lo), glm::abs(hi));
    const glm::vec3 margin = size * BoundsRelativeMargin + glm::vec3(BoundsMargin);
    bounds.Min = lo - margin;
    bounds.Max = hi + margin;
}

void PhysicsWorld::UpdateBroadPhase(std::uint32_t slot) {
    Body& body = _bodies[slot];
    const Solid& solid = _rays[slot].Exact;
    const bool wasIn = body.Wide || _grid.Contains(slot);
    if (!body.Live || !body.Enabled) {
        if (body.Wide) {
            LeaveWideList(slot);
        } else {
            _grid.Erase(slot);
        }
        if (wasIn) {
            --_broadCount;
        }
        return;
    }

    glm::vec3 centre = solid.A;
    glm::vec3 extent{0.0f};
    if (solid.Radius != BoxMark) {
        centre = (solid.A + solid.B) * 0.5f;
        extent = glm::abs(solid.B - solid.A) * 0.5f + glm::vec3(solid.Radius);
    } else {
        const BoxAxes& axes = _boxAxes[slot];
        const glm::vec3 h = solid.B;
        extent = glm::abs(axes.X) * h.x + glm::abs(axes.Y) * h.y + glm::abs(glm::cross(axes.X, axes.Y)) * h.z;
    }
    extent += glm::vec3(CellMargin);
    const SpatialHashGrid::CellRange range =
        _grid.RangeOf(centre.x - extent.x, centre.z - extent.z, centre.x + extent.x, centre.z + extent.z);

    if (range.CellCount() > MaxGridCellsPerCollider) {
        if (!body.Wide) {
            _grid.Erase(slot);
            _wide.push_back(slot);
            body.Wide = true;
        }
    } else {
        if (body.Wide) {
            LeaveWideList(slot);
        }
        const Bounds& bounds = _rays[slot].Box;
        _grid.Place(slot, range, {bounds.Min.x, bounds.Min.z, bounds.Max.x, bounds.Max.z});
    }
    if (!wasIn) {
        ++_broadCount;
    }
}

void PhysicsWorld::LeaveWideList(std::uint32_t slot) {
    auto found = std::find(_wide.begin(), _wide.end(), slot);
    if (found != _wide.end()) {
        *found = _wide.back();
        _wide.pop_back();
    }
    _bodies[slot].Wide = false;
}

}  // namespace platform
