#pragma once

// The agent system: an indexed pool of walkers on one NavSurface, each following the straight-path
// corners of its own path to its destination, all stepped together once per frame.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavAgentId.h"
#include "platform/nav/NavAgentsSettings.h"
#include "platform/nav/NavPathCache.h"
#include "platform/nav/NavPathsAhead.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavTypes.h"

class dtNavMeshQuery;

namespace platform {

class JobSystem;

/// Path searches are budgeted per frame and queued beyond it; corridors are shared through a cache
/// keyed by start polygon and destination. Agents pass through each other: holding back behind
/// others is the game's business (it sets speed 0). Steady-state frames allocate nothing.
/// The surface must outlive the pool; a rebuild of the surface is noticed at the next call.
class NavAgents {
public:
    /// Counters of the latest Update, for benchmarks and tuning.
    struct FrameStats {
        int PathSearches = 0;
        int SharedPaths = 0;
        int WaitingRequests = 0;
        int MovedAgents = 0;
        /// Planned paths whose corners were taken from the paths worked out ahead (PrepareAhead).
        int PathsAhead = 0;
    };

    explicit NavAgents(const NavSurface& surface, const NavAgentsSettings& settings = {});
    ~NavAgents();
    NavAgents(const NavAgents&) = delete;
    NavAgents& operator=(const NavAgents&) = delete;

    /// Adds an enabled agent without destination at the surface point nearest to position.
    /// speed: [Units: m/s] [Limit: >= 0]; stoppingDistance: [Units: m] [Limit: >= 0]
    NavAgentId Add(const glm::vec3& position, float speed, float stoppingDistance);
    /// Frees the agent's slot for reuse; the id, and every copy of it, then reads as gone.
    void Remove(NavAgentId id);
    bool Contains(NavAgentId id) const;
    std::size_t Count() const { return _liveCount; }

    /// Heads for the surface point nearest to `destination` (see DestinationSearchExtents). Setting the
    /// destination it already has costs nothing and keeps the path.
    void SetDestination(NavAgentId id, const glm::vec3& destination);
    /// Forgets the destination; the agent stands where it is.
    void ClearDestination(NavAgentId id);
    bool HasDestination(NavAgentId id) const;
    /// The destination as snapped to the surface (as set, if nothing of the surface was near it).
    glm::vec3 Destination(NavAgentId id) const;

    /// A speed of 0 holds the agent where it stands; it keeps its destination and path.
    /// [Units: m/s] [Limit: >= 0]
    void SetSpeed(NavAgentId id, float speed);
    float Speed(NavAgentId id) const;
    /// The agent stops once this close to its destination. [Units: m] [Limit: >= 0]
    void SetStoppingDistance(NavAgentId id, float distance);
    float StoppingDistance(NavAgentId id) const;
    /// A disabled agent neither moves nor plans; enabling it plans its path afresh.
    void SetEnabled(NavAgentId id, bool enabled);
    bool IsEnabled(NavAgentId id) const;

    /// Puts the agent on the surface point nearest to position, keeping its destination (its path is
    /// planned afresh).
    void Warp(NavAgentId id, const glm::vec3& position);
    glm::vec3 Position(NavAgentId id) const;
    /// Movement of the latest Update divided by its delta. [Units: m/s]
    glm::vec3 Velocity(NavAgentId id) const;
    /// Corners of the current straight path: corner 0 is the agent's own position, the last one the
    /// destination (or the reachable point nearest it). Just the position while no path is planned.
    /// Valid until the next call that changes this agent or the next Update.
    std::span<const glm::vec3> PathCorners(NavAgentId id) const;
    /// Hints, for a pass that reads many agents' state: ask for the cache lines of the agent's record
    /// ahead of the read, and (once the record is in) for those of its next corners.
    void PrefetchRecord(NavAgentId id) const;
    void PrefetchCorners(NavAgentId id) const;
    /// A path has been asked for and not yet planned (the search budget was spent).
    bool IsPathPending(NavAgentId id) const;
    /// Within stopping distance of the destination.
    bool HasArrived(NavAgentId id) const;

