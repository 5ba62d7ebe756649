#pragma once

// Voxel and agent sizes the walkable surface is built for; one set for every agent that walks on it.

namespace platform {

struct NavSurfaceSettings {
    /// Horizontal voxel size; smaller follows outlines closer but builds slower. [Units: m] [Limit: > 0]
    float CellSize = 0.25f;
    /// Vertical voxel size. [Units: m] [Limit: > 0]
    float CellHeight = 0.1f;
    /// Clearance an agent needs above the ground. [Units: m] [Limit: >= 3 * CellHeight]
    float AgentHeight = 1.6f;
    /// Agents keep this far from obstacles and from the edge of the ground. [Units: m] [Limit: >= 0]
    float AgentRadius = 0.3f;
    /// Highest step an agent walks up or down. [Units: m] [Limit: >= 0]
    float AgentMaxClimb = 0.3f;
    /// Steepest walkable slope. [Units: degrees] [Limit: 0 <= value < 90]
    float AgentMaxSlope = 45.0f;
    /// Side of one tile; a rebuild redoes whole tiles, so this trades rebuild cost against the
    /// number of tiles. [Units: cells] [Limit: 16 to 256]
    int TileSize = 64;
    /// Longest polygon edge along the outline of the surface. [Units: m] [Limit: >= 0, 0 = no limit]
    float EdgeMaxLength = 12.0f;
    /// How far a simplified outline may stray from the voxel outline. [Units: cells] [Limit: >= 0]
    float EdgeMaxError = 1.3f;
    /// Islands smaller than this are dropped. [Units: cells across] [Limit: >= 0]
    int RegionMinSize = 8;
    /// How far apart the height detail is sampled; 0 keeps the polygons' own heights.
    /// [Units: cells] [Limit: 0 or >= 0.9]
    float DetailSampleDistance = 6.0f;
    /// How far the height detail may stray from the voxels. [Units: cell heights] [Limit: >= 0]
    float DetailSampleMaxError = 1.0f;
};

}  // namespace platform
