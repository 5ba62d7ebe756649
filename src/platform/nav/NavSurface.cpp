/*
 * Owns the live Detour mesh and its query object, and answers nearest-point, path, raycast and
 * sliding questions on them. A change goes through a separate build object: PlanRebuild copies
 * what the surface holds, the build runs without touching the live mesh, and Apply either takes
 * over a whole new mesh or swaps single tiles in the present one. The version number ties these
 * steps together, since Apply refuses a build planned from another version. The path, raycast and
 * sliding queries first snap their start to the surface. FindPath and Raycast also share mutable
 * scratch buffers, so two of them must not run at once on one surface, const or not.
 */
#include "platform/nav/NavSurface.h"

#include <algorithm>
#include <cfloat>
#include <utility>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavCorridor.h"
#include "platform/nav/NavSurfaceBuild.h"

namespace platform {

// Polygon references are kept in 32-bit vectors and handed to Detour as dtPolyRef arrays, so a
// Detour configured with 64-bit references has to stop the compile here.
static_assert(sizeof(NavPolyRef) == sizeof(dtPolyRef), "NavPolyRef must hold a Detour polygon reference");

namespace {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 64;

}  // namespace

NavSurface::NavSurface(const NavSurfaceSettings& settings)
    : _settings(settings), _filter(std::make_unique<dtQueryFilter>()) {}

// Both Detour free functions accept null, which is what a surface that was never built, or was
// emptied, holds.
NavSurface::~NavSurface() {
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
}

float NavSurface::TileWidth() const {
    return static_cast<float>(_settings.TileSize) * _settings.CellSize;
}

// The origin is a 2D point on the ground plane: its y is world z. With origin (10, 20) and a tile
// width of 8, tile (2, 1) starts at x 26, z 28.
glm::vec2 NavSurface::TileMin(NavTileCoord tile) const {
    return _origin + glm::vec2{static_cast<float>(tile.X), static_cast<float>(tile.Y)} * TileWidth();
}

// Rounds down instead of truncating, so points before the origin get negative tiles. With origin x
// 0 and width 8, x = -3 gives -0.375 and thus tile -1; a plain cast would put it in tile 0
// together with x = 3.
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
    // Detour's public getTile is the const one; on a non-const mesh the call would resolve to the
    // private overload and not compile.
    const dtNavMesh* mesh = _mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        // The mesh has a fixed number of tile slots, and a slot without a tile has a null header.
        if (tile != nullptr && tile->header != nullptr) {
            count += tile->header->polyCount;
        }
    }
    return count;
}

std::vector<NavSurface::TileContents> NavSurface::Contents() const {
    std::vector<TileContents> out;
    if (_mesh == nullptr) {
        return out;
    }
    const dtNavMesh* mesh = _mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile == nullptr || tile->header == nullptr) {
            continue;
        }
        TileContents& c = out.emplace_back();
        c.Coord = {tile->header->x, tile->header->y};
        for (int v = 0; v < tile->header->vertCount; ++v) {
            c.Vertices.emplace_back(tile->verts[v * 3], tile->verts[v * 3 + 1], tile->verts[v * 3 + 2]);
        }
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // A Detour polygon has a fixed-size index array of which just the first vertCount
            // entries are in use.
            c.Polys.emplace_back(poly.verts, poly.verts + poly.vertCount);
        }
    }
    // The slot a tile lands in depends on the order of earlier additions and removals. Sorting by
    // coordinate makes two surfaces with the same tiles compare equal whatever their history.
    std::sort(out.begin(), out.end(), [](const TileContents& a, const TileContents& b) {
        return a.Coord.Y != b.Coord.Y ? a.Coord.Y < b.Coord.Y : a.Coord.X < b.Coord.X;
    });
    return out;
}

// Building from empty geometry leaves no mesh, and a plan made without a mesh becomes a full
// build. That is how the new settings reach every tile, even if the next call is Rebuild.
void NavSurface::SetSettings(const NavSurfaceSettings& settings) {
    _settings = settings;
    Build(NavGeometry{});
}

std::unique_ptr<NavSurfaceBuild> NavSurface::PlanRebuild(NavGeometry geometry, bool full) const {
    NavSurfaceBuild::Base base;
    base.Settings = _settings;
    base.HasMesh = _mesh != nullptr;
    base.Origin = _origin;
    base.MaxTiles = _maxTiles;
    base.MaxPolysPerTile = _maxPolysPerTile;
    base.FieldMinY = _fieldMinY;
    base.FieldMaxY = _fieldMaxY;
    base.Tiles.reserve(_tiles.size());
    // Coordinates and fingerprints are enough to tell which tiles differ; the mesh itself isn't
    // copied, so the build has no tie to it while it runs.
    for (const auto& [key, built] : _tiles) {
        base.Tiles.emplace_back(built.Coord, built.Fingerprint);
    }
    base.Version = _version;
    return std::unique_ptr<NavSurfaceBuild>(new NavSurfaceBuild(std::move(geometry), std::move(base), full));
}

