#include "platform/nav/NavSurface.h"

#include <algorithm>
#include <bit>
#include <cfloat>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavCorridor.h"
#include "platform/nav/NavTileBuilder.h"

namespace platform {

static_assert(sizeof(NavPolyRef) == sizeof(dtPolyRef), "NavPolyRef must hold a Detour polygon reference");

namespace {

// Detour's 32-bit references share 22 bits between tile and polygon indices (the rest is the salt
// that makes references to rebuilt tiles stale).
constexpr int kRefIndexBits = 22;
constexpr int kMaxTileBits = 12;
constexpr int kMaxPolysPerTileBits = 14;
constexpr int kQueryNodes = 4096;
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;

}  // namespace

NavSurface::NavSurface(const NavSurfaceSettings& settings)
    : _settings(settings), _filter(std::make_unique<dtQueryFilter>()) {}

NavSurface::~NavSurface() {
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
}

float NavSurface::TileWidth() const {
    return static_cast<float>(_settings.TileSize) * _settings.CellSize;
}

glm::vec2 NavSurface::TileMin(NavTileCoord tile) const {
    return _origin + glm::vec2{static_cast<float>(tile.X), static_cast<float>(tile.Y)} * TileWidth();
}

NavTileCoord NavSurface::TileAt(const glm::vec3& point) const {
    const float w = TileWidth();
    return {static_cast<int>(std::floor((point.x - _origin.x) / w)),
            static_cast<int>(std::floor((point.z - _origin.y) / w))};
}

NavBounds NavSurface::TileBounds(NavTileCoord tile) const {
    const glm::vec2 lo = TileMin(tile);
    const float w = TileWidth();
    return {{lo.x, _fieldMinY, lo.y}, {lo.x + w, _fieldMaxY, lo.y + w}};
}

int NavSurface::PolyCount() const {
    if (_mesh == nullptr) {
        return 0;
    }
    int count = 0;
    const dtNavMesh* mesh = _mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile != nullptr && tile->header != nullptr) {
            count += tile->header->polyCount;
        }
    }
    return count;
}

void NavSurface::SetSettings(const NavSurfaceSettings& settings) {
    _settings = settings;
    Build(NavGeometry{});
}

void NavSurface::Build(const NavGeometry& geometry) {
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
    _query = nullptr;
    _mesh = nullptr;
    _tiles.clear();
    _tilesWithPolys = 0;
    _lastChanged.clear();
    _lastChangeWasFull = true;
    ++_version;

    NavBuildInput input(geometry, _settings);
    if (input.IsEmpty()) {
        return;
    }
    const float tileWidth = TileWidth();
    _origin = {input.GroundBounds().Min.x, input.GroundBounds().Min.z};
    _fieldMinY = input.FieldMinY();
    _fieldMaxY = input.FieldMaxY();
    NavTileCoord first;
    NavTileCoord last;
    input.TileRange(_origin, tileWidth, first, last);
    const int tileCount = (last.X - first.X + 1) * (last.Y - first.Y + 1);
    // Room for the ground to grow to twice its tiles before a rebuild has to start over.
    const int tileBits =
        std::min(kMaxTileBits, static_cast<int>(std::bit_width(static_cast<unsigned>(tileCount * 2 - 1))));
    const int polyBits = std::min(kMaxPolysPerTileBits, kRefIndexBits - tileBits);
    _maxTiles = 1 << tileBits;
    _maxPolysPerTile = 1 << polyBits;

    dtNavMeshParams params{};
    params.orig[0] = _origin.x;
    params.orig[1] = 0.0f;
    params.orig[2] = _origin.y;
    params.tileWidth = tileWidth;
    params.tileHeight = tileWidth;
    params.maxTiles = _maxTiles;
    params.maxPolys = _maxPolysPerTile;
    _mesh = dtAllocNavMesh();
    _query = dtAllocNavMeshQuery();
    if (_mesh == nullptr || _query == nullptr || dtStatusFailed(_mesh->init(&params)) ||
        dtStatusFailed(_query->init(_mesh, kQueryNodes))) {
        dtFreeNavMeshQuery(_query);
        dtFreeNavMesh(_mesh);
        _query = nullptr;
        _mesh = nullptr;
        return;
    }

    NavTileBuilder builder(_settings);
    input.Distribute(_origin, tileWidth, static_cast<float>(builder.BorderCells()) * _settings.CellSize,
                     first, last);
    for (int y = first.Y; y <= last.Y; ++y) {
        for (int x = first.X; x <= last.X; ++x) {
            ReplaceTile({x, y}, input, builder);
        }
    }
}

