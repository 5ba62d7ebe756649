/*
 * Works out corridors and their corner points for a batch of requests, and later hands a result
 * out only to an asker whose inputs match it exactly. Begin sets the mesh and version, Work runs
 * the requests, and the two Find methods look results up. Requests with the same start polygon and
 * destination share a corridor, while corners belong to one request and refer to their corridor by
 * index. Nothing here locks, so lookups must wait until Work has returned.
 */
#include "platform/nav/NavPathsAhead.h"

#include <cstring>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/nav/NavCorridor.h"

namespace platform {

namespace {

// Stricter than comparing floats: 0.0 and -0.0 differ here, so a result is reused only for the
// very input it was computed from.
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

NavPathsAhead::NavPathsAhead() = default;

NavPathsAhead::~NavPathsAhead() {
    dtFreeNavMeshQuery(_query);
}

// Corridors and corners are emptied by count alone, so their elements keep their buffers for the
// next batch. The query and its node pool stay as well.
void NavPathsAhead::Clear() {
    _requests.clear();
    _corridorCount = 0;
    _cornerCount = 0;
    _cornersOfSlot.clear();
    _mesh = nullptr;
    _version = 0;
    _worked = false;
}

void NavPathsAhead::Begin(std::uint64_t surfaceVersion, const dtNavMesh* mesh, std::size_t slots) {
    Clear();
    _version = surfaceVersion;
    _mesh = mesh;
    // Zero means the slot has no corners; other values are an index into _corners plus one.
    _cornersOfSlot.assign(slots, 0);
}

const dtNavMeshQuery* NavPathsAhead::QueryOn(const dtNavMesh* mesh, int nodes) {
    if (mesh == nullptr) {
        return nullptr;
    }
    if (_query == nullptr) {
        _query = dtAllocNavMeshQuery();
    }
    // Setting up a query is repeated only when the mesh or the node count changes. After a failure
    // both are reset, so the next call tries again.
    if (_queryMesh != mesh || _queryNodes != nodes) {
        const bool ready = dtStatusSucceed(_query->init(mesh, nodes));
        _queryMesh = ready ? mesh : nullptr;
        _queryNodes = ready ? nodes : 0;
    }
    return _queryMesh != nullptr ? _query : nullptr;
}

void NavPathsAhead::Work(const dtQueryFilter& filter, const NavAgentsSettings& settings, int maxPolys) {
    // The planner's own node pool: a search that runs out of nodes is cut short at the same place.
    if (_mesh == nullptr || QueryOn(_mesh, settings.SearchNodes) == nullptr) {
        return;
    }
    const std::size_t maxCorners = static_cast<std::size_t>(settings.MaxPathCorners);
    // Three floats per corner, as Detour writes packed x, y, z.
    _scratchCorners.resize(maxCorners * 3);
    _scratchFlags.resize(maxCorners);
    for (const Request& request : _requests) {
        if (request.Poly == 0 || request.Slot >= _cornersOfSlot.size()) {
            continue;  // off the surface: the planner looks for a polygon first, which is left to it
        }
        // The destination as the planner snaps it when its polygon went with the change.
        NavPolyRef goalPoly = request.GoalPoly;
        glm::vec3 goal = request.Goal;
        if (goalPoly == 0) {
            glm::vec3 found = request.RequestedGoal;
            dtPolyRef ref = 0;
            if (dtStatusFailed(_query->findNearestPoly(glm::value_ptr(request.RequestedGoal),
                                                       glm::value_ptr(settings.DestinationSearchExtents),
                                                       &filter, &ref, glm::value_ptr(found)))) {
                ref = 0;
            }
            // A search that finds nothing nearby can still succeed with a zero reference, so the
            // reference decides, not the status alone.
            goalPoly = ref;
            goal = ref != 0 ? found : request.RequestedGoal;
        }
        if (goalPoly == 0) {
            continue;
        }
        // The corridor of the first agent from this polygon to this destination.
        std::size_t c = 0;
        // The start position is left out of this match: a later agent on the same polygon reuses
        // the corridor searched from the first agent's position. FindCorridor does compare the
        // position, so it answers only for that first one.
        while (c < _corridorCount && !(_corridors[c].Start == request.Poly && _corridors[c].GoalPoly == goalPoly &&
                                       SameBits(_corridors[c].Goal, goal))) {
            ++c;
        }
        if (c == _corridorCount) {
            // The vector may hold elements from an earlier batch beyond the count; one is added
            // only when those are used up.
            if (_corridors.size() == _corridorCount) {
                _corridors.emplace_back();
            }
            Corridor& corridor = _corridors[_corridorCount++];
            corridor.Start = request.Poly;
            corridor.GoalPoly = goalPoly;
            corridor.Position = request.Position;
            corridor.Goal = goal;
            // Detour writes straight into the vector, so it is opened to full length first and cut
            // to the polygons found afterwards. FindCorners relies on that exact size.
            corridor.Polys.resize(static_cast<std::size_t>(maxPolys));
            const NavCorridorResult found =
                FindNavCorridor(*_query, filter, request.Poly, goalPoly, glm::value_ptr(request.Position),
                                glm::value_ptr(goal), corridor.Polys.data(), maxPolys);
            corridor.Count = found.Count;
            corridor.Truncated = found.Truncated;
            corridor.Polys.resize(static_cast<std::size_t>(found.Count));
        }
        const Corridor& corridor = _corridors[c];
        if (corridor.Count == 0) {
            continue;
        }
        // The straight path along it, from this agent's own position.
        glm::vec3 end = goal;
        // A corridor that stops short of the destination is walked to the point of its last
        // polygon closest to the goal.
        if (corridor.Polys.back() != goalPoly) {
            _query->closestPointOnPoly(corridor.Polys.back(), glm::value_ptr(goal), glm::value_ptr(end), nullptr);
        }
        int count = 0;
        const dtStatus status = _query->findStraightPath(
            glm::value_ptr(request.Position), glm::value_ptr(end), corridor.Polys.data(), corridor.Count,
            _scratchCorners.data(), _scratchFlags.data(), nullptr, &count, settings.MaxPathCorners);
        if (_corners.size() == _cornerCount) {
            _corners.emplace_back();
        }
        Corners& corners = _corners[_cornerCount++];
        corners.Generation = request.Generation;
        corners.Position = request.Position;
        corners.Goal = goal;
        corners.GoalPoly = goalPoly;
        corners.Corridor = static_cast<std::uint32_t>(c);
        // A failed result is stored too, so the asker can tell a failure from a path that was
        // never worked out.
        corners.Failed = dtStatusFailed(status);
        corners.Count = count;
        // The last corner's flags are kept because the scratch arrays are overwritten by the next
        // request.
        corners.LastFlags = count > 0 ? _scratchFlags[static_cast<std::size_t>(count - 1)] : 0;
        corners.Points.assign(_scratchCorners.begin(), _scratchCorners.begin() + 3 * count);
        // Stored after the count has grown, so the first corners get 1 and zero stays free for
        // none. If two requests name the same slot, the later one wins.
        _cornersOfSlot[request.Slot] = static_cast<std::uint32_t>(_cornerCount);
    }
    _worked = true;
}

const NavPathsAhead::Corridor* NavPathsAhead::FindCorridor(NavPolyRef start, NavPolyRef goalPoly,
                                                           const glm::vec3& position,
                                                           const glm::vec3& goal) const {
    for (std::size_t c = 0; c < _corridorCount; ++c) {
        const Corridor& corridor = _corridors[c];
        if (corridor.Start == start && corridor.GoalPoly == goalPoly && SameBits(corridor.Goal, goal) &&
            SameBits(corridor.Position, position)) {
            return &corridor;
        }
    }
    return nullptr;
}

// Returns corners only if the agent's generation, position and destination are unchanged and it
// holds the same corridor. The generation tells apart different uses of one slot number.
const NavPathsAhead::Corners* NavPathsAhead::FindCorners(std::uint32_t slot, std::uint32_t generation,
                                                         const glm::vec3& position, const glm::vec3& goal,
                                                         NavPolyRef goalPoly,
                                                         const std::vector<NavPolyRef>& corridor) const {
    if (slot >= _cornersOfSlot.size() || _cornersOfSlot[slot] == 0) {
        return nullptr;
    }
    // Undoes the plus one of the stored value: 1 is the element at index 0.
    const Corners& corners = _corners[_cornersOfSlot[slot] - 1];
    if (corners.Generation != generation || corners.GoalPoly != goalPoly || !SameBits(corners.Position, position) ||
        !SameBits(corners.Goal, goal)) {
        return nullptr;
    }
    // Corners follow from the polygons they were pulled through, so a different corridor between
    // the same points makes them useless. Sizes are compared first to keep the byte comparison
    // within both arrays.
    const std::vector<NavPolyRef>& along = _corridors[corners.Corridor].Polys;
    if (along.size() != corridor.size() ||
        std::memcmp(along.data(), corridor.data(), along.size() * sizeof(NavPolyRef)) != 0) {
        return nullptr;
    }
    return &corners;
}

}  // namespace platform
