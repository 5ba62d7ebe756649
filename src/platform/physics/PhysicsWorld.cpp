#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/physics/RayIntersect.h"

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
        _testedBy.push_back(0);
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
    UpdateSolid(body);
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
    UpdateSolid(*body);
    UpdateBroadPhase(id.Index);
}

void PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape) {
    Body* body = Find(id);
    if (body == nullptr) {
        return;
    }
    body->Shape = Sanitized(shape);
    UpdateSolid(*body);
    UpdateBroadPhase(id.Index);
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    if (Body* body = Find(id)) {
        body->LayerBit = LayerBit(ClampLayer(layer));
    }
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    Body* body = Find(id);
    if (body == nullptr || body->Enabled == enabled) {
        return;
    }
    body->Enabled = enabled;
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
                                            LayerMask layerMask, ColliderId ignore) const {
    const float length2 = glm::dot(direction, direction);
    if (!(length2 > 0.0f) || !std::isfinite(length2) || !(maxDistance >= 0.0f) ||
        !std::isfinite(glm::dot(origin, origin))) {
        return std::nullopt;
    }
    direction /= std::sqrt(length2);
    const std::uint32_t query = BeginQuery();
    std::optional<RayHit> best;
    float bestDistance = maxDistance;

    for (const std::uint32_t slot : _wide) {
        TestBody(slot, origin, direction, layerMask, ignore, best, bestDistance);
    }
    const std::int64_t maxCells = std::max<std::int64_t>(MinCellsBeforeBruteForce, _broadCount);
    const bool walked = _grid.WalkRay(
        origin, direction, maxDistance, maxCells, [&](std::span<const std::uint32_t> items, float tExit) {
            for (const std::uint32_t slot : items) {
                if (_testedBy[slot] != query) {
                    _testedBy[slot] = query;
                    TestBody(slot, origin, direction, layerMask, ignore, best, bestDistance);
                }
            }
            return best.has_value() && bestDistance <= tExit;
        });
    if (!walked) {
        for (std::uint32_t slot = 0; slot < _bodies.size(); ++slot) {
            if (_bodies[slot].Enabled && !_bodies[slot].Wide) {
                TestBody(slot, origin, direction, layerMask, ignore, best, bestDistance);
            }
        }
    }
    if (best) {
        best->Point = origin + direction * best->Distance;
    }
    return best;
}

std::optional<RayHit> PhysicsWorld::RaycastBruteForce(glm::vec3 origin, glm::vec3 direction,
                                                      float maxDistance, LayerMask layerMask,
                                                      ColliderId ignore) const {
    const float length2 = glm::dot(direction, direction);
    if (!(length2 > 0.0f) || !std::isfinite(length2) || !(maxDistance >= 0.0f) ||
        !std::isfinite(glm::dot(origin, origin))) {
        return std::nullopt;
    }
    direction /= std::sqrt(length2);
    std::optional<RayHit> best;
    float bestDistance = maxDistance;
    for (std::uint32_t slot = 0; slot < _bodies.size(); ++slot) {
        if (_bodies[slot].Enabled) {
            TestBody(slot, origin, direction, layerMask, ignore, best, bestDistance);
        }
    }
    if (best) {
        best->Point = origin + direction * best->Distance;
    }
    return best;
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

void PhysicsWorld::UpdateSolid(Body& body) {
    body.Axes = glm::mat3_cast(glm::normalize(body.Rotation));
    body.SegmentA = body.Position;
    body.SegmentB = body.Position;
    if (body.Shape.Kind == ColliderKind::Capsule) {
        const float half = std::max(0.0f, body.Shape.Height * 0.5f - body.Shape.Radius);
        body.SegmentA = body.Position - body.Axes[1] * half;
        body.SegmentB = body.Position + body.Axes[1] * half;
    }
}

void PhysicsWorld::UpdateBroadPhase(std::uint32_t slot) {
    Body& body = _bodies[slot];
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

    glm::vec3 extent{0.0f};
    switch (body.Shape.Kind) {
        case ColliderKind::Sphere:
        case ColliderKind::Capsule:
            extent = glm::abs(body.SegmentB - body.SegmentA) * 0.5f + glm::vec3(body.Shape.Radius);
            break;
        case ColliderKind::Box: {
            const glm::vec3 h = body.Shape.HalfExtents;
            for (int axis = 0; axis < 3; ++axis) {
                extent[axis] = std::abs(body.Axes[0][axis]) * h.x + std::abs(body.Axes[1][axis]) * h.y +
                               std::abs(body.Axes[2][axis]) * h.z;
            }
            break;
        }
    }
    extent += glm::vec3(CellMargin);
    const glm::vec3 centre = (body.SegmentA + body.SegmentB) * 0.5f;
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

void PhysicsWorld::TestBody(std::uint32_t slot, glm::vec3 origin, glm::vec3 direction, LayerMask layerMask,
                            ColliderId ignore, std::optional<RayHit>& best, float& bestDistance) const {
    const Body& body = _bodies[slot];
    if ((body.LayerBit & layerMask) == 0 || (ignore.Index == slot && ignore.Generation == body.Generation)) {
        return;
    }
    std::optional<ShapeHit> hit;
    switch (body.Shape.Kind) {
        case ColliderKind::Sphere:
            hit = RayVsSphere(origin, direction, bestDistance, body.Position, body.Shape.Radius);
            break;
        case ColliderKind::Capsule:
            hit = RayVsCapsule(origin, direction, bestDistance, body.SegmentA, body.SegmentB,
                               body.Shape.Radius);
            break;
        case ColliderKind::Box:
            hit = RayVsBox(origin, direction, bestDistance, body.Position, body.Axes, body.Shape.HalfExtents);
            break;
    }
    if (hit && (!best || hit->Distance < bestDistance)) {
        best = RayHit{hit->Distance, {}, hit->Normal, ColliderId{slot, body.Generation}};
        bestDistance = hit->Distance;
    }
}

std::uint32_t PhysicsWorld::BeginQuery() const {
    if (++_query == 0) {
        std::fill(_testedBy.begin(), _testedBy.end(), 0);
        _query = 1;
    }
    return _query;
}

}  // namespace platform