int NavSurface::Rebuild(const NavGeometry& geometry) {
    if (_mesh == nullptr) {
        Build(geometry);
        return _tilesWithPolys;
    }
    NavBuildInput input(geometry, _settings);
    if (input.IsEmpty()) {
        const int dropped = static_cast<int>(_tiles.size());
        Build(geometry);
        return dropped;
    }
    const float tileWidth = TileWidth();
    NavTileCoord first;
    NavTileCoord last;
    input.TileRange(_origin, tileWidth, first, last);
    const int tileCount = (last.X - first.X + 1) * (last.Y - first.Y + 1);
    if (tileCount > _maxTiles || input.FieldMinY() != _fieldMinY || input.FieldMaxY() != _fieldMaxY) {
        // Every tile quantises heights against the field's range, so a new range means new tiles.
        Build(geometry);
        return _tilesWithPolys;
    }

    NavTileBuilder builder(_settings);
    input.Distribute(_origin, tileWidth, static_cast<float>(builder.BorderCells()) * _settings.CellSize,
                     first, last);
    std::vector<NavTileCoord> changed;
    for (const auto& [key, built] : _tiles) {
        if (input.Share(built.Coord).Fingerprint == 0) {
            changed.push_back(built.Coord);
        }
    }
    for (const NavTileCoord tile : changed) {
        RemoveTile(tile);
    }
    for (int y = first.Y; y <= last.Y; ++y) {
        for (int x = first.X; x <= last.X; ++x) {
            const std::uint64_t fingerprint = input.Share({x, y}).Fingerprint;
            const auto it = _tiles.find(TileKey({x, y}));
            if (fingerprint == 0 || (it != _tiles.end() && it->second.Fingerprint == fingerprint)) {
                continue;
            }
            ReplaceTile({x, y}, input, builder);
            changed.push_back({x, y});
        }
    }
    const int count = static_cast<int>(changed.size());
    if (count > 0) {
        _lastChanged = std::move(changed);
        _lastChangeWasFull = false;
        ++_version;
    }
    return count;
}

void NavSurface::RemoveTile(NavTileCoord tile) {
    const auto it = _tiles.find(TileKey(tile));
    if (it == _tiles.end()) {
        return;
    }
    if (it->second.HasPolys) {
        _mesh->removeTile(_mesh->getTileRefAt(tile.X, tile.Y, 0), nullptr, nullptr);
        --_tilesWithPolys;
    }
    _tiles.erase(it);
}

