#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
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
        _solids.emplace_back();
        _bounds.emplace_back();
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
    return Find(id) != nullptr;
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

bool PhysicsWorld::NormalizeRay(glm::vec3 origin, glm::vec3& direction, float maxDistance) {
    const float length2 = glm::dot(direction, direction);
    if (!(length2 > 0.0f) || !std::isfinite(length2) || !(maxDistance >= 0.0f) ||
        !std::isfinite(glm::dot(origin, origin))) {
        return false;
    }
    direction /= std::sqrt(length2);
    return true;
}

bool PhysicsWorld::RayHits(ColliderId id, glm::vec3 origin, glm::vec3 direction, float maxDistance,
                           LayerMask layerMask, StartInside inside) const {
    const Body* body = Find(id);
    if (body == nullptr || (_solids[id.Index].LayerBit & layerMask) == 0 ||
        !NormalizeRay(origin, direction, maxDistance)) {
        return false;
    }
    // The same exact test the walk ends in, so the answer is the one a cast would give for this body.
    return Narrow(id.Index, origin, direction, maxDistance, inside).has_value();
}

std::optional<RayHit> PhysicsWorld::RaycastBruteForce(glm::vec3 origin, glm::vec3 direction,
                                                      float maxDistance, LayerMask layerMask,
                                                      ColliderId ignore, StartInside inside) const {
    return Cast(origin, direction, maxDistance, layerMask, ignore, inside, true);
}

std::optional<RayHit> PhysicsWorld::Cast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                         LayerMask layerMask, ColliderId ignore, StartInside inside,
                                         bool bruteForce, bool anyHit) const {
    if (!NormalizeRay(origin, direction, maxDistance)) {
        return std::nullopt;
    }
    // A stale id must not hide the collider now in its slot, so a slot match also compares generations.
    const std::uint32_t ignoreSlot =
        ignore.IsValid() ? ignore.Index : std::numeric_limits<std::uint32_t>::max();
    std::uint32_t bestSlot = 0;
    std::optional<ShapeHit> best;
    float bestDistance = maxDistance;

    // A collider spanning several cells of the walk is met more than once; the few met by one ray are
    // remembered here, so each is tested once. Past that many, repeats are tested again, which costs
    // time but never changes the answer.
    constexpr int SeenCapacity = 32;
    std::uint32_t seen[SeenCapacity];
    int seenCount = 0;

    glm::vec3 inverse;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = direction[axis];
        inverse[axis] =
            1.0f / (std::abs(d) >= MinDirectionComponent ? d : std::copysign(MinDirectionComponent, d));
    }
    // Most candidates of a crowded cell pass nowhere near the ray: their box (a slab test, no branch
    // per axis) turns them away before the repeat check and the exact test.
    auto reachesBox = [&](const Bounds& bounds) {
        const glm::vec3 t0 = (bounds.Min - origin) * inverse;
        const glm::vec3 t1 = (bounds.Max - origin) * inverse;
        const glm::vec3 near = glm::min(t0, t1);
        const glm::vec3 far = glm::max(t0, t1);
        const float enter = std::max({near.x, near.y, near.z, 0.0f});
        const float leave = std::min({far.x, far.y, far.z, bestDistance});
        return enter <= leave;
    };
    auto exact = [&](std::uint32_t slot) {
        if (slot == ignoreSlot && _bodies[slot].Generation == ignore.Generation) {
            return;
        }
        const std::optional<ShapeHit> hit = Narrow(slot, origin, direction, bestDistance, inside);
        if (hit && (!best || hit->Distance < bestDistance)) {
            best = hit;
            bestDistance = hit->Distance;
            bestSlot = slot;
        }
    };
    auto test = [&](std::uint32_t slot) {
        if (anyHit && best) {
            return;
        }
        const Bounds& bounds = _bounds[slot];
        if ((bounds.LayerBit & layerMask) == 0 || !reachesBox(bounds)) {
            return;
        }
        exact(slot);
    };
    auto testOnce = [&](std::uint32_t slot) {
        if (anyHit && best) {
            return;
        }
        const Bounds& bounds = _bounds[slot];
        if ((bounds.LayerBit & layerMask) == 0 || !reachesBox(bounds)) {
            return;
        }
        for (int i = 0; i < seenCount; ++i) {
            if (seen[i] == slot) {
                return;
            }
        }
        if (seenCount < SeenCapacity) {
            seen[seenCount++] = slot;
        }
        exact(slot);
    };

    if (bruteForce) {
        // The reference skips the box test too, so the grid's answers are checked against the exact
        // test alone.
        for (std::uint32_t slot = 0; slot < _solids.size(); ++slot) {
            if (_bounds[slot].LayerBit & layerMask) {
                exact(slot);
            }
        }
    } else {
        for (const std::uint32_t slot : _wide) {
            test(slot);
        }
        const std::int64_t maxCells = std::max<std::int64_t>(MinCellsBeforeBruteForce, _broadCount);
        const bool walked = _grid.WalkRay(
            origin, direction, maxDistance, maxCells,
            [&](std::span<const std::uint32_t> items, std::span<const std::uint32_t> spilled, float tExit) {
                for (const std::uint32_t slot : items) {
                    testOnce(slot);
                }
                for (const std::uint32_t slot : spilled) {
                    testOnce(slot);
                }
                return best.has_value() && (anyHit || bestDistance <= tExit);
            });
        if (!walked) {
            for (std::uint32_t slot = 0; slot < _solids.size(); ++slot) {
                if (!_bodies[slot].Wide) {
                    test(slot);
                }
            }
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return RayHit{best->Distance, origin + direction * best->Distance, best->Normal,
                  ColliderId{bestSlot, _bodies[bestSlot].Generation}};
}

std::optional<ShapeHit> PhysicsWorld::Narrow(std::uint32_t slot, glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance, StartInside inside) const {
    const Solid& solid = _solids[slot];
    if (solid.Radius != BoxMark) {
        return RayVsCapsule(origin, direction, maxDistance, solid.A, solid.B, solid.Radius, inside);
    }
    const BoxAxes& axes = _boxAxes[slot];
    return RayVsBox(origin, direction, maxDistance, solid.A,
                    glm::mat3(axes.X, axes.Y, glm::cross(axes.X, axes.Y)), solid.B, inside);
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
    Solid& solid = _solids[slot];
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
    Bounds& bounds = _bounds[slot];
    bounds.LayerBit = solid.LayerBit;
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
    const Solid& solid = _solids[slot];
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
        _grid.Place(slot, range);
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
