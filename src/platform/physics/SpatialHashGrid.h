#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

/// The broad phase of ray casts: a uniform grid of square cells on the ground plane (x, z), hashed into a
/// table of buckets, each bucket listing the items whose bounds overlap a cell that hashes there. The
/// grid is unbounded, so a park of any size and position costs only what it holds; a ray visits only the
/// cells around its xz shadow.
///
/// Next to each item a bucket keeps a copy of the item's footprint (its rectangle on the ground plane),
/// four items to a block, field by field: the first test of a crowded cell's candidates reads the
/// bucket's own memory front to back and tests four at a time, rather than fetching each candidate's
/// bounds from wherever its slot lies. A copy may be wider than the footprint it was given, by a small
/// slack, never narrower: a test against it can let through an item the footprint itself would turn
/// away, never turn away one it would let through.
///
/// Reads (WalkRay and the accessors) change nothing and may run on several threads at once while no
/// item is placed or erased.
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

    /// An item's footprint on the ground plane, as its owner's ray tests compute it. [Units: m, world]
    struct Rect {
        float MinX = 0.0f;
        float MinZ = 0.0f;
        float MaxX = 0.0f;
        float MaxZ = 0.0f;
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    /// Items per block.
    static constexpr std::uint32_t Lanes = 4;
    /// Blocks a bucket keeps in place: a cell of up to eight items reads the bucket alone, and one that
    /// never holds more never reaches the heap.
    static constexpr std::uint32_t InlineBlocks = 2;
    /// Four consecutive entries of a bucket: their footprints field by field, then their items.
    struct alignas(16) Block {
        float MinX[Lanes] = {};
        float MinZ[Lanes] = {};
        float MaxX[Lanes] = {};
        float MaxZ[Lanes] = {};
        std::uint32_t Item[Lanes] = {};
    };

    /// The entries of one bucket, in the bucket's order: entry i is lane i % Lanes of block i / Lanes.
    class Entries {
    public:
        Entries(const Block* first, const Block* more, std::uint32_t count)
            : _first(first), _more(more), _count(count) {}
        std::uint32_t Count() const { return _count; }
        std::uint32_t BlockCount() const { return (_count + Lanes - 1) / Lanes; }
        const Block& BlockAt(std::uint32_t k) const {
            return k < InlineBlocks ? _first[k] : _more[k - InlineBlocks];
        }
        /// Entries held in block `k`. [Limit: k < BlockCount()]
        std::uint32_t LanesIn(std::uint32_t k) const { return std::min(Lanes, _count - k * Lanes); }
        std::uint32_t ItemAt(std::uint32_t i) const { return BlockAt(i / Lanes).Item[i % Lanes]; }

    private:
        const Block* _first;
        const Block* _more;
        std::uint32_t _count;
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

    /// Puts `item` into the cells of `range` with the footprint `rect`, or moves it there. Moving within
    /// the same cells (the common case for a walker that moves a few centimetres a frame) costs nothing
    /// while the footprint stays inside its widened copies, and otherwise rewrites the copies.
    void Place(std::uint32_t item, CellRange range, Rect rect);
    void Erase(std::uint32_t item);
    bool Contains(std::uint32_t item) const { return item < _ranges.size() && !_ranges[item].IsEmpty(); }
    void Clear();

    /// Calls `visit(entries, tExit)` for each cell the ray crosses between 0 and `maxDistance`, nearest
    /// first, where `entries` are the cell's bucket (items of other cells sharing the bucket, and items
    /// already seen in earlier cells, may appear) and no item first met in a later cell lies nearer than
    /// `tExit` along the ray. The walk stops when `visit` returns true. A short ray, whose bounding
    /// rectangle covers at most MaxBoxWalkCells cells, visits those cells in any order instead (cheaper
    /// than stepping, which is branchy) with `tExit` 0. `direction` must be unit length. Returns false,
    /// having visited nothing, when the walk would cross more than `maxCells` cells (a very long ray over
    /// a sparse or far-flung grid), where testing every item is the cheaper way.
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
    /// A bucket keeps its first blocks in place, so a ray reads a few neighbouring cache lines for a
    /// quiet cell; the blocks after them (crowded cells, hash collisions) spill into a list of their own.
    struct alignas(16) Bucket {
        /// Entries held, in place and spilled.
        std::uint32_t Count = 0;
        /// Entries it holds before it next takes memory: QuietEntries, then QuietEntries plus the room
        /// taken for its overflow.
        std::uint32_t Room = QuietEntries;
        Block Blocks[InlineBlocks];
    };
    /// A bucket takes room for an overflow of MinSpillEntries at once when it first holds more than
    /// QuietEntries entries, and doubles that room each time it is full. (The blocks in place hold one
    /// more than QuietEntries; the overflow starts in them.)
    static constexpr std::uint32_t QuietEntries = 7;
    static constexpr std::uint32_t MinSpillEntries = 32;

    Entries EntriesOf(std::uint32_t bucket) const {
        const Bucket& b = _buckets[bucket];
        return Entries(b.Blocks, b.Count > InlineBlocks * Lanes ? _spill[bucket].data() : nullptr, b.Count);
    }
    Block& BlockAt(std::uint32_t bucket, std::uint32_t k) {
        return k < InlineBlocks ? _buckets[bucket].Blocks[k] : _spill[bucket][k - InlineBlocks];
    }
    static void Write(Block& block, std::uint32_t lane, std::uint32_t item, const Rect& rect) {
        block.MinX[lane] = rect.MinX;
        block.MinZ[lane] = rect.MinZ;
        block.MaxX[lane] = rect.MaxX;
        block.MaxZ[lane] = rect.MaxZ;
        block.Item[lane] = item;
    }
    void Insert(std::uint32_t item, CellRange range);
    void Remove(std::uint32_t item, CellRange range);
    /// Rewrites the footprint copies of an item that stays in the same cells.
    void Rewrite(std::uint32_t item, CellRange range);
    void Rehash(std::size_t bucketCount);
    void GrowBounds(CellRange range);

    float _cellSize;
    float _inverseCellSize;
    std::vector<Bucket> _buckets;
    /// Blocks past a bucket's own, indexed like the buckets: a crowded cell's overflow is one array
    /// read away rather than a hash lookup. A list never shrinks, so a crowd that keeps filling and
    /// leaving a cell does not allocate each time.
    std::vector<std::vector<Block>> _spill;
    std::uint32_t _bucketMask = 0;
    /// Cells currently held, over all items; the table doubles when this passes the bucket count.
    std::size_t _entryCount = 0;
    /// The cells of each item, empty when the item is not in the grid.
    std::vector<CellRange> _ranges;
    /// The footprint of each item, as its entries carry it (widened).
    std::vector<Rect> _rects;
    /// How far copies reach past the footprints given. [Units: m]
    float _footprintSlack = 0.0f;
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
                    if (visit(EntriesOf(BucketOf(x, z)), 0.0f)) {
                        return true;
                    }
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
        if (visit(EntriesOf(BucketOf(cell[0], cell[1])), tExit)) {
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
