#pragma once

// One change of the walkable surface made apart from the surface: planned on the game thread from the
// gathered geometry and the tiles the surface holds, run on any thread (it reads only its own copies
// and writes only its own results), then applied to the surface on the game thread in one short step.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavSurfaceSettings.h"
#include "platform/nav/NavTileBuilder.h"
#include "platform/nav/NavTypes.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace platform {

class NavBuildInput;
class NavSurface;

class NavSurfaceBuild {
public:
    ~NavSurfaceBuild();
    NavSurfaceBuild(const NavSurfaceBuild&) = delete;
    NavSurfaceBuild& operator=(const NavSurfaceBuild&) = delete;

    /// Runs body(i) for every i in [0, count) and returns when all have run, on as many threads as it
    /// likes: each i builds one tile into a slot of its own.
    using TileLoop = std::function<void(int count, const std::function<void(int)>& body)>;

    /// Builds what changed (or the whole surface, when the change needs a new tile grid), the tiles
    /// through `loop` (one after another without). Touches nothing but the build itself, so any one
    /// thread may run it; runs once, later calls do nothing. The result is the same for any loop.
    void Run(const TileLoop& loop = {});
    bool HasRun() const { return _hasRun; }
    /// How long Run took, start to end, on whatever threads ran it. [Units: ms]
    double RunMs() const { return _runMs; }
    /// The surface Version this build was planned against; it applies only to that version.
    std::uint64_t BaseVersion() const { return _base.Version; }
    /// After Run: the build replaces the whole mesh (a first build, new settings, a new tile grid).
    bool IsFull() const { return _full; }
    /// After Run: tiles redone or dropped, in the order they are applied (for a full build: its tiles).
    const std::vector<NavTileCoord>& Changed() const { return _changed; }

private:
    friend class NavSurface;

    /// What of the surface the plan needs, copied so the surface may be read while the build runs.
    struct Base {
        NavSurfaceSettings Settings;
        bool HasMesh = false;
        glm::vec2 Origin{0.0f};
        int MaxTiles = 0;
        int MaxPolysPerTile = 0;
        float FieldMinY = 0.0f;
        float FieldMaxY = 0.0f;
        /// The surface's tiles with the fingerprint each was built from, in the surface's own order.
        std::vector<std::pair<NavTileCoord, std::uint64_t>> Tiles;
        std::uint64_t Version = 0;
    };
    /// A tile made by Run. Data with no bytes: the tile has input but no polygons.
    struct Tile {
        NavTileCoord Coord;
        std::uint64_t Fingerprint = 0;
        NavTileData Data;
    };

    NavSurfaceBuild(NavGeometry geometry, Base base, bool full);
    void RunFull(NavBuildInput& input, const TileLoop& loop);
    void RunIncremental(NavBuildInput& input, NavTileCoord first, NavTileCoord last, const TileLoop& loop);
    void FreeUnapplied();

    NavGeometry _geometry;
    Base _base;
    bool _full = false;
    bool _hasRun = false;
    double _runMs = 0.0;

    // Results. Incremental: tiles to drop, then tiles to (re)place. Full: the new mesh with its tiles.
    std::vector<NavTileCoord> _removed;
    std::vector<Tile> _placed;
    std::vector<NavTileCoord> _changed;
    /// What the surface's Rebuild reports: tiles redone or dropped (a full build: tiles with polygons,
    /// or the tiles dropped when nothing walkable is left).
    int _reported = 0;
    dtNavMesh* _mesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    glm::vec2 _origin{0.0f};
    int _maxTiles = 0;
    int _maxPolysPerTile = 0;
    float _fieldMinY = 0.0f;
    float _fieldMaxY = 0.0f;
    /// Full build: the tiles of the new mesh (coordinate, fingerprint, whether it holds polygons).
    std::vector<NavBuiltTile> _fullTiles;
};

}  // namespace platform
