#pragma once

// Runs Recast over one tile of the walkable surface and packs the result as Detour tile data.

#include <cstddef>

#include <glm/glm.hpp>

#include "platform/nav/NavBuildInput.h"
#include "platform/nav/NavSurfaceSettings.h"
#include "platform/nav/NavTypes.h"

namespace platform {

/// Detour tile data, allocated with dtAlloc. Whoever adds it to a dtNavMesh with DT_TILE_FREE_DATA
/// hands it over; otherwise it must be released with dtFree.
struct NavTileData {
    unsigned char* Bytes = nullptr;
    int Size = 0;
    int PolyCount = 0;
};

class NavTileBuilder {
public:
    explicit NavTileBuilder(const NavSurfaceSettings& settings);

    /// Voxels a tile reads beyond its own edge on each side. [Units: cells]
    int BorderCells() const { return _borderCells; }

    /// Builds the tile whose corner (smallest x and z) is tileMin. Returns no bytes when the tile has
    /// no walkable polygon or Recast failed; a tile of more than maxPolys polygons is refused too.
    NavTileData Build(const NavBuildInput& input, NavTileCoord tile, const glm::vec2& tileMin,
                      int maxPolys) const;

private:
    NavSurfaceSettings _settings;
    int _borderCells = 0;
};

}  // namespace platform
