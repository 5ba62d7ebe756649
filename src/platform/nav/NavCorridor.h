#pragma once

// The polygon corridor between two surface points, shared by the surface's path query and the agents.
// Internal to the navigation library: it speaks Detour's types.

#include <DetourNavMeshQuery.h>

namespace platform {

struct NavCorridorResult {
    int Count = 0;
    /// The corridor ends on the goal's polygon.
    bool ReachesGoal = false;
    /// The search ran out of nodes or room before it could settle on the goal.
    bool Truncated = false;
};

/// A goal in plain sight gets the straight line's polygons; otherwise A* decides. A* measures between
/// edge midpoints, which on large polygons picks corridors that bend needlessly on open ground.
NavCorridorResult FindNavCorridor(const dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef start,
                                  dtPolyRef goal, const float* startPos, const float* goalPos,
                                  dtPolyRef* polys, int maxPolys);

}  // namespace platform
