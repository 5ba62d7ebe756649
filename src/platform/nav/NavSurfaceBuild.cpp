/*
 * Works out, away from the live surface, what a change of geometry does to the tiles. Run first
 * decides between a full build, which creates a new mesh and query with all tiles linked, and an
 * incremental one, which only prepares data for tiles whose fingerprint differs and lists those to
 * drop. Both spread the geometry over the grid, compare or record each tile's fingerprint, then
 * build the tiles through an optional caller-supplied loop that may be parallel. The results stay
 * owned by the build until NavSurface::Apply takes them, and the destructor frees the rest.
 */
#include "platform/nav/NavSurfaceBuild.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <unordered_map>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/NavBuildInput.h"

namespace platform {

namespace {

// Detour's 32-bit references share 22 bits between tile and polygon indices (the rest is the salt
// that makes references to rebuilt tiles stale).
constexpr int kRefIndexBits = 22;
constexpr int kMaxTileBits = 12;
constexpr int kMaxPolysPerTileBits = 14;
constexpr int kQueryNodes = 4096;

// The origin's y is world z, as in NavSurface.
glm::vec2 TileMin(const glm::vec2& origin, float tileWidth, NavTileCoord tile) {
    return origin + glm::vec2{static_cast<float>(tile.X), static_cast<float>(tile.Y)} * tileWidth;
}

// X fills the upper 32 bits and Y the lower. Y goes through an unsigned type because a negative
// one would be sign-extended and flip X's half: tile (1, -1) gives 0x1FFFFFFFF.
std::int64_t TileKey(NavTileCoord tile) {
    return (static_cast<std::int64_t>(tile.X) << 32) ^ static_cast<std::uint32_t>(tile.Y);
}

// The loop may call the body from several threads, so a body writes only to the element of its own
// index. It must not return before all bodies have finished: they refer to the caller's locals,
// and the results are read right afterwards.
void ForEachTile(const NavSurfaceBuild::TileLoop& loop, int count, const std::function<void(int)>& body) {
    if (loop && count > 1) {
        loop(count, body);
        return;
    }
    for (int i = 0; i < count; ++i) {
        body(i);
    }
}

}  // namespace

NavSurfaceBuild::NavSurfaceBuild(NavGeometry geometry, Base base, bool full)
    : _geometry(std::move(geometry)), _base(std::move(base)), _full(full) {}

NavSurfaceBuild::~NavSurfaceBuild() {
    FreeUnapplied();
}

// Apply nulls each pointer it takes, so this frees only what was left behind. The Detour free
// functions accept null.
void NavSurfaceBuild::FreeUnapplied() {
    for (Tile& tile : _placed) {
        dtFree(tile.Data.Bytes);
        tile.Data.Bytes = nullptr;
    }
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
    _query = nullptr;
    _mesh = nullptr;
}

void NavSurfaceBuild::Run(const TileLoop& loop) {
    if (_hasRun) {
        return;
    }
    // Set before any work, so a build that ends early, with nothing walkable or a failed
    // allocation, still counts as run and can be applied.
    _hasRun = true;
    const auto started = std::chrono::steady_clock::now();
    // Its destructor stores the elapsed time, so _runMs is filled whichever return Run leaves by.
    struct Stopwatch {
        std::chrono::steady_clock::time_point started;
        double& ms;
        ~Stopwatch() {
            ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        }
    } stopwatch{started, _runMs};
    NavBuildInput input(_geometry, _base.Settings);
    if (_full || !_base.HasMesh) {
        _full = true;
        RunFull(input, loop);
        _reported = static_cast<int>(std::count_if(_fullTiles.begin(), _fullTiles.end(),
                                                   [](const NavBuiltTile& t) { return t.HasPolys; }));
        return;
    }
    if (input.IsEmpty()) {
        // Nothing walkable is left: every tile goes.
        _full = true;
        RunFull(input, loop);
        // RunFull makes no tiles from empty input, so the count is that of the tiles the surface
        // loses, including recorded ones without polygons.
        _reported = static_cast<int>(_base.Tiles.size());
        return;
    }
    const float tileWidth = static_cast<float>(_base.Settings.TileSize) * _base.Settings.CellSize;
    NavTileCoord first;
    NavTileCoord last;
    input.TileRange(_base.Origin, tileWidth, first, last);
    // Both ends are inclusive: from (-1, 0) to (2, 3) makes 4 * 4 = 16 tiles.
    const int tileCount = (last.X - first.X + 1) * (last.Y - first.Y + 1);
    // The mesh's capacity is fixed when it is created. The check takes the whole rectangle, empty
    // tiles included, so it may choose a full build a little early. The heights are compared
    // exactly, and the smallest difference forces a full build.
    if (tileCount > _base.MaxTiles || input.FieldMinY() != _base.FieldMinY ||
        input.FieldMaxY() != _base.FieldMaxY) {
        // Every tile quantises heights against the field's range, so a new range means new tiles.
        _full = true;
        RunFull(input, loop);
        _reported = static_cast<int>(std::count_if(_fullTiles.begin(), _fullTiles.end(),
                                                   [](const NavBuiltTile& t) { return t.HasPolys; }));
        return;
    }
    RunIncremental(input, first, last, loop);
}

void NavSurfaceBuild::RunFull(NavBuildInput& input, const TileLoop& loop) {
    if (input.IsEmpty()) {
        return;
    }
    const NavSurfaceSettings& settings = _base.Settings;
    const float tileWidth = static_cast<float>(settings.TileSize) * settings.CellSize;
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
    // Tile and polygon bits together stay within 22, leaving the 10 salt bits Detour's init
    // requires. For 9 ground tiles, 17 needs 5 bits, so there is room for 32 tiles and 14 bits, or
    // 16384 polygons, for each. At the cap of 12 tile bits, 10 remain, or 1024 polygons.
    const int polyBits = std::min(kMaxPolysPerTileBits, kRefIndexBits - tileBits);
    _maxTiles = 1 << tileBits;
    _maxPolysPerTile = 1 << polyBits;

    dtNavMeshParams params{};
    params.orig[0] = _origin.x;
    params.orig[1] = 0.0f;
    params.orig[2] = _origin.y;
    params.tileWidth = tileWidth;
    // Detour's tileHeight is the tile's size along z, not its vertical extent.
    params.tileHeight = tileWidth;
    params.maxTiles = _maxTiles;
    params.maxPolys = _maxPolysPerTile;
    _mesh = dtAllocNavMesh();
    _query = dtAllocNavMeshQuery();
    // On failure both pointers go back to null and no tile is listed, so applying this build
    // leaves an empty surface.
    if (_mesh == nullptr || _query == nullptr || dtStatusFailed(_mesh->init(&params)) ||
        dtStatusFailed(_query->init(_mesh, kQueryNodes))) {
        dtFreeNavMeshQuery(_query);
        dtFreeNavMesh(_mesh);
        _query = nullptr;
        _mesh = nullptr;
        return;
    }

    const NavTileBuilder builder(settings);
    input.Distribute(_origin, tileWidth, static_cast<float>(builder.BorderCells()) * settings.CellSize, first,
                     last);
    for (int y = first.Y; y <= last.Y; ++y) {
        for (int x = first.X; x <= last.X; ++x) {
            const std::uint64_t fingerprint = input.Share({x, y}).Fingerprint;
            // A zero fingerprint stands for a tile that none of the geometry reaches; it is
            // neither built nor recorded.
            if (fingerprint != 0) {
                _fullTiles.push_back(NavBuiltTile{{x, y}, fingerprint, false});
                _changed.push_back({x, y});
            }
        }
    }
    // Sized in advance, so that parallel bodies fill separate elements and the vector never
    // reallocates under them.
    std::vector<NavTileData> data(_fullTiles.size());
    ForEachTile(loop, static_cast<int>(_fullTiles.size()), [&](int i) {
        const NavTileCoord tile = _fullTiles[static_cast<std::size_t>(i)].Coord;
        data[static_cast<std::size_t>(i)] =
            builder.Build(input, tile, TileMin(_origin, tileWidth, tile), _maxPolysPerTile);
    });
    // Linked in grid order whatever order the tiles were built in.
    for (std::size_t i = 0; i < _fullTiles.size(); ++i) {
        // The tile stays listed with HasPolys false, so a later incremental build skips it while
        // its fingerprint is unchanged.
        if (data[i].Bytes == nullptr) {
            continue;
        }
        // The mesh takes over the bytes only if this succeeds.
        if (dtStatusFailed(_mesh->addTile(data[i].Bytes, data[i].Size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data[i].Bytes);
            continue;
        }
        _fullTiles[i].HasPolys = true;
    }
}

void NavSurfaceBuild::RunIncremental(NavBuildInput& input, NavTileCoord first, NavTileCoord last,
                                     const TileLoop& loop) {
    const NavSurfaceSettings& settings = _base.Settings;
    const float tileWidth = static_cast<float>(settings.TileSize) * settings.CellSize;
    const NavTileBuilder builder(settings);
    // The grid keeps the surface's present origin, not the new ground's corner; otherwise the
    // coordinates would no longer match the tiles already linked.
    input.Distribute(_base.Origin, tileWidth, static_cast<float>(builder.BorderCells()) * settings.CellSize,
                     first, last);
    std::unordered_map<std::int64_t, std::uint64_t> built;
    built.reserve(_base.Tiles.size());
    for (const auto& [coord, fingerprint] : _base.Tiles) {
        built.emplace(TileKey(coord), fingerprint);
        // Asked for every tile the surface has, also those outside the new range, since ground
        // that shrank leaves them behind.
        if (input.Share(coord).Fingerprint == 0) {
            _removed.push_back(coord);
            _changed.push_back(coord);
        }
    }
    for (int y = first.Y; y <= last.Y; ++y) {
        for (int x = first.X; x <= last.X; ++x) {
            const std::uint64_t fingerprint = input.Share({x, y}).Fingerprint;
            if (fingerprint == 0) {
                continue;
            }
            const auto it = built.find(TileKey({x, y}));
            // Say the surface has tiles with fingerprints 5, 7 and 9, and the new shares are 5, 8
            // and 0. The first is left alone, the second is placed anew, the third was removed
            // above, and 2 is reported.
            if (it != built.end() && it->second == fingerprint) {
                continue;
            }
            _placed.push_back(Tile{{x, y}, fingerprint, {}});
            _changed.push_back({x, y});
        }
    }
    // Only the data is made here. Linking it waits for Apply, because the mesh it goes into is the
    // live one.
    ForEachTile(loop, static_cast<int>(_placed.size()), [&](int i) {
        Tile& tile = _placed[static_cast<std::size_t>(i)];
        tile.Data = builder.Build(input, tile.Coord, TileMin(_base.Origin, tileWidth, tile.Coord),
                                  _base.MaxPolysPerTile);
    });
    // No tile counts twice: removed ones have a zero fingerprint and placed ones a nonzero one.
    _reported = static_cast<int>(_changed.size());
}

}  // namespace platform
