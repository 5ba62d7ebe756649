#pragma once

// The walkable surface agents move on: a tiled Detour mesh built with Recast, rebuilt tile by tile
// when the geometry changes, with the queries agents and game code ask of it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavSurfaceSettings.h"
#include "platform/nav/NavTypes.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace platform {

class NavSurfaceBuild;

class NavSurface {
public:
    explicit NavSurface(const NavSurfaceSettings& settings = {});
    ~NavSurface();
    NavSurface(const NavSurface&) = delete;
    NavSurface& operator=(const NavSurface&) = delete;

    /// Replaces the settings and empties the surface; the next Build or Rebuild builds every tile.
    void SetSettings(const NavSurfaceSettings& settings);

    /// Builds every tile from scratch; the tile grid starts at the ground's smallest x and z.
    void Build(const NavGeometry& geometry);
    /// Rebuilds only the tiles whose share of the geometry changed (an obstacle added, moved or
    /// removed, ground changed) and drops tiles the ground no longer reaches. Falls back to Build
    /// when there is no surface yet or the ground outgrows the tile capacity.
    /// Returns the number of tiles rebuilt or dropped.
    int Rebuild(const NavGeometry& geometry);

    /// The same change in three steps, so the costly middle one can run away from the game thread:
    /// plan it here (a copy of the geometry and of what the surface holds), Run it on any thread,
    /// then Apply it. Build and Rebuild are exactly these steps in a row. `full` builds every tile
    /// from scratch, as Build does.
    std::unique_ptr<NavSurfaceBuild> PlanRebuild(NavGeometry geometry, bool full = false) const;
    /// Puts a build that has run into the surface: links its new tiles in and drops the replaced ones,
    /// or takes over its whole mesh. Returns what Rebuild returns, or -1 when the build has not run or
    /// the surface changed since the build was planned (nothing is changed then; plan it again).
    int Apply(NavSurfaceBuild& build);

    /// Half size of the box FindNearest searches by default. [Units: m]
    static constexpr glm::vec3 kDefaultSearchExtents{2.0f, 4.0f, 2.0f};

    /// The closest surface point within halfExtents of point, if any.
    std::optional<NavLocation> FindNearest(const glm::vec3& point,
                                           const glm::vec3& halfExtents = kDefaultSearchExtents) const;
    /// Corners of the shortest walk from one point to another, both first snapped to the surface;
    /// corners[0] is the snapped start, the last corner the snapped end (or the reachable point
    /// closest to it, for a partial path).
    NavPathStatus FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;
    /// Walks straight from `from` towards `to` over the surface and reports the first edge met.
    NavRaycastHit Raycast(const glm::vec3& from, const glm::vec3& to) const;
    /// Slides from `from` towards `to`, staying on the surface; returns where it ends. Meant for
    /// short moves (an agent's step): the search looks at a few dozen polygons at most.
    glm::vec3 MoveAlongSurface(const glm::vec3& from, const glm::vec3& to) const;

    bool IsEmpty() const { return _tilesWithPolys == 0; }
    /// Tiles that hold walkable polygons.
    int TileCount() const { return _tilesWithPolys; }
    int PolyCount() const;
    /// Width of one square tile. [Units: m]
    float TileWidth() const;
    /// The tile holding a world point (x and z count).
    NavTileCoord TileAt(const glm::vec3& point) const;
    /// The world box a tile covers (height: the built field's range).
    NavBounds TileBounds(NavTileCoord tile) const;

    /// What one tile holds: its polygons' corners, for comparing two surfaces tile by tile.
    struct TileContents {
        NavTileCoord Coord;
        std::vector<glm::vec3> Vertices;
        /// Each polygon's corners as indices into Vertices, polygon after polygon.
        std::vector<std::vector<unsigned short>> Polys;
        bool operator==(const TileContents&) const = default;
    };
    /// Every tile that holds polygons, in order of y, then x.
    std::vector<TileContents> Contents() const;

    /// Counts every change to the surface; agents compare it to see whether to re-plan.
    std::uint64_t Version() const { return _version; }
    /// Tiles the latest change rebuilt or dropped; empty after a full build.
    std::span<const NavTileCoord> LastChangedTiles() const { return _lastChanged; }
    /// The latest change replaced the whole mesh (every polygon reference is stale).
    bool LastChangeWasFull() const { return _lastChangeWasFull; }
    const NavSurfaceSettings& Settings() const { return _settings; }

private:
    friend class NavAgents;

    static std::int64_t TileKey(NavTileCoord tile) {
        return (static_cast<std::int64_t>(tile.X) << 32) ^ static_cast<std::uint32_t>(tile.Y);
    }
    glm::vec2 TileMin(NavTileCoord tile) const;
    void RemoveTile(NavTileCoord tile);

    const dtNavMesh* Mesh() const { return _mesh; }
    const dtQueryFilter& Filter() const { return *_filter; }

    NavSurfaceSettings _settings;
    dtNavMesh* _mesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    std::unique_ptr<dtQueryFilter> _filter;
    glm::vec2 _origin{0.0f};
    int _maxTiles = 0;
    int _maxPolysPerTile = 0;
    float _fieldMinY = 0.0f;
    float _fieldMaxY = 0.0f;
    using BuiltTile = NavBuiltTile;
    std::unordered_map<std::int64_t, BuiltTile> _tiles;
    int _tilesWithPolys = 0;
    std::uint64_t _version = 0;
    std::vector<NavTileCoord> _lastChanged;
    bool _lastChangeWasFull = false;
    /// Scratch for path queries, kept to avoid allocating per query.
    mutable std::vector<std::uint32_t> _pathScratch;
    mutable std::vector<float> _cornerScratch;
};

}  // namespace platform
