#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

/// The broad phase of ray casts: a uniform grid of square cells on the ground plane (x, z), hashed into a
/// table of buckets, each bucket listing the items whose bounds overlap a cell that hashes there. The
/// grid is unbounded, so a park of any size and position costs only what it holds; a ray visits only the
/// cells around its xz shadow.
class SpatialHashGrid {
public:
    /// A rectangle of cells, inclusive on both ends.
    struct CellRange {
        std::int32_t MinX = 0;
        std::int32_t MinZ = 0;
        std::int32_t MaxX = -1;
        std::int32_t MaxZ = -1;

        bool IsEmpty() const { return MaxX < MinX || MaxZ < MinZ; }
        std::int64_t CellCount() const {
            return IsEmpty() ? 0 : std::int64_t{MaxX - MinX + 1} * std::int64_t{MaxZ - MinZ + 1};
        }
        friend bool operator==(const CellRange&, const CellRange&) = default;
    };

    /// `cellSize`: side of a cell. [Units: m] [Limit: > 0]
    explicit SpatialHashGrid(float cellSize);

    /// Rays whose bounding rectangle covers at most this many cells visit them all rather than step.
    static constexpr std::int64_t MaxBoxWalkCells = 4;

    float CellSize() const { return _cellSize; }

    /// The cells that the xz rectangle [minX, maxX] × [minZ, maxZ] overlaps.
    CellRange RangeOf(float minX, float minZ, float maxX, float maxZ) const {
        // Cell coordinates are clamped well inside int32, so a stray far-away collider stays harmless.
        constexpr float Limit = 1.0e9f;
        auto cell = [&](float v) { return FloorToCell(std::clamp(v * _inverseCellSize, -Limit, Limit)); };
        return CellRange{cell(minX), cell(minZ), cell(maxX), cell(maxZ)};
    }

    /// Puts `item` into the cells of `range`, or moves it there. Moving within the same cells costs
    /// nothing, which is the common case for a walker that moves a few centimetres a frame.
    void Place(std::uint32_t item, CellRange range);
    void Erase(std::uint32_t item);
    bool Contains(std::uint32_t item) const { return item < _ranges.size() && !_ranges[item].IsEmpty(); }
    void Clear();

    /// Calls `visit(items, spilled, tExit)` for each cell the ray crosses between 0 and `maxDistance`,
    /// nearest first, where `items` and `spilled` together are the bucket's items (items of other cells
    /// sharing the bucket, and items already seen in earlier cells, may appear) and `tExit` is where the
    /// ray leaves the cell. A short ray, whose bounding rectangle covers at most MaxBoxWalkCells
    /// cells, visits those cells in any order instead (cheaper than stepping, which is branchy) and
    /// `visit`'s answer is not used. Otherwise the walk stops
    /// when `visit` returns true: a hit nearer than `tExit` cannot be beaten by any later cell.
    /// `direction` must be unit length. Returns false, having visited nothing, when the walk would cross
    /// more than `maxCells` cells (a very long ray over a sparse or far-flung grid), where testing every
    /// item is the cheaper way.
    template <class Visit>
    bool WalkRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::int64_t maxCells,
                 Visit&& visit) const;

private:
    /// Rounds down a cell coordinate already clamped into int32 range; std::floor is a library call on
    /// the baseline x86-64 target, and rays need four of these.
    static std::int32_t FloorToCell(float value) {
        const auto truncated = static_cast<std::int32_t>(value);
        return truncated - (value < static_cast<float>(truncated) ? 1 : 0);
    }
    std::uint32_t BucketOf(std::int32_t x, std::int32_t z) const {
        std::uint64_t key =
            (std::uint64_t{static_cast<std::uint32_t>(x)} << 32) | static_cast<std::uint32_t>(z);
        key *= 0x9E3779B97F4A7C15ull;
        return static_cast<std::uint32_t>(key >> 32) & _bucketMask;
    }
    /// A bucket keeps its first few items in place, so a ray reads one cache line per cell; the rest
    /// (crowded cells, hash collisions) spill into a list of their own.
    struct alignas(32) Bucket {
        static constexpr std::uint32_t InlineCapacity = 7;
        /// A bucket's spill list, once it has one, holds at least this many.
        static constexpr std::size_t MinSpillCapacity = 32;
        /// Items held, in place and spilled.
        std::uint32_t Count = 0;
        std::uint32_t Items[InlineCapacity];
    };

    std::span<const std::uint32_t> Spilled(std::uint32_t bucket) const { return _spill[bucket]; }
    void Insert(std::uint32_t item, CellRange range);
    void Remove(std::uint32_t item, CellRange range);
    void Rehash(std::size_t bucketCount);
    void GrowBounds(CellRange range);

    float _cellSize;
    float _inverseCellSize;
    std::vector<Bucket> _buckets;
    /// Items past a bucket's inline capacity, indexed like the buckets: a crowded cell's overflow is
    /// one array read away rather than a hash lookup. Emptied lists keep their storage, so a crowd that
    /// keeps filling and leaving a cell does not allocate each time.
    std::vector<std::vector<std::uint32_t>> _spill;
    std::uint32_t _bucketMask = 0;
    /// Cells currently held, over all items; the table doubles when this passes the bucket count.
    std::size_t _entryCount = 0;
    /// The cells of each item, empty when the item is not in the grid.
    std::vector<CellRange> _ranges;
    /// Holds every occupied cell (may be larger): rays are clipped to it, so even an unbounded ray
    /// walks a bounded number of cells.
    CellRange _bounds;
};

