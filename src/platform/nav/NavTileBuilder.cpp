/*
 * Turns the ground triangles and obstacles of one tile into Detour tile data. The triangles are
 * voxelised over the tile plus a border, unwalkable voxels are filtered, carved and eroded away,
 * and what remains becomes regions, contours, polygons and height detail, which Detour packs into
 * one block. A failed stage and a tile without polygons both give an empty result, so the caller
 * cannot tell the two apart. The builder keeps only its settings and border width; the working
 * data of a build lives in locals.
 */
#include "platform/nav/NavTileBuilder.h"

#include <cmath>
#include <memory>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace platform {

namespace {

// Recast's structures come from its own allocator; these free them on every way out of a build.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
// One deleter serves all five Recast structures, as overload resolution picks the matching free
// function.
template <typename T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

constexpr unsigned short kWalkableFlag = 1;

}  // namespace

// The border is the agent radius in whole cells, rounded up, plus 3: a radius of 0.3 with cells of
// 0.25 gives ceil(1.2) + 3 = 5. Erosion works inwards from the field's edge too, so a border
// narrower than the radius would let it eat into the tile itself.
NavTileBuilder::NavTileBuilder(const NavSurfaceSettings& settings)
    : _settings(settings),
      _borderCells(static_cast<int>(std::ceil(settings.AgentRadius / settings.CellSize)) + 3) {}

NavTileData NavTileBuilder::Build(const NavBuildInput& input, NavTileCoord tile, const glm::vec2& tileMin,
                                  int maxPolys) const {
    const NavBuildInput::TileShare& share = input.Share(tile);
    if (share.Triangles.empty()) {
        return {};
    }
    const NavSurfaceSettings& s = _settings;
    rcConfig cfg{};
    cfg.cs = s.CellSize;
    cfg.ch = s.CellHeight;
    cfg.walkableSlopeAngle = s.AgentMaxSlope;
    // Height rounds up and climb rounds down, so voxel rounding errs towards less walkable ground:
    // with cells of 0.1, a height of 1.65 needs 17 cells and a climb of 0.25 allows 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.AgentHeight / s.CellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.AgentMaxClimb / s.CellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.AgentRadius / s.CellSize));
    cfg.maxEdgeLen = static_cast<int>(s.EdgeMaxLength / s.CellSize);
    cfg.maxSimplificationError = s.EdgeMaxError;
    // Recast takes an area in cells, so the width is squared: 8 across becomes 64.
    cfg.minRegionArea = s.RegionMinSize * s.RegionMinSize;
    cfg.mergeRegionArea = 0;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.TileSize;
    cfg.borderSize = _borderCells;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    // Recast takes world units here: 6 cells of 0.25 become 1.5 m. Anything below 0.9 cells
    // becomes 0, which turns sampling off.
    cfg.detailSampleDist = s.DetailSampleDistance < 0.9f ? 0.0f : s.CellSize * s.DetailSampleDistance;
    cfg.detailSampleMaxError = s.CellHeight * s.DetailSampleMaxError;
    const float tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The bounds must span exactly cfg.width cells. With 64 cells of 0.25 and a border of 5, a
    // tile at 0 covers -1.25 to 17.25, which is 18.5 m or 74 cells.
    cfg.bmin[0] = tileMin.x - border;
    cfg.bmin[1] = input.FieldMinY();
    cfg.bmin[2] = tileMin.y - border;
    cfg.bmax[0] = tileMin.x + tileWidth + border;
    cfg.bmax[1] = input.FieldMaxY();
    cfg.bmax[2] = tileMin.y + tileWidth + border;

    rcContext ctx(false);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return {};
    }

    // Rasterise only this tile's triangles; Recast clips each to the field.
    std::vector<int> tris;
    tris.reserve(share.Triangles.size() * 3);
    for (const int t : share.Triangles) {
        const int* src = &input.Triangles()[static_cast<std::size_t>(t) * 3];
        tris.insert(tris.end(), src, src + 3);
    }
    const int triCount = static_cast<int>(share.Triangles.size());
    // Zero is Recast's null area, and marking only raises triangles within the slope limit.
    // Steeper ones are still rasterised, so they block the space they fill without being walkable.
    std::vector<unsigned char> areas(share.Triangles.size(), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, input.Vertices().data(), input.VertexCount(),
                            tris.data(), triCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, input.Vertices().data(), input.VertexCount(), tris.data(), areas.data(),
                              triCount, *solid, cfg.walkableClimb)) {
        return {};
    }
    // This filter makes low obstacles walkable again when they are within climbing reach, so it
    // runs before the ledge filter, whose result it would otherwise override.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return {};
    }
    // The later stages read only the compact field, so the larger voxel field is freed early to
    // lower peak memory.
    solid.reset();

    // Obstacles are carved out before the erosion, so agents also keep their radius from them.
    // A span is blocked when an agent standing on it would reach into the obstacle's height range.
    for (const int o : share.Obstacles) {
        const NavBuildInput::Obstacle& obstacle = input.Obstacles()[static_cast<std::size_t>(o)];
        // With an obstacle from 2.0 to 3.0 and an agent height of 1.6, floors from about 0.4 to
        // 3.0 are blocked, while a floor at 0 stays walkable underneath. The outline holds three
        // floats per corner, hence the division.
        rcMarkConvexPolyArea(&ctx, obstacle.Outline.data(), static_cast<int>(obstacle.Outline.size() / 3),
                             obstacle.MinY - s.AgentHeight, obstacle.MaxY, RC_NULL_AREA, *chf);
    }
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        return {};
    }
    // Layer partitioning: nearly watershed quality on open ground with holes, at a fraction of its cost.
    if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) {
        return {};
    }
    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    // Only edges along walls are split to the maximum length; edges shared between regions stay
    // whole.
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours,
                                      RC_CONTOUR_TESS_WALL_EDGES)) {
        return {};
    }
    if (contours->nconts == 0) {
        return {};
    }
    RecastPtr<rcPolyMesh> mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh)) {
        return {};
    }
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        return {};
    }
    // An oversized tile is refused whole rather than cut down. Detour indexes vertices with 16
    // bits, so a count of 0xffff or more cannot be packed.
    if (mesh->npolys == 0 || mesh->npolys > maxPolys || mesh->nverts >= 0xffff) {
        return {};
    }
    // Detour's standard query filter passes a polygon only if it has an included flag bit, so one
    // left at zero would be ignored by searches.
    for (int i = 0; i < mesh->npolys; ++i) {
        if (mesh->areas[i] == RC_WALKABLE_AREA) {
            mesh->flags[i] = kWalkableFlag;
        }
    }

    dtNavMeshCreateParams params{};
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = mesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.AgentHeight;
    params.walkableRadius = s.AgentRadius;
    params.walkableClimb = s.AgentMaxClimb;
    params.tileX = tile.X;
    params.tileY = tile.Y;
    params.tileLayer = 0;
    // Recast has already taken the border off the mesh bounds, so these are the tile's own and not
    // those in cfg.
    rcVcopy(params.bmin, mesh->bmin);
    rcVcopy(params.bmax, mesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    NavTileData out;
    if (!dtCreateNavMeshData(&params, &out.Bytes, &out.Size)) {
        return {};
    }
    out.PolyCount = mesh->npolys;
    return out;
}

}  // namespace platform