int NavSurface::Apply(NavSurfaceBuild& build) {
    // An incremental build holds only differences from the version it was planned on. Applied to
    // another one, it could leave stale tiles or drop wanted ones.
    if (!build.HasRun() || build.BaseVersion() != _version) {
        return -1;
    }
    if (build.IsFull()) {
        dtFreeNavMeshQuery(_query);
        dtFreeNavMesh(_mesh);
        // Ownership moves here: the build's pointers become null, so its destructor won't free
        // what the surface now uses.
        _mesh = std::exchange(build._mesh, nullptr);
        _query = std::exchange(build._query, nullptr);
        _tiles.clear();
        _tilesWithPolys = 0;
        // Without a mesh the old origin, capacity and height range stay as they are. They aren't
        // used for tiles again, because the next plan reports no mesh and so builds in full.
        if (_mesh != nullptr) {
            _origin = build._origin;
            _maxTiles = build._maxTiles;
            _maxPolysPerTile = build._maxPolysPerTile;
            _fieldMinY = build._fieldMinY;
            _fieldMaxY = build._fieldMaxY;
            for (const NavBuiltTile& tile : build._fullTiles) {
                _tiles[TileKey(tile.Coord)] = tile;
                _tilesWithPolys += tile.HasPolys ? 1 : 0;
            }
        }
        _lastChanged.clear();
        _lastChangeWasFull = true;
        // A full build counts as a change even if it produced nothing, since every earlier polygon
        // reference is gone.
        ++_version;
        return build._reported;
    }
    for (const NavTileCoord tile : build._removed) {
        RemoveTile(tile);
    }
    for (NavSurfaceBuild::Tile& tile : build._placed) {
        // Detour refuses a tile where one already lies at the same place and layer, so the old one
        // has to go first.
        RemoveTile(tile.Coord);
        BuiltTile& built = _tiles[TileKey(tile.Coord)];
        built.Coord = tile.Coord;
        built.Fingerprint = tile.Fingerprint;
        unsigned char* bytes = std::exchange(tile.Data.Bytes, nullptr);
        // A tile whose geometry yields no polygons stays recorded with its fingerprint. Otherwise
        // each later rebuild would take it for new and build it again.
        if (bytes == nullptr) {
            continue;
        }
        // With DT_TILE_FREE_DATA the mesh owns the bytes only once addTile succeeds; after a
        // failure they still belong to this code.
        if (dtStatusFailed(_mesh->addTile(bytes, tile.Data.Size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(bytes);
            continue;
        }
        built.HasPolys = true;
        ++_tilesWithPolys;
    }
    // If no tile differed, the version stays, so agents have no reason to re-plan and other builds
    // planned on it can still be applied.
    if (!build._changed.empty()) {
        _lastChanged = build._changed;
        _lastChangeWasFull = false;
        ++_version;
    }
    return build._reported;
}

void NavSurface::Build(const NavGeometry& geometry) {
    const std::unique_ptr<NavSurfaceBuild> build = PlanRebuild(geometry, true);
    build->Run();
    Apply(*build);
}

int NavSurface::Rebuild(const NavGeometry& geometry) {
    const std::unique_ptr<NavSurfaceBuild> build = PlanRebuild(geometry, false);
    build->Run();
    return Apply(*build);
}

void NavSurface::RemoveTile(NavTileCoord tile) {
    const auto it = _tiles.find(TileKey(tile));
    if (it == _tiles.end()) {
        return;
    }
    // Tiles without polygons were never linked into the mesh, so only their record is erased. For
    // the others, removeTile also frees the tile's data, as the mesh owns it.
    if (it->second.HasPolys) {
        _mesh->removeTile(_mesh->getTileRefAt(tile.X, tile.Y, 0), nullptr, nullptr);
        --_tilesWithPolys;
    }
    _tiles.erase(it);
}

std::optional<NavLocation> NavSurface::FindNearest(const glm::vec3& point,
                                                   const glm::vec3& halfExtents) const {
    // The other queries begin with FindNearest, so this check also covers their later use of
    // _query on an empty surface.
    if (_query == nullptr) {
        return std::nullopt;
    }
    NavLocation out;
    dtPolyRef ref = 0;
    // Detour reports success with a zero reference when the box holds no polygon, so the status
    // alone doesn't tell whether a point was found.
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
    // The corridor stops short of the goal, so the goal is moved to the nearest point on its last
    // polygon. That keeps the straight path's end inside the corridor.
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
        // A start off the surface counts as blocked at once, and Point stays at the unsnapped
        // `from`.
        hit.Hit = true;
        hit.Fraction = 0.0f;
        return hit;
    }
    float t = 0.0f;
    glm::vec3 normal{0.0f};
    _pathScratch.resize(kMaxPathPolys);
    int visited = 0;
    // Detour's raycast works in x and z only. Giving the end the start's height keeps the
    // interpolated point level until the real height is read below.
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
    // For a ray from x 2 to x 10, t = 0.25 gives a hit at x 4. With t = FLT_MAX there is no hit,
    // the fraction is cut to 1 and the point is x 10.
    hit.Fraction = std::min(t, 1.0f);
    hit.Normal = hit.Hit ? normal : glm::vec3{0.0f};
    hit.Point = start->Position + (end - start->Position) * hit.Fraction;
    // The last visited polygon is where the walk ended, so it supplies the height. If it has none
    // for this point, the start's height stays.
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
    // Starting from the snapped position means that a failed move returns that point and not an
    // unset one.
    glm::vec3 result = start->Position;
    _query->moveAlongSurface(start->Poly, glm::value_ptr(start->Position), glm::value_ptr(to), _filter.get(),
                             glm::value_ptr(result), visited, &visitedCount, kMaxVisited);
    // moveAlongSurface doesn't project its result onto the surface, so the height is read from the
    // last polygon visited.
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
