#include "platform/physics/SpatialHashGrid.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

constexpr std::size_t InitialBucketCount = 1024;
/// Cells held per bucket, on average, before the table doubles; a bucket holds 7 in place.
constexpr std::size_t MaxLoad = 2;

}  // namespace

SpatialHashGrid::SpatialHashGrid(float cellSize) : _cellSize(cellSize > 0.0f ? cellSize : 1.0f) {
    _inverseCellSize = 1.0f / _cellSize;
    Rehash(InitialBucketCount);
}

void SpatialHashGrid::Place(std::uint32_t item, CellRange range) {
    if (item >= _ranges.size()) {
        _ranges.resize(item + 1);
    }
    CellRange& current = _ranges[item];
    if (current == range) {
        return;
    }
    if (!current.IsEmpty()) {
        Remove(item, current);
    }
    current = range;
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
    for (std::vector<std::uint32_t>& spill : _spill) {
        spill.clear();
    }
    _ranges.clear();
    _entryCount = 0;
    _bounds = CellRange{};
}

void SpatialHashGrid::Insert(std::uint32_t item, CellRange range) {
    for (std::int32_t z = range.MinZ; z <= range.MaxZ; ++z) {
        for (std::int32_t x = range.MinX; x <= range.MaxX; ++x) {
            const std::uint32_t index = BucketOf(x, z);
            Bucket& bucket = _buckets[index];
            if (bucket.Count < Bucket::InlineCapacity) {
                bucket.Items[bucket.Count] = item;
            } else {
                // A crowded cell's overflow takes room for many at once: a crowd drifting about the park
                // keeps setting new highs in a few cells, and growing by doubling from one would reach
                // the heap in frame after frame.
                std::vector<std::uint32_t>& spill = _spill[index];
                if (spill.size() == spill.capacity())
                    spill.reserve(std::max<std::size_t>(Bucket::MinSpillCapacity, 2 * spill.capacity()));
                spill.push_back(item);
            }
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
            // The bucket's last item fills the gap.
            std::vector<std::uint32_t>* spill = nullptr;
            std::uint32_t* last = nullptr;
            if (bucket.Count > Bucket::InlineCapacity) {
                spill = &_spill[index];
                last = &spill->back();
            } else if (bucket.Count > 0) {
                last = &bucket.Items[bucket.Count - 1];
            } else {
                continue;
            }
            std::uint32_t* const inlineEnd = bucket.Items + std::min(bucket.Count, Bucket::InlineCapacity);
            std::uint32_t* found = std::find(bucket.Items, inlineEnd, item);
            if (found == inlineEnd && spill != nullptr) {
                auto inSpill = std::find(spill->begin(), spill->end(), item);
                found = inSpill != spill->end() ? &*inSpill : nullptr;
            }
            if (found == inlineEnd || found == nullptr) {
                continue;
            }
            *found = *last;
            if (spill != nullptr) {
                spill->pop_back();
            }
            --bucket.Count;
        }
    }
    _entryCount -= static_cast<std::size_t>(range.CellCount());
    if (_entryCount == 0) {
        _bounds = CellRange{};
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
