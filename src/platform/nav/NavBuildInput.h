#pragma once

// The surface's input as the tile builds consume it: flat arrays for Recast, obstacle outlines seen
// from above, and each tile's share of both with a fingerprint that tells whether a tile changed.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavSurfaceSettings.h"
#include "platform/nav/NavTypes.h"

namespace platform {

class NavBuildInput {
public:
    /// An obstacle reduced to what the voxel marking needs.
    struct Obstacle {
        /// Convex outline seen from above, as x, y, z triples (y unused). [Units: m]
        std::vector<float> Outline;
        /// [Units: m]
        float MinY = 0.0f;
        float MaxY = 0.0f;
        /// x, z minimum and maximum of the outline. [Units: m]
        glm::vec4 BoundsXZ{0.0f};
        std::uint64_t Fingerprint = 0;
    };

    /// What one tile is built from. Fingerprint is 0 for a tile without ground.
    struct TileShare {
        std::vector<int> Triangles;
        std::vector<int> Obstacles;
        std::uint64_t Fingerprint = 0;
    };

    NavBuildInput(const NavGeometry& geometry, const NavSurfaceSettings& settings);

    bool IsEmpty() const { return _triangleCount == 0; }
    /// Bounds of the ground triangles. [Units: m]
    const NavBounds& GroundBounds() const { return _groundBounds; }

    /// The tile range the ground covers on a grid starting at origin (x, z) with square tiles.
    void TileRange(const glm::vec2& origin, float tileWidth, NavTileCoord& first, NavTileCoord& last) const;

    /// Splits the input among the tiles of [first, last]; border widens every tile on each side,
    /// as Recast's build of a tile reads that far into its neighbours. [Units: m]
    void Distribute(const glm::vec2& origin, float tileWidth, float border, NavTileCoord first,
                    NavTileCoord last);
    const TileShare& Share(NavTileCoord tile) const;

    const std::vector<float>& Vertices() const { return _vertices; }
    int VertexCount() const { return static_cast<int>(_vertices.size() / 3); }
    const std::vector<int>& Triangles() const { return _triangles; }
    const std::vector<Obstacle>& Obstacles() const { return _obstacles; }
    /// Height range every tile's voxel field spans. [Units: m]
    float FieldMinY() const { return _fieldMinY; }
    float FieldMaxY() const { return _fieldMaxY; }

private:
    void AddObstacle(const NavObstacleVolume& obstacle);

    std::vector<float> _vertices;
    std::vector<int> _triangles;
    std::vector<glm::vec4> _triangleBoundsXZ;
    std::vector<std::uint64_t> _triangleFingerprints;
    int _triangleCount = 0;
    std::vector<Obstacle> _obstacles;
    NavBounds _groundBounds;
    float _fieldMinY = 0.0f;
    float _fieldMaxY = 0.0f;
    std::uint64_t _settingsFingerprint = 0;

    NavTileCoord _first;
    NavTileCoord _last;
    std::vector<TileShare> _shares;
    TileShare _emptyShare;
};

}  // namespace platform