    /// Plans waiting paths within the budget, then moves every enabled agent by its speed x delta
    /// along its path. With `jobs` the moves run on its workers, each with a query object of its own;
    /// the results are the same for any number of them. deltaTime: [Units: s] [Limit: >= 0]
    void Update(float deltaTime, JobSystem* jobs = nullptr);
    const FrameStats& LastFrameStats() const { return _stats; }
    /// Snaps the agents whose polygons a change of the surface took away to the new surface now, ahead of
    /// the next call that catches up with it, which then takes these answers as they are (they cannot
    /// differ: nothing moves an agent before that call). Lets the end of the frame that swaps a change
    /// in carry that part of the work instead of the frame after it. With `jobs`, on its workers.
    void SnapToChangedSurface(JobSystem* jobs = nullptr);
    /// After SnapToChangedSurface: notes what the next Update will plan (the paths waiting, and those the
    /// change sends to re-plan) from each agent as it stands, for WorkAhead. False when there is nothing
    /// to work out.
    bool PrepareAhead();
    /// Works the prepared paths out (NavPathsAhead). Reads only the surface and what PrepareAhead noted,
    /// so it may run on another thread while the game goes on, as long as it has returned before the
    /// next Update and before the surface changes. The next Update takes the results where its inputs are
    /// the same to the bit, and forgets them.
    void WorkAhead();
    /// SnapToChangedSurface, PrepareAhead and WorkAhead in one, with a query object of its own: it reads
    /// the agents and the surface and writes only what the next call that catches up with the surface
    /// reads, so it may run on another thread while the game goes on, as long as every call that changes
    /// an agent or the pool waits for it first (WaitBeforeChanges) and the surface does not change
    /// meanwhile. Returns the time it took. [Units: ms]
    double SnapAndPlanAhead();
    /// `wait` is called (once) by the next call that changes an agent or the pool (an Update included),
    /// before it changes anything: it waits for SnapAndPlanAhead running elsewhere.
    void WaitBeforeChanges(std::function<void()> wait) { _waitBeforeChange = std::move(wait); }
    /// Slots of the agents that moved in the latest Update (for syncing their objects).
    std::span<const std::uint32_t> MovedAgents() const { return _moved; }
    /// The id of the live agent in a slot (null if none), e.g. for MovedAgents.
    NavAgentId IdAt(std::uint32_t index) const;

private:
    enum Flag : std::uint16_t {
        Live = 1 << 0,
        Enabled = 1 << 1,
        HasGoal = 1 << 2,
        Queued = 1 << 3,
        /// Corners end short of the goal because a search or the corner list was cut short.
        PathTruncated = 1 << 4,
        Arrived = 1 << 5,
        /// A path request is outstanding and the current corners do not lead to the new goal.
        AwaitingPath = 1 << 6,
    };

    struct Agent {
        glm::vec3 Position{0.0f};
        NavPolyRef Poly = 0;
        glm::vec3 Goal{0.0f};
        NavPolyRef GoalPoly = 0;
        glm::vec3 RequestedGoal{0.0f};
        glm::vec3 Velocity{0.0f};
        float Speed = 0.0f;
        float StoppingDistance = 0.0f;
        std::uint32_t Generation = 0;
        std::uint16_t Flags = 0;
        /// Index in Corners of the agent's own position; corners before it are behind the agent.
        std::uint32_t FirstCorner = 0;
        /// Ground-plane box (min x, min z, max x, max z) round every corner the path has had since it
        /// was set, the agent's own corner as it moved included: a surface change outside it cannot
        /// touch the path, which spares reading the corners.
        glm::vec4 PathBox{0.0f};
        std::vector<glm::vec3> Corners;
    };

    /// A destination as snapped to one version of the surface. A crowd heads for a few entrances and
    /// exits, and the search round a destination is wide, so each is searched once per version.
    struct SnappedGoal {
        glm::vec3 Requested{0.0f};
        glm::vec3 OnSurface{0.0f};
        NavPolyRef Poly = 0;
        std::uint64_t Version = 0;
        const void* Mesh = nullptr;
        bool Used = false;
    };
    static constexpr std::size_t kSnappedGoalSlots = 64;

