#pragma once

// Paths worked out ahead of the navigation step that plans them. When a change of the walkable surface is
// swapped in, the agents whose paths cross it (or whose polygons it took) re-plan in the next frame's
// navigation step. What those plans will be is known at the swap: the agents stand still until that
// step. So their corridors and corners are found away from the game thread in the time between the
// two, from a copy of each agent's position and destination, and the step takes a result only where its
// own inputs are the same to the bit (anything that changed an agent meanwhile, or a search budget that
// put its plan off to a later frame, makes it plan as it always did). The walk is the same either way.
// Internal to the navigation library: it speaks Detour's types.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavAgentsSettings.h"
#include "platform/nav/NavTypes.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace platform {

class NavPathsAhead {
public:
    /// What the planner will start from for one agent.
    struct Request {
        std::uint32_t Slot = 0;
        std::uint32_t Generation = 0;
        NavPolyRef Poly = 0;
        glm::vec3 Position{0.0f};
        /// 0: the destination is snapped to the surface first, as the planner does.
        NavPolyRef GoalPoly = 0;
        glm::vec3 Goal{0.0f};
        glm::vec3 RequestedGoal{0.0f};
    };
    /// A corridor found from one start point to one destination.
    struct Corridor {
        NavPolyRef Start = 0;
        NavPolyRef GoalPoly = 0;
        glm::vec3 Position{0.0f};
        glm::vec3 Goal{0.0f};
        int Count = 0;
        bool Truncated = false;
        std::vector<NavPolyRef> Polys;
    };
    /// The straight path of one agent along one corridor, as findStraightPath gave it.
    struct Corners {
        std::uint32_t Generation = 0;
        glm::vec3 Position{0.0f};
        glm::vec3 Goal{0.0f};
        NavPolyRef GoalPoly = 0;
        std::uint32_t Corridor = 0;
        bool Failed = false;
        int Count = 0;
        unsigned char LastFlags = 0;
        /// Count corners, three floats each.
        std::vector<float> Points;
    };

    NavPathsAhead();
    ~NavPathsAhead();
    NavPathsAhead(const NavPathsAhead&) = delete;
    NavPathsAhead& operator=(const NavPathsAhead&) = delete;

    /// Forgets every request and result.
    void Clear();
    /// Starts a new set for `surfaceVersion` of `mesh` (requests are added in the order the planner
    /// will take them).
    void Begin(std::uint64_t surfaceVersion, const dtNavMesh* mesh, std::size_t slots);
    void Add(const Request& request) { _requests.push_back(request); }
    bool HasRequests() const { return !_requests.empty(); }

    /// This object's own query object, set up on `mesh` with `nodes` search nodes (nullptr if that
    /// fails). For work on the same thread as Work.
    const dtNavMeshQuery* QueryOn(const dtNavMesh* mesh, int nodes);
    /// Works every request out. Pure: reads the mesh and the requests and writes only this object, so it
    /// may run on any thread while nothing changes the mesh. Agents that share a start polygon and a
    /// destination share the corridor of the first of them, as the planner's cache has them share it.
    void Work(const dtQueryFilter& filter, const NavAgentsSettings& settings, int maxPolys);

    /// The results stand for this surface version and mesh (false before Work or after Clear).
    bool Holds(std::uint64_t surfaceVersion, const dtNavMesh* mesh) const {
        return _worked && _version == surfaceVersion && _mesh == mesh;
    }
    /// The corridor found between exactly these inputs, or nullptr.
    const Corridor* FindCorridor(NavPolyRef start, NavPolyRef goalPoly, const glm::vec3& position,
                                 const glm::vec3& goal) const;
    /// The corners of the agent in `slot` of `generation`, if they were worked out from exactly this
    /// position, destination and corridor.
    const Corners* FindCorners(std::uint32_t slot, std::uint32_t generation, const glm::vec3& position,
                               const glm::vec3& goal, NavPolyRef goalPoly,
                               const std::vector<NavPolyRef>& corridor) const;
    std::size_t CornerCount() const { return _cornerCount; }

private:
    std::vector<Request> _requests;
    std::vector<Corridor> _corridors;
    std::size_t _corridorCount = 0;
    std::vector<Corners> _corners;
    std::size_t _cornerCount = 0;
    /// Index + 1 in _corners of each agent slot's result (0: none).
    std::vector<std::uint32_t> _cornersOfSlot;
    std::vector<float> _scratchCorners;
    std::vector<unsigned char> _scratchFlags;
    dtNavMeshQuery* _query = nullptr;
    const dtNavMesh* _queryMesh = nullptr;
    int _queryNodes = 0;
    const dtNavMesh* _mesh = nullptr;
    std::uint64_t _version = 0;
    bool _worked = false;
};

}  // namespace platform