void NavSurface::ReplaceTile(NavTileCoord tile, const NavBuildInput& input, const NavTileBuilder& builder) {
    const std::uint64_t fingerprint = input.Share(tile).Fingerprint;
    RemoveTile(tile);
    if (fingerprint == 0) {
        return;
    }
    BuiltTile& built = _tiles[TileKey(tile)];
    built.Coord = tile;
    built.Fingerprint = fingerprint;
    NavTileData data = builder.Build(input, tile, TileMin(tile), _maxPolysPerTile);
    if (data.Bytes == nullptr) {
        return;
    }
    if (dtStatusFailed(_mesh->addTile(data.Bytes, data.Size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data.Bytes);
        return;
    }
    built.HasPolys = true;
    ++_tilesWithPolys;
}

std::optional<NavLocation> NavSurface::FindNearest(const glm::vec3& point,
                                                   const glm::vec3& halfExtents) const {
    if (_query == nullptr) {
        return std::nullopt;
    }
    NavLocation out;
    dtPolyRef ref = 0;
    if (dtStatusFailed(_query->findNearestPoly(glm::value_ptr(point), glm::value_ptr(halfExtents),
                                               _filter.get(), &ref, glm::value_ptr(out.Position))) ||
        ref == 0) {
        return std::nullopt;
    }
    out.Poly = ref;
    return out;
}

NavPathStatus NavSurface::FindPath(const glm::vec3& from, const glm::vec3& to,
                                   std::vector<glm::vec3>& corners) const {
    corners.clear();
    const auto start = FindNearest(from);
    const auto end = FindNearest(to);
    if (!start || !end) {
        return NavPathStatus::None;
    }
    _pathScratch.resize(kMaxPathPolys);
    const NavCorridorResult found =
        FindNavCorridor(*_query, *_filter, start->Poly, end->Poly, glm::value_ptr(start->Position),
                        glm::value_ptr(end->Position), _pathScratch.data(), kMaxPathPolys);
    if (found.Count == 0) {
        return NavPathStatus::None;
    }
    const int pathCount = found.Count;
    const bool complete = found.ReachesGoal;
    glm::vec3 goal = end->Position;
    if (!complete) {
        _query->closestPointOnPoly(_pathScratch[static_cast<std::size_t>(pathCount - 1)],
                                   glm::value_ptr(end->Position), glm::value_ptr(goal), nullptr);
    }
    _cornerScratch.resize(kMaxCorners * 3);
    int cornerCount = 0;
    _query->findStraightPath(glm::value_ptr(start->Position), glm::value_ptr(goal), _pathScratch.data(),
                             pathCount, _cornerScratch.data(), nullptr, nullptr, &cornerCount, kMaxCorners);
    for (int i = 0; i < cornerCount; ++i) {
        corners.emplace_back(_cornerScratch[i * 3], _cornerScratch[i * 3 + 1], _cornerScratch[i * 3 + 2]);
    }
    return complete ? NavPathStatus::Complete : NavPathStatus::Partial;
}

NavRaycastHit NavSurface::Raycast(const glm::vec3& from, const glm::vec3& to) const {
    NavRaycastHit hit;
    hit.Point = from;
    const auto start = FindNearest(from);
    if (!start) {
        hit.Hit = true;
        hit.Fraction = 0.0f;
        return hit;
    }
    float t = 0.0f;
    glm::vec3 normal{0.0f};
    _pathScratch.resize(kMaxPathPolys);
    int visited = 0;
    const glm::vec3 end{to.x, start->Position.y, to.z};
    if (dtStatusFailed(_query->raycast(start->Poly, glm::value_ptr(start->Position), glm::value_ptr(end),
                                       _filter.get(), &t, glm::value_ptr(normal), _pathScratch.data(),
                                       &visited, kMaxPathPolys))) {
        hit.Hit = true;
        hit.Fraction = 0.0f;
        hit.Point = start->Position;
        return hit;
    }
    // Detour reports FLT_MAX when the walk reached its end without meeting an edge.
    hit.Hit = t <= 1.0f;
    hit.Fraction = std::min(t, 1.0f);
    hit.Normal = hit.Hit ? normal : glm::vec3{0.0f};
    hit.Point = start->Position + (end - start->Position) * hit.Fraction;
    if (visited > 0) {
        float height = hit.Point.y;
        if (dtStatusSucceed(_query->getPolyHeight(_pathScratch[static_cast<std::size_t>(visited - 1)],
                                                  glm::value_ptr(hit.Point), &height))) {
            hit.Point.y = height;
        }
    }
    return hit;
}

glm::vec3 NavSurface::MoveAlongSurface(const glm::vec3& from, const glm::vec3& to) const {
    const auto start = FindNearest(from);
    if (!start) {
        return from;
    }
    constexpr int kMaxVisited = 16;
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    glm::vec3 result = start->Position;
    _query->moveAlongSurface(start->Poly, glm::value_ptr(start->Position), glm::value_ptr(to), _filter.get(),
                             glm::value_ptr(result), visited, &visitedCount, kMaxVisited);
    if (visitedCount > 0) {
        float height = result.y;
        if (dtStatusSucceed(
                _query->getPolyHeight(visited[visitedCount - 1], glm::value_ptr(result), &height))) {
            result.y = height;
        }
    }
    return result;
}

}  // namespace platform