template <class Visit>
bool SpatialHashGrid::WalkRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::int64_t maxCells,
                              Visit&& visit) const {
    if (_entryCount == 0 || !(maxDistance >= 0.0f)) {
        return true;
    }
    if (maxDistance < std::numeric_limits<float>::infinity()) {
        const glm::vec3 end = origin + direction * maxDistance;
        CellRange box = RangeOf(std::min(origin.x, end.x), std::min(origin.z, end.z),
                                std::max(origin.x, end.x), std::max(origin.z, end.z));
        box.MinX = std::max(box.MinX, _bounds.MinX);
        box.MinZ = std::max(box.MinZ, _bounds.MinZ);
        box.MaxX = std::min(box.MaxX, _bounds.MaxX);
        box.MaxZ = std::min(box.MaxZ, _bounds.MaxZ);
        if (box.IsEmpty()) {
            return true;
        }
        if (box.CellCount() <= MaxBoxWalkCells) {
            for (std::int32_t z = box.MinZ; z <= box.MaxZ; ++z) {
                for (std::int32_t x = box.MinX; x <= box.MaxX; ++x) {
                    const std::uint32_t index = BucketOf(x, z);
                    const Bucket& bucket = _buckets[index];
                    const std::span<const std::uint32_t> items(
                        bucket.Items, std::min(bucket.Count, Bucket::InlineCapacity));
                    const std::span<const std::uint32_t> spilled = bucket.Count > Bucket::InlineCapacity
                                                                       ? Spilled(index)
                                                                       : std::span<const std::uint32_t>();
                    visit(items, spilled, maxDistance);
                }
            }
            return true;
        }
    }
    // Clip the ray to the occupied rectangle.
    float t0 = 0.0f;
    float t1 = maxDistance;
    const float lo[2] = {_bounds.MinX * _cellSize, _bounds.MinZ * _cellSize};
    const float hi[2] = {(_bounds.MaxX + 1) * _cellSize, (_bounds.MaxZ + 1) * _cellSize};
    const float o[2] = {origin.x, origin.z};
    const float d[2] = {direction.x, direction.z};
    float inverse[2] = {0.0f, 0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0.0f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) {
                return true;
            }
            continue;
        }
        inverse[axis] = 1.0f / d[axis];
        float ta = (lo[axis] - o[axis]) * inverse[axis];
        float tb = (hi[axis] - o[axis]) * inverse[axis];
        if (ta > tb) {
            std::swap(ta, tb);
        }
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t0 > t1) {
        return true;
    }

    auto cellOf = [&](float value, std::int32_t minCell, std::int32_t maxCell) {
        return FloorToCell(
            std::clamp(value * _inverseCellSize, static_cast<float>(minCell), static_cast<float>(maxCell)));
    };
    std::int32_t cell[2] = {cellOf(o[0] + d[0] * t0, _bounds.MinX, _bounds.MaxX),
                            cellOf(o[1] + d[1] * t0, _bounds.MinZ, _bounds.MaxZ)};
    const std::int32_t last[2] = {cellOf(o[0] + d[0] * t1, _bounds.MinX, _bounds.MaxX),
                                  cellOf(o[1] + d[1] * t1, _bounds.MinZ, _bounds.MaxZ)};
    const std::int32_t step[2] = {d[0] > 0.0f ? 1 : -1, d[1] > 0.0f ? 1 : -1};
    // Steps left per axis: counting them (rather than trusting the floating-point crossings alone)
    // guarantees the walk ends in the last cell. Items are registered with a small margin, so a walk
    // that turns a corner a hair early or late still sees every item it passes.
    std::int32_t left[2] = {(last[0] - cell[0]) * step[0], (last[1] - cell[1]) * step[1]};
    if (std::int64_t{left[0]} + std::int64_t{left[1]} + 1 > maxCells) {
        return false;
    }
    // Ray distance at which the walk leaves the current cell across each axis.
    auto crossing = [&](int axis) {
        if (left[axis] <= 0) {
            return std::numeric_limits<float>::infinity();
        }
        const std::int32_t boundary = cell[axis] + (step[axis] > 0 ? 1 : 0);
        return (boundary * _cellSize - o[axis]) * inverse[axis];
    };
    float cross[2] = {crossing(0), crossing(1)};
    for (;;) {
        const float tExit = std::min({cross[0], cross[1], t1});
        const std::uint32_t index = BucketOf(cell[0], cell[1]);
        const Bucket& bucket = _buckets[index];
        const std::span<const std::uint32_t> items(bucket.Items,
                                                   std::min(bucket.Count, Bucket::InlineCapacity));
        const std::span<const std::uint32_t> spilled =
            bucket.Count > Bucket::InlineCapacity ? Spilled(index) : std::span<const std::uint32_t>();
        if (visit(items, spilled, tExit)) {
            return true;
        }
        const int axis = cross[0] <= cross[1] ? 0 : 1;
        if (left[axis] <= 0) {
            return true;  // both counts are spent: this was the last cell
        }
        cell[axis] += step[axis];
        --left[axis];
        cross[axis] = crossing(axis);
    }
}

}  // namespace platform
