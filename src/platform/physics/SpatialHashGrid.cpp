#include "platform/physics/SpatialHashGrid.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

constexpr std::size_t InitialBucketCount = 1024;
/// Cells held per bucket, on average, before the table doubles; a bucket holds 8 in place.
constexpr std::size_t MaxLoad = 2;
/// How far a footprint copy reaches past the item's own footprint, per metre of cell side: 12.5 cm on
/// 2 m cells, about five frames of a walk.
constexpr float FootprintSlackPerCell = 1.0f / 16.0f;

}  // namespace

SpatialHashGrid::SpatialHashGrid(float cellSize) : _cellSize(cellSize > 0.0f ? cellSize : 1.0f) {
    _inverseCellSize = 1.0f / _cellSize;
    _footprintSlack = _cellSize * FootprintSlackPerCell;
    Rehash(InitialBucketCount);
}

void SpatialHashGrid::Place(std::uint32_t item, CellRange range, Rect rect) {
    if (item >= _ranges.size()) {
        _ranges.resize(item + 1);
        _rects.resize(item + 1);
    }
    CellRange& current = _ranges[item];
    // The copies carry the footprint widened by the slack, so a walker rewrites them only every few
    // frames, once its footprint has left the widened one.
    const Rect widened{rect.MinX - _footprintSlack, rect.MinZ - _footprintSlack, rect.MaxX + _footprintSlack,
                       rect.MaxZ + _footprintSlack};
    if (current == range) {
        const Rect& held = _rects[item];
        if (!(held.MinX <= rect.MinX && held.MinZ <= rect.MinZ && rect.MaxX <= held.MaxX &&
              rect.MaxZ <= held.MaxZ)) {
            _rects[item] = widened;
            Rewrite(item, range);
        }
        return;
    }
    if (!current.IsEmpty()) {
        Remove(item, current);
    }
    current = range;
    _rects[item] = widened;
    if (range.IsEmpty()) {
        return;
    }
    const std::size_t needed = _entryCount + static_cast<std::size_t>(range.CellCount());
    if (needed > _buckets.size() * MaxLoad) {
        Rehash(std::max(_buckets.size() * 2, std::bit_ceil(needed / MaxLoad + 1)));
        // Rehash re-inserted every item, this one included.
        return;
    }
    Insert(item, range);
}

void SpatialHashGrid::Erase(std::uint32_t item) {
    if (!Contains(item)) {
        return;
    }
    Remove(item, _ranges[item]);
    _ranges[item] = CellRange{};
}

void SpatialHashGrid::Clear() {
    for (Bucket& bucket : _buckets) {
        bucket.Count = 0;
    }
    _ranges.clear();
    _rects.clear();
    _entryCount = 0;
    _bounds = CellRange{};
}

void SpatialHashGrid::Insert(std::uint32_t item, CellRange range) {
    const Rect rect = _rects[item];
    for (std::int32_t z = range.MinZ; z <= range.MaxZ; ++z) {
        for (std::int32_t x = range.MinX; x <= range.MaxX; ++x) {
            const std::uint32_t index = BucketOf(x, z);
            Bucket& bucket = _buckets[index];
            std::vector<Block>& spill = _spill[index];
            if (bucket.Count == bucket.Room) {
                // A crowded cell's overflow takes room for many at once: a crowd drifting about the park
                // keeps setting new highs in a few cells, and growing by doubling from one would reach
                // the heap in frame after frame.
                const std::uint32_t overflow = std::max(MinSpillEntries, 2 * (bucket.Room - QuietEntries));
                bucket.Room = QuietEntries + overflow;
                const std::uint32_t inPlace = InlineBlocks * Lanes;
                spill.reserve((bucket.Room - inPlace + Lanes - 1) / Lanes);
            }
            const std::uint32_t k = bucket.Count / Lanes;
            if (k >= InlineBlocks && spill.size() <= k - InlineBlocks) {
                spill.emplace_back();  // within the room taken
            }
            Write(BlockAt(index, k), bucket.Count % Lanes, item, rect);
            ++bucket.Count;
        }
    }
    _entryCount += static_cast<std::size_t>(range.CellCount());
    GrowBounds(range);
}

void SpatialHashGrid::Remove(std::uint32_t item, CellRange range) {
    // A bucket shared by several cells of one item holds it once per cell, so removing one copy per cell
    // leaves the bucket exact.
    for (std::int32_t z = range.MinZ; z <= range.MaxZ; ++z) {
        for (std::int32_t x = range.MinX; x <= range.MaxX; ++x) {
            const std::uint32_t index = BucketOf(x, z);
            Bucket& bucket = _buckets[index];
            const Entries entries = EntriesOf(index);
            std::uint32_t found = 0;
            while (found < bucket.Count && entries.ItemAt(found) != item) {
                ++found;
            }
            if (found == bucket.Count) {
                continue;
            }
            // The bucket's last entry fills the gap.
            const std::uint32_t last = bucket.Count - 1;
            const Block& from = BlockAt(index, last / Lanes);
            const std::uint32_t lane = last % Lanes;
            const Rect moved{from.MinX[lane], from.MinZ[lane], from.MaxX[lane], from.MaxZ[lane]};
            Write(BlockAt(index, found / Lanes), found % Lanes, from.Item[lane], moved);
            --bucket.Count;
        }
    }
    _entryCount -= static_cast<std::size_t>(range.CellCount());
    if (_entryCount == 0) {
        _bounds = CellRange{};
    }
}

void SpatialHashGrid::Rewrite(std::uint32_t item, CellRange range) {
    const Rect rect = _rects[item];
    for (std::int32_t z = range.MinZ; z <= range.MaxZ; ++z) {
        for (std::int32_t x = range.MinX; x <= range.MaxX; ++x) {
            const std::uint32_t index = BucketOf(x, z);
            const std::uint32_t count = _buckets[index].Count;
            for (std::uint32_t k = 0; k * Lanes < count; ++k) {
                Block& block = BlockAt(index, k);
                const std::uint32_t lanes = std::min(Lanes, count - k * Lanes);
                for (std::uint32_t lane = 0; lane < lanes; ++lane) {
                    if (block.Item[lane] == item) {
                        Write(block, lane, item, rect);
                    }
                }
            }
        }
    }
}

void SpatialHashGrid::Rehash(std::size_t bucketCount) {
    bucketCount = std::bit_ceil(std::max<std::size_t>(bucketCount, 1));
    _buckets.assign(bucketCount, Bucket{});
    _spill.assign(bucketCount, {});
    _bucketMask = static_cast<std::uint32_t>(bucketCount - 1);
    _entryCount = 0;
    _bounds = CellRange{};
    for (std::uint32_t item = 0; item < _ranges.size(); ++item) {
        if (!_ranges[item].IsEmpty()) {
            Insert(item, _ranges[item]);
        }
    }
}

void SpatialHashGrid::GrowBounds(CellRange range) {
    if (_bounds.IsEmpty()) {
        _bounds = range;
        return;
    }
    _bounds.MinX = std::min(_bounds.MinX, range.MinX);
    _bounds.MinZ = std::min(_bounds.MinZ, range.MinZ);
    _bounds.MaxX = std::max(_bounds.MaxX, range.MaxX);
    _bounds.MaxZ = std::max(_bounds.MaxZ, range.MaxZ);
}

}  // namespace platform
