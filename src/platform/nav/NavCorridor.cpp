/*
 * Finds the polygons between two points by trying a straight ray first and a full path search
 * second, both writing into the caller's buffer. A count of zero means neither gave a corridor.
 */
#include "platform/nav/NavCorridor.h"

#include <cfloat>

namespace platform {

NavCorridorResult FindNavCorridor(const dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef start,
                                  dtPolyRef goal, const float* startPos, const float* goalPos,
                                  dtPolyRef* polys, int maxPolys) {
    NavCorridorResult result;
    float t = 0.0f;
    float normal[3];
    int count = 0;
    const dtStatus ray =
        query.raycast(start, startPos, goalPos, &filter, &t, normal, polys, &count, maxPolys);
    // Detour reports FLT_MAX when the ray reached its end without meeting an edge.
    if (dtStatusSucceed(ray) && !dtStatusDetail(ray, DT_BUFFER_TOO_SMALL) && t == FLT_MAX && count > 0 &&
        polys[count - 1] == goal) {
        result.Count = count;
        result.ReachesGoal = true;
        return result;
    }
    // The ray may have left polygons in the buffer; they are dropped and the search writes from
    // the start.
    count = 0;
    const dtStatus status = query.findPath(start, goal, startPos, goalPos, &filter, polys, &count, maxPolys);
    if (dtStatusFailed(status) || count == 0) {
        return result;
    }
    result.Count = count;
    result.ReachesGoal = polys[count - 1] == goal;
    // A search that ends short of the goal with nodes and room to spare is not truncated: the goal
    // can't be reached, so searching on from the corridor's end would not help.
    result.Truncated =
        !result.ReachesGoal && (dtStatusDetail(status, DT_OUT_OF_NODES) ||
                                dtStatusDetail(status, DT_BUFFER_TOO_SMALL) || count == maxPolys);
    return result;
}

}  // namespace platform
