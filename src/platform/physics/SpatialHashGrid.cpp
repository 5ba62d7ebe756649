#include "platform/physics/SpatialHashGrid.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::size_t InitialBucketCount = 4096;

}  // namespace

SpatialHashGrid::SpatialHashGrid(float cellSize) : _cellSize(cellSize > 0.0f ? cellSize : 1.0f) {
    _inverseCellSize = 1.0f / _cellSize;
    Rehash(InitialBucketCount);
}

SpatialHashGrid::CellRange SpatialHashGrid::RangeOf(float minX, float minZ, float maxX, float maxZ) const {
    // Cell coordinates are clamped well inside int32, so a stray far-away collider stays harmless.
    constexpr float Limit = 1.0e9f;
    auto cell = [&](float v) {
        return static_cast<std::int32_t>(std::clamp(std::floor(v * _inverseCellSize), -Limit, Limit));
    };
    CellRange r;
    r.MinX = cell(minX);
    r.MinZ = cell(minZ);
    r.MaxX = cell(maxX);
    r.MaxZ = cell(maxZ);
    return r;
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
    if (_entryCount + static_cast<std::size_t>(range.CellCount()) > _buckets.size()) {
        Rehash(std::max(_buckets.size() * 2, std::bit_ceil(_entryCount + range.CellCount())));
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
    for (auto& bucket : _buckets) {
        bucket.clear();
    }
    _ranges.clear();
    _entryCount = 0;
    _bounds = CellRange{};
}

void SpatialHashGrid::Insert(std::uint32_t item, CellRange range) {
    for (std::int32_t z = range.MinZ; z <= range.MaxZ; ++z) {
        for (std::int32_t x = range.MinX; x <= range.MaxX; ++x) {
            _buckets[BucketOf(x, z)].push_back(item);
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
            std::vector<std::uint32_t>& bucket = _buckets[BucketOf(x, z)];
            auto found = std::find(bucket.begin(), bucket.end(), item);
            if (found != bucket.end()) {
                *found = bucket.back();
                bucket.pop_back();
            }
        }
    }
    _entryCount -= static_cast<std::size_t>(range.CellCount());
    if (_entryCount == 0) {
        _bounds = CellRange{};
    }
}

void SpatialHashGrid::Rehash(std::size_t bucketCount) {
    bucketCount = std::bit_ceil(std::max<std::size_t>(bucketCount, 1));
    _buckets.assign(bucketCount, {});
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