    /// Calls and forgets the wait set by WaitBeforeChanges, if any.
    void Settle() {
        if (_waitBeforeChange) {
            std::function<void()> wait = std::move(_waitBeforeChange);
            _waitBeforeChange = nullptr;
            wait();
        }
    }
    /// SnapToChangedSurface's work, on the job system's workers or (with `own`) with that query object on
    /// the calling thread alone.
    void Snap(JobSystem* jobs, const dtNavMeshQuery* own);
    Agent* Find(NavAgentId id);
    const Agent* Find(NavAgentId id) const;
    /// Catches up with a rebuilt surface: fixes stale polygon references, re-plans paths that cross
    /// changed tiles. Runs at the start of every call that queries the surface; with `jobs` (from
    /// Update) the agents are brought up to it on the workers, and ask for their paths in slot order.
    void FollowSurface(JobSystem* jobs = nullptr);
    /// One agent's part of FollowSurface; true when its path must be planned again.
    bool FollowAgent(std::uint32_t index, const dtNavMeshQuery& query, bool full);
    bool CrossesChange(const Agent& agent) const;
    /// Fills _changedTiles from the surface's latest change (left empty when it was `full`).
    void TakeChangedTiles(bool full);
    void RequestPath(std::uint32_t index);
    void ResetCorners(Agent& agent) const;
    bool SnapGoal(Agent& agent);
    /// The surface point (and its polygon, 0 if none) nearest to a requested destination.
    NavPolyRef SnapDestination(const glm::vec3& requested, glm::vec3& onSurface);
    /// Plans one waiting path; false when it needs a search and none is left in this frame's budget.
    bool PlanPath(std::uint32_t index, int& searchesLeft);
    /// Per-worker room for one straight path.
    struct WorkerScratch {
        std::vector<float> Corners;
        std::vector<unsigned char> Flags;
        /// Corners taken from the paths worked out ahead since SetCornersDue last counted them.
        int AheadTaken = 0;
    };
    void SetCornersFrom(std::uint32_t index, const NavPathCache::Entry& corridor, const dtNavMeshQuery& query,
                        WorkerScratch& scratch);
    /// A planned path whose corners are still to be found: its agent's slot and the corridor it follows.
    struct CornersDue {
        std::uint32_t Agent = 0;
        const NavPathCache::Entry* Corridor = nullptr;
    };
    /// Sets the corners of every path planned so far in this Update (on the workers with `jobs`).
    void SetCornersDue(JobSystem* jobs);
    /// What a step asks of the pool once all have moved (the steps themselves touch only their agent).
    enum StepResult : std::uint8_t { Moved = 1, NeedsPath = 2 };
    std::uint8_t Step(std::uint32_t index, float deltaTime, dtNavMeshQuery& query);
    /// One query object per worker beyond the first (which uses _query), on the current mesh.
    dtNavMeshQuery* WorkerQuery(int worker);
    /// Threads the job system runs a loop on, every one's query object and scratch ready (1 without jobs).
    int PrepareWorkers(JobSystem* jobs);
    bool CheckArrival(Agent& agent) const;
    NavPolyRef NearestPoly(const glm::vec3& point, const glm::vec3& extents, glm::vec3& onSurface) const;
    NavPolyRef NearestPoly(const dtNavMeshQuery& query, const glm::vec3& point, const glm::vec3& extents,
                           glm::vec3& onSurface) const;

    const NavSurface& _surface;
    NavAgentsSettings _settings;
    dtNavMeshQuery* _query = nullptr;
    const void* _queryMesh = nullptr;
    std::uint64_t _seenVersion = 0;
    NavPathCache _cache;
    /// Direct-mapped by the destination's bits; an entry of another surface never matches.
    std::array<SnappedGoal, kSnappedGoalSlots> _snappedGoals{};

    std::vector<Agent> _agents;
    std::vector<std::uint32_t> _freeSlots;
    std::size_t _liveCount = 0;
    /// FIFO of slots waiting for a path; may hold stale entries (their Queued flag is clear).
    std::vector<std::uint32_t> _requests;
    std::size_t _requestHead = 0;

    std::vector<std::uint32_t> _moved;
    /// This frame's walkers and what each step asked for, in slot order.
    std::vector<std::uint32_t> _steppers;
    std::vector<std::uint8_t> _stepResults;
    std::vector<dtNavMeshQuery*> _workerQueries;
    /// The mesh each worker query was set up on.
    std::vector<const void*> _workerMeshes;
    FrameStats _stats;
    /// Index 0 is the calling thread's.
    std::vector<WorkerScratch> _scratch;
    std::vector<CornersDue> _cornersDue;
    /// The latest change's tiles as ground-plane boxes, and which agents it sent to plan again.
    std::vector<glm::vec4> _changedTiles;
    std::vector<std::uint8_t> _replans;
    /// An agent's polygon and position on the surface version SnapToChangedSurface saw, and whether its
    /// path crosses the change, for the agent of that generation.
    struct Snapped {
        std::uint32_t Generation = 0;
        bool Stale = false;
        bool Crosses = false;
        /// An enabled agent with a destination, not waiting for a path, that the change sends to re-plan
        /// (for PrepareAhead).
        bool Replans = false;
        /// Catching up with the change may alter the agent (FollowAgent): a stale polygon, or a
        /// destination whose goal polygon is stale or whose path crosses the change.
        bool Follows = false;
        NavPolyRef Poly = 0;
        glm::vec3 Position{0.0f};
    };
    static_assert(sizeof(Snapped) == 24, "a small row per agent: the list of those to follow is made from it");
    std::vector<Snapped> _snapped;
    /// The slots, in order, of the agents that catching up with a partial change may alter (a stale
    /// polygon, or a destination with a stale goal polygon or a path across the change), as the snap
    /// found them; catching up with that change visits these alone, the others standing as they are.
    std::vector<std::uint32_t> _snappedFollow;
    /// The surface version _snapped holds answers for (0: none).
    std::uint64_t _snappedVersion = 0;
    NavPathsAhead _ahead;
    /// PrepareAhead has noted paths that an Update has not yet taken or forgotten.
    bool _aheadPrepared = false;
    /// This Update reads _ahead (it holds results for the surface as it stands).
    bool _aheadInUse = false;
    std::function<void()> _waitBeforeChange;
};

}  // namespace platform
