/*
 * Keeps a pool of agents that walk on a Detour navigation mesh. Setters change an agent's record
 * and, where its path is affected, put its slot in a queue. Update brings the agents up to the
 * current surface, then serves the queue within two budgets: PlanPath finds or shares a corridor
 * of polygons, SetCornersDue turns it into corners, and Step walks along them. Parallel loops
 * write to one agent or result entry per item; the shared queue is filled afterwards in slot
 * order. Snap and the planning ahead work out the same answers earlier, and these are taken where
 * the surface version and inputs still match.
 */
#include "platform/nav/NavAgents.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Prefetch.h"
#include "platform/jobs/JobSystem.h"
#include "platform/nav/NavCorridor.h"

namespace platform {

namespace {

// An agent's step reaches at most a few polygons; moveAlongSurface searches a small pool anyway.
constexpr int kMaxVisitedPerStep = 8;
// Arrival and corner tests tolerate this much float noise. [Units: m]
constexpr float kEpsilon = 1e-3f;

// Step measures its walking budget with this, so a slope costs no more than flat ground. Arrival
// is tested with the full 3D distance instead.
float DistanceXZ(const glm::vec3& a, const glm::vec3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Boxes are packed as (min x, min z, max x, max z), so box.y and box.w hold world z. The box (0,
// 0, 0, 0) with the point (3, 1, -2) becomes (0, -2, 3, 0).
void Enclose(glm::vec4& box, const glm::vec3& point) {
    box.x = std::min(box.x, point.x);
    box.y = std::min(box.y, point.z);
    box.z = std::max(box.z, point.x);
    box.w = std::max(box.w, point.z);
}

// Compares bits, not values, to agree with the hash in SnapDestination: 0 and -0 count as
// different, and a NaN matches itself.
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// The limits are clamped here once, and the rest of the code relies on them without checking
// again.
NavAgents::NavAgents(const NavSurface& surface, const NavAgentsSettings& settings)
    : _surface(surface),
      _settings(settings),
      _cache(settings.PathCacheSlots, std::max(8, settings.MaxPathPolys)) {
    // Takes the cache's own length, so the settings and the buffers that PlanPath sizes from the
    // cache agree.
    _settings.MaxPathPolys = _cache.MaxPolys();
    // A path needs at least its start and one corner to walk to.
    _settings.MaxPathCorners = std::max(2, _settings.MaxPathCorners);
    // With no searches allowed, PlanPath would refuse the first path missing from the cache, and
    // the queue would stop there for good.
    _settings.MaxPathSearchesPerFrame = std::max(1, _settings.MaxPathSearchesPerFrame);
    _settings.MaxPathUpdatesPerFrame = std::max(1, _settings.MaxPathUpdatesPerFrame);
    // The upper bound is what Detour's 16-bit node indices can address; init fails on a larger
    // pool.
    _settings.SearchNodes = std::clamp(_settings.SearchNodes, 64, 65535);
    _query = dtAllocNavMeshQuery();
    _scratch.resize(1);
    // Three floats per corner, as findStraightPath writes packed x, y, z. Entry 0 belongs to the
    // calling thread, and PrepareWorkers copies it for the others.
    _scratch[0].Corners.resize(static_cast<std::size_t>(_settings.MaxPathCorners) * 3);
    _scratch[0].Flags.resize(static_cast<std::size_t>(_settings.MaxPathCorners));
    _cornersDue.reserve(static_cast<std::size_t>(_settings.MaxPathUpdatesPerFrame));
    // With the version marked as seen, the call below does its work only if the mesh differs from
    // _queryMesh.
    _seenVersion = _surface.Version();
    FollowSurface();
}

// The query objects are owned through raw pointers from dtAllocNavMeshQuery, so they must go back
// to Detour's own free function.
NavAgents::~NavAgents() {
    dtFreeNavMeshQuery(_query);
    for (dtNavMeshQuery* q : _workerQueries) dtFreeNavMeshQuery(q);
}

// Gives the query object that belongs to a worker, bound to the mesh in use, or null if binding
// failed. Worker 0 is the calling thread with _query; worker n has entry n - 1. PrepareWorkers
// calls this for each worker before a parallel loop, so that inside the loop it finds the mesh
// already bound and writes nothing.
dtNavMeshQuery* NavAgents::WorkerQuery(int worker) {
    if (worker == 0)
        return _query;
    const std::size_t i = static_cast<std::size_t>(worker - 1);
    // Moving along the surface uses the query's small node pool only; a few nodes for the rest.
    constexpr int kWorkerSearchNodes = 64;
    if (_workerMeshes[i] != _queryMesh) {
        // Forgets the old mesh before init, so a failed init is not taken for a bound query and is
        // tried again on the next call.
        _workerMeshes[i] = nullptr;
        if (dtStatusSucceed(_workerQueries[i]->init(_surface.Mesh(), kWorkerSearchNodes)))
            _workerMeshes[i] = _queryMesh;
    }
    return _workerMeshes[i] == _queryMesh ? _workerQueries[i] : nullptr;
}

// Returns how many threads the caller may use; 1 means to run the loop on the calling thread. Four
// threads need three worker queries and four scratch entries. Neither list shrinks.
int NavAgents::PrepareWorkers(JobSystem* jobs) {
    const int threads = jobs != nullptr ? jobs->ThreadCount() : 1;
    if (threads <= 1 || _queryMesh == nullptr) {
        return 1;
    }
    // The query objects and scratch are made here, on the calling thread, before any worker needs one.
    while (_workerQueries.size() + 1 < static_cast<std::size_t>(threads)) {
        _workerQueries.push_back(dtAllocNavMeshQuery());
        _workerMeshes.push_back(nullptr);
    }
    while (_scratch.size() < static_cast<std::size_t>(threads)) {
        // The copy brings the buffer sizes set in the constructor. Its AheadTaken count is 0 at
        // this point, because SetCornersDue resets the counts after each run.
        _scratch.push_back(_scratch.front());
    }
    for (int w = 1; w < threads; ++w) {
        if (WorkerQuery(w) == nullptr) {
            return 1;  // not expected: a query object on a built surface; one thread is safe all the same
        }
    }
    return threads;
}

// ---------------------------------------------------------------------------------------------
// The pool.
// ---------------------------------------------------------------------------------------------

NavAgents::Agent* NavAgents::Find(NavAgentId id) {
    // This also turns away a null id, whose index is the largest 32-bit value.
    if (id.Index >= _agents.size()) {
        return nullptr;
    }
    Agent& agent = _agents[id.Index];
    // Remove raises the generation, so the id {3, 0} stops matching once slot 3 is freed, even
    // after Add has handed the slot out again as {3, 1}.
    return (agent.Flags & Live) && agent.Generation == id.Generation ? &agent : nullptr;
}

const NavAgents::Agent* NavAgents::Find(NavAgentId id) const {
    // The other overload writes nothing, so casting const away changes no agent.
    return const_cast<NavAgents*>(this)->Find(id);
}

bool NavAgents::Contains(NavAgentId id) const {
    return Find(id) != nullptr;
}

// Lets a caller walk the pool by slot: a free or out-of-range slot gives a null id.
NavAgentId NavAgents::IdAt(std::uint32_t index) const {
    if (index >= _agents.size() || !(_agents[index].Flags & Live)) {
        return {};
    }
    return {index, _agents[index].Generation};
}

// Catches up with the surface before it takes a slot. The new agent is then placed on the current
// mesh, and a pending snap has been used up before the slot's contents change. The slot freed last
// is reused first.
NavAgentId NavAgents::Add(const glm::vec3& position, float speed, float stoppingDistance) {
    Settle();
    FollowSurface();
    std::uint32_t index = 0;
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_agents.size());
        _agents.emplace_back();
        // Room for the longest path up front, so SetCornersFrom does not have to allocate while it
        // runs on a worker.
        _agents.back().Corners.reserve(static_cast<std::size_t>(_settings.MaxPathCorners) + 1);
    }
    Agent& agent = _agents[index];
    const std::uint32_t generation = agent.Generation;
    // Resetting the record would drop two things that must outlive it: the corner buffer with its
    // capacity, and the generation, without which handles to earlier agents of this slot could
    // match again.
    std::vector<glm::vec3> corners = std::move(agent.Corners);
    agent = Agent{};
    agent.Corners = std::move(corners);
    agent.Generation = generation;
    agent.Flags = Live | Enabled;
    // With 0.0f as the first argument, std::max gives 0 for a NaN as well as for a negative speed.
    agent.Speed = std::max(0.0f, speed);
    agent.StoppingDistance = std::max(0.0f, stoppingDistance);
    agent.Poly = NearestPoly(position, _settings.PositionSearchExtents, agent.Position);
    // Nothing within reach: the agent stays where it was put, with polygon 0. FollowAgent and
    // PlanPath both look for a polygon again when they meet a 0.
    if (agent.Poly == 0) {
        agent.Position = position;
    }
    ResetCorners(agent);
    ++_liveCount;
    return {index, generation};
}

void NavAgents::Remove(NavAgentId id) {
    Settle();
    Agent* agent = Find(id);
    if (agent == nullptr) {
        return;
    }
    // This drops Queued too. The slot's index may still be in _requests, and Update passes over it
    // because the flag is gone.
    agent->Flags = 0;
    ++agent->Generation;
    agent->Corners.clear();
    _freeSlots.push_back(id.Index);
    --_liveCount;
}

// Shrinks the path to the agent's own position. With no corner after FirstCorner, Update does not
// step the agent, so it stands until a path is set.
void NavAgents::ResetCorners(Agent& agent) const {
    agent.Corners.clear();
    agent.Corners.push_back(agent.Position);
    agent.FirstCorner = 0;
    agent.PathBox = {agent.Position.x, agent.Position.z, agent.Position.x, agent.Position.z};
}

NavPolyRef NavAgents::NearestPoly(const glm::vec3& point, const glm::vec3& extents,
                                  glm::vec3& onSurface) const {
    return NearestPoly(*_query, point, extents, onSurface);
}

// Returns 0 when there is no usable mesh, when the query fails or when no polygon lies within the
// extents. Callers test for 0 and don't need to tell these apart. The query is a parameter because
// a Detour query writes to its own node pool, so each thread must bring its own.
NavPolyRef NavAgents::NearestPoly(const dtNavMeshQuery& query, const glm::vec3& point,
                                  const glm::vec3& extents, glm::vec3& onSurface) const {
    if (_queryMesh == nullptr) {
        return 0;
    }
    dtPolyRef ref = 0;
    if (dtStatusFailed(query.findNearestPoly(glm::value_ptr(point), glm::value_ptr(extents),
                                             &_surface.Filter(), &ref, glm::value_ptr(onSurface)))) {
        return 0;
    }
    return ref;
}

// ---------------------------------------------------------------------------------------------
// Properties.
// ---------------------------------------------------------------------------------------------

void NavAgents::SetDestination(NavAgentId id, const glm::vec3& destination) {
    Settle();
    Agent* agent = Find(id);
    if (agent == nullptr) {
        return;
    }
    // Game code sets the same destination every frame while walking; that must stay free.
    if ((agent->Flags & HasGoal) && agent->RequestedGoal == destination) {
        return;
    }
    // Comes after the early return, so a repeated destination costs a lookup and a compare, and
    // before SnapGoal, so the goal polygon belongs to the current mesh.
    FollowSurface();
    agent->RequestedGoal = destination;
    agent->Flags |= HasGoal;
    agent->Flags &= ~(Arrived | PathTruncated);
    SnapGoal(*agent);
    // The old corners lead to the old goal, so they go at once and the agent stands until its path
    // is planned. After a surface change it keeps walking them instead, see FollowAgent.
    ResetCorners(*agent);
    agent->Flags |= AwaitingPath;
    RequestPath(id.Index);
}

// Snaps from RequestedGoal, not from the last Goal, so repeated rebuilds cannot make the
// destination drift. Off the surface, Goal falls back to the requested point and the polygon is 0.
bool NavAgents::SnapGoal(Agent& agent) {
    glm::vec3 onSurface = agent.RequestedGoal;
    agent.GoalPoly = SnapDestination(agent.RequestedGoal, onSurface);
    agent.Goal = agent.GoalPoly != 0 ? onSurface : agent.RequestedGoal;
    return agent.GoalPoly != 0;
}

// Remembers recent snaps in a small table with one candidate slot per hash, so many agents sent to
// one point share a single query. A miss (polygon 0) is remembered too, and holds until the
// surface version changes.
NavPolyRef NavAgents::SnapDestination(const glm::vec3& requested, glm::vec3& onSurface) {
    std::uint32_t bits[3];
    std::memcpy(bits, &requested, sizeof bits);
    const std::uint64_t h = (bits[0] * 0x9e3779b97f4a7c15ull) ^ (bits[1] * 0xc2b2ae3d27d4eb4full) ^
                            (bits[2] * 0x165667b19e3779f9ull);
    // Picks the slot from bit 40 upwards, where the multiplications have mixed the input bits
    // better than at the bottom. Two destinations that share a slot simply overwrite each other.
    SnappedGoal& slot = _snappedGoals[(h >> 40) % kSnappedGoalSlots];
    const std::uint64_t version = _surface.Version();
    // The mesh is compared along with the version, because a polygon reference means something
    // only in the mesh it came from.
    if (slot.Used && slot.Version == version && slot.Mesh == _queryMesh &&
        SameBits(slot.Requested, requested)) {
        onSurface = slot.OnSurface;
        return slot.Poly;
    }
    glm::vec3 found = requested;
    const NavPolyRef poly = NearestPoly(requested, _settings.DestinationSearchExtents, found);
    slot = SnappedGoal{requested, found, poly, version, _queryMesh, true};
    onSurface = found;
    return poly;
}

void NavAgents::ClearDestination(NavAgentId id) {
    Settle();
    if (Agent* agent = Find(id)) {
        // Without Queued, the entry left in _requests is passed over by Update. The velocity stays
        // as it was until the next Update that moves agents sets it to zero.
        agent->Flags &= ~(HasGoal | Arrived | PathTruncated | AwaitingPath | Queued);
        ResetCorners(*agent);
    }
}

bool NavAgents::HasDestination(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr && (agent->Flags & HasGoal);
}

glm::vec3 NavAgents::Destination(NavAgentId id) const {
    const Agent* agent = Find(id);
    // Goal keeps its last value after ClearDestination; HasDestination tells whether it still
    // counts.
    return agent != nullptr ? agent->Goal : glm::vec3{0.0f};
}

void NavAgents::SetSpeed(NavAgentId id, float speed) {
    // No surface catch-up is needed here, as neither the snap nor a planned path depends on the
    // speed.
    Settle();
    if (Agent* agent = Find(id)) {
        agent->Speed = std::max(0.0f, speed);
    }
}

float NavAgents::Speed(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr ? agent->Speed : 0.0f;
}

void NavAgents::SetStoppingDistance(NavAgentId id, float distance) {
    Settle();
    if (Agent* agent = Find(id)) {
        agent->StoppingDistance = std::max(0.0f, distance);
        // A smaller stopping distance sends an agent that had stopped on again.
        if (agent->Flags & Arrived) {
            // CheckArrival can set Arrived but not clear it, so the flag goes first. An agent that
            // stopped 1.5 m from its goal at a distance of 2 walks on when this becomes 1, and
            // stays arrived when it becomes 3.
            agent->Flags &= ~Arrived;
            CheckArrival(*agent);
        }
    }
}

float NavAgents::StoppingDistance(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr ? agent->StoppingDistance : 0.0f;
}

void NavAgents::SetEnabled(NavAgentId id, bool enabled) {
    Settle();
    Agent* agent = Find(id);
    if (agent == nullptr || enabled == static_cast<bool>(agent->Flags & Enabled)) {
        return;
    }
    agent->Velocity = glm::vec3{0.0f};
    if (!enabled) {
        // The agent stays Live, so surface changes still keep its polygon valid. A request left in
        // the queue is dropped when Update reaches it.
        agent->Flags &= ~Enabled;
        return;
    }
    FollowSurface();
    agent->Flags |= Enabled;
    // The path is planned anew even if the surface did not change, starting from the agent's
    // current position.
    if (agent->Flags & HasGoal) {
        agent->Flags |= AwaitingPath;
        ResetCorners(*agent);
        RequestPath(id.Index);
    }
}

bool NavAgents::IsEnabled(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr && (agent->Flags & Enabled);
}

void NavAgents::Warp(NavAgentId id, const glm::vec3& position) {
    Settle();
    Agent* agent = Find(id);
    if (agent == nullptr) {
        return;
    }
    FollowSurface();
    // The old path is of no use from the new place, so what follows clears its flags and corners
    // and asks for another if there is a goal.
    agent->Poly = NearestPoly(position, _settings.PositionSearchExtents, agent->Position);
    if (agent->Poly == 0) {
        agent->Position = position;
    }
    agent->Velocity = glm::vec3{0.0f};
    agent->Flags &= ~(Arrived | PathTruncated);
    ResetCorners(*agent);
    if (agent->Flags & HasGoal) {
        agent->Flags |= AwaitingPath;
        RequestPath(id.Index);
    }
}

glm::vec3 NavAgents::Position(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr ? agent->Position : glm::vec3{0.0f};
}

glm::vec3 NavAgents::Velocity(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr ? agent->Velocity : glm::vec3{0.0f};
}

std::span<const glm::vec3> NavAgents::PathCorners(NavAgentId id) const {
    const Agent* agent = Find(id);
    if (agent == nullptr) {
        return {};
    }
    // Step moves FirstCorner forward rather than erasing passed corners, and writes the agent's
    // position into that entry, so the span starts at the agent. It points into the agent's own
    // vector and must not be kept across a call that sets a path.
    return std::span<const glm::vec3>(agent->Corners).subspan(agent->FirstCorner);
}

void NavAgents::PrefetchRecord(NavAgentId id) const {
    // Checks the index but not the flags or generation: reading those would wait for the very
    // memory this is meant to fetch early.
    if (id.Index < _agents.size()) {
        const auto* record = reinterpret_cast<const char*>(&_agents[id.Index]);
        Prefetch(record);
        // The start, middle and last byte together touch each cache line of a record that spans up
        // to three.
        Prefetch(record + sizeof(Agent) / 2);
        Prefetch(record + sizeof(Agent) - 1);
    }
}

void NavAgents::PrefetchCorners(NavAgentId id) const {
    // Find reads the record itself, so this gains nothing until the lines asked for by
    // PrefetchRecord have arrived.
    if (const Agent* agent = Find(id); agent != nullptr && agent->FirstCorner < agent->Corners.size()) {
        const glm::vec3* own = agent->Corners.data() + agent->FirstCorner;
        Prefetch(own);
        // May point one past the last corner, which is a valid address to form, and the prefetch
        // does not read through it as the program would.
        Prefetch(own + 1);
    }
}

bool NavAgents::IsPathPending(NavAgentId id) const {
    const Agent* agent = Find(id);
    // Queued, not AwaitingPath: an agent that still walks its old corners while a new path is due
    // also counts as pending.
    return agent != nullptr && (agent->Flags & Queued);
}

bool NavAgents::HasArrived(NavAgentId id) const {
    const Agent* agent = Find(id);
    return agent != nullptr && (agent->Flags & Arrived);
}

// ---------------------------------------------------------------------------------------------
// Following the surface through rebuilds.
// ---------------------------------------------------------------------------------------------

void NavAgents::FollowSurface(JobSystem* jobs) {
    // Brings the agents up to the surface's current version. It binds the query to a new mesh,
    // lists the changed tiles, lets FollowAgent repair each affected agent, and queues those that
    // need a new path. The setters that use the surface call this too, so the usual case of no
    // change must return early.
    const void* mesh = _surface.Mesh();
    if (_surface.Version() == _seenVersion && mesh == _queryMesh) {
        return;
    }
    // The tile list is used only for a single step from the version seen last. From version 7 to 9
    // it would miss what changed in 8, so everything is treated as changed.
    const bool full =
        _surface.LastChangeWasFull() || _surface.Version() != _seenVersion + 1 || mesh != _queryMesh;
    _seenVersion = _surface.Version();
    if (mesh != _queryMesh) {
        // Stays null when there is no mesh or init fails. NearestPoly then finds nothing, Update
        // moves nobody, and the next call tries again if there is a mesh.
        _queryMesh = nullptr;
        if (mesh != nullptr && dtStatusSucceed(_query->init(_surface.Mesh(), _settings.SearchNodes))) {
            _queryMesh = mesh;
        }
    }
    TakeChangedTiles(full);
    // Each agent is brought up to the surface on its own (on the workers when there are several); the
    // paths are then asked for in slot order, as one pass over the agents would ask for them.
    _replans.resize(_agents.size());
    // After a snap of this partial change only the agents it listed can change or re-plan: every call
    // that alters what the snap read of an agent (a destination set, enabled, warped, an agent added)
    // catches up first, and an agent removed or a destination cleared since leaves nothing to do but what
    // the list holds. Slots past the snap's (none, as Add catches up first) are visited as well.
    const bool listed = !full && _snappedVersion == _surface.Version() && _snapped.size() <= _agents.size();
    const std::size_t follows = listed ? _snappedFollow.size() : 0;
    // With 100 slots snapped, slots 4 and 9 listed and 101 agents now, the count is 3, and k = 0,
    // 1, 2 gives slots 4, 9 and 100.
    const std::size_t count = listed ? follows + (_agents.size() - _snapped.size()) : _agents.size();
    auto slotAt = [&](std::size_t k) {
        if (!listed) {
            return static_cast<std::uint32_t>(k);
        }
        return k < follows ? _snappedFollow[k] : static_cast<std::uint32_t>(_snapped.size() + (k - follows));
    };
    // Must come after the query is bound, since the worker queries are compared against
    // _queryMesh.
    const int threads = PrepareWorkers(jobs);
    auto follow = [&](std::size_t begin, std::size_t end, int worker) {
        const dtNavMeshQuery& query = *(worker < threads ? WorkerQuery(worker) : _query);
        for (std::size_t k = begin; k < end; ++k) {
            const std::uint32_t i = slotAt(k);
            _replans[i] = FollowAgent(i, query, full);
        }
    };
    constexpr std::size_t kAgentsPerChunk = 512;
    if (threads > 1) {
        jobs->ParallelFor(count, kAgentsPerChunk, follow);
    } else {
        follow(0, count, 0);
    }
    // The snap is used up. Agents move after this, so its positions must not be applied a second
    // time.
    _snappedVersion = 0;
    // The listed slots ascend, so the paths are asked for in slot order either way.
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = slotAt(k);
        if (_replans[i]) {
            // Done here and not in the loop above, because RequestPath appends to the one shared
            // queue. The order is then the same for any number of threads.
            RequestPath(i);
        }
    }
}

void NavAgents::TakeChangedTiles(bool full) {
    // Tiles that changed, widened by a little so paths along their edges count as crossing them.
    _changedTiles.clear();
    // On a full change the list stays empty, and the callers treat every path as affected without
    // asking CrossesChange.
    if (!full) {
        for (const NavTileCoord tile : _surface.LastChangedTiles()) {
            const NavBounds b = _surface.TileBounds(tile);
            _changedTiles.emplace_back(b.Min.x - kEpsilon, b.Min.z - kEpsilon, b.Max.x + kEpsilon,
                                       b.Max.z + kEpsilon);
        }
    }
}

// Does the costly lookups of the next FollowSurface in advance. No agent is changed; the answers
// wait in _snapped until that call takes them.
void NavAgents::SnapToChangedSurface(JobSystem* jobs) {
    Settle();
    Snap(jobs, nullptr);
}

double NavAgents::SnapAndPlanAhead() {
    // Runs on another thread: reads the agents and the surface, writes _snapped, _changedTiles and _ahead.
    const auto t0 = std::chrono::steady_clock::now();
    // Uses a query that belongs to _ahead, since _query and the worker queries serve the other
    // threads and a Detour query cannot be shared between searches that run at once.
    if (const dtNavMeshQuery* query = _ahead.QueryOn(_surface.Mesh(), _settings.SearchNodes)) {
        Snap(nullptr, query);
        if (PrepareAhead()) {
            WorkAhead();
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Works out for each slot what FollowAgent would decide, without touching the agents. With a query
// given it runs on the calling thread alone; without one it may use the job system.
void NavAgents::Snap(JobSystem* jobs, const dtNavMeshQuery* own) {
    const void* mesh = _surface.Mesh();
    // A whole new mesh is caught up with by the next call as it stands.
    if (_surface.Version() == _seenVersion || mesh != _queryMesh || _queryMesh == nullptr) {
        return;
    }
    // Which paths cross the change is asked here too, from the same corners the next call would read: a
    // call that changes an agent's corners first catches up with the surface (and so takes these answers
    // as they are), except ClearDestination, after which the answer is not read.
    const bool full = _surface.LastChangeWasFull() || _surface.Version() != _seenVersion + 1;
    TakeChangedTiles(full);
    // Stays 0 while the table is being filled and gets the version at the end, so a half-filled
    // table is not read as an answer.
    _snappedVersion = 0;
    _snapped.resize(_agents.size());
    const dtNavMesh* nav = _surface.Mesh();
    const int threads = own != nullptr ? 1 : PrepareWorkers(jobs);
    auto snap = [&](std::size_t begin, std::size_t end, int worker) {
        const dtNavMeshQuery& query = own != nullptr ? *own : *(worker < threads ? WorkerQuery(worker) : _query);
        for (std::size_t i = begin; i < end; ++i) {
            const Agent& agent = _agents[i];
            Snapped& snapped = _snapped[i];
            // An agent removed after this has a higher generation, and its entry is then ignored.
            snapped.Generation = agent.Generation;
            // Detour polygon references carry a salt that changes when their tile is replaced, so
            // references into rebuilt tiles fail this check even if the slot holds a polygon
            // again.
            snapped.Stale = (agent.Flags & Live) && (agent.Poly == 0 || !nav->isValidPolyRef(agent.Poly));
            if (snapped.Stale) {
                snapped.Position = agent.Position;
                snapped.Poly =
                    NearestPoly(query, agent.Position, _settings.PositionSearchExtents, snapped.Position);
            }
            snapped.Crosses = !full && (agent.Flags & Live) && CrossesChange(agent);
            constexpr std::uint16_t kMustHave = Live | Enabled | HasGoal;
            const bool goalStale = agent.GoalPoly == 0 || !nav->isValidPolyRef(agent.GoalPoly);
            // Agents already queued are left out, as PrepareAhead takes those from the queue
            // itself and would otherwise note them twice.
            snapped.Replans = (agent.Flags & (kMustHave | Queued)) == kMustHave &&
                              (snapped.Stale || snapped.Crosses || goalStale);
            // Must match what FollowAgent acts on: a slot missing from this list is not visited.
            // Disabled agents are included, since their position and flags are kept up to date as
            // well.
            snapped.Follows = snapped.Stale || ((agent.Flags & (Live | HasGoal)) == (Live | HasGoal) &&
                                                (snapped.Crosses || goalStale));
        }
    };
    constexpr std::size_t kAgentsPerChunk = 512;
    if (threads > 1) {
        jobs->ParallelFor(_agents.size(), kAgentsPerChunk, snap);
    } else {
        snap(0, _agents.size(), 0);
    }
    _snappedFollow.clear();
    if (!full) {
        // Going through the slots upwards gives the ascending list that FollowSurface needs for
        // its request order.
        for (std::uint32_t i = 0; i < _snapped.size(); ++i) {
            if (_snapped[i].Follows) {
                _snappedFollow.push_back(i);
            }
        }
    }
    _snappedVersion = _surface.Version();
}

// Gathers the paths that the next Update is going to plan and hands them to _ahead. Returns false
// when there is nothing to work on, including when Snap left early and its table is not for this
// surface.
bool NavAgents::PrepareAhead() {
    _ahead.Clear();
    _aheadPrepared = false;
    const dtNavMesh* nav = _surface.Mesh();
    if (nav == nullptr || _queryMesh != nav || _snappedVersion != _surface.Version() ||
        _snapped.size() < _agents.size()) {
        return false;
    }
    _ahead.Begin(_surface.Version(), nav, _agents.size());
    _aheadPrepared = true;
    constexpr std::uint16_t kMustHave = Live | Enabled | HasGoal;
    // As the next Update will see each agent once it has caught up with the surface (FollowAgent).
    auto note = [&](std::uint32_t i) {
        const Agent& agent = _agents[i];
        const Snapped& snapped = _snapped[i];
        // Update would drop such a request, or find another agent in the slot, so planning it
        // would be wasted.
        if ((agent.Flags & kMustHave) != kMustHave || snapped.Generation != agent.Generation) {
            return;
        }
        NavPathsAhead::Request request;
        request.Slot = i;
        request.Generation = agent.Generation;
        // These have to equal what FollowAgent will store, because PlanPath and SetCornersFrom
        // look the results up by these inputs.
        request.Poly = snapped.Stale ? snapped.Poly : agent.Poly;
        request.Position = snapped.Stale ? snapped.Position : agent.Position;
        // A 0 says that the goal polygon has gone and the goal must be snapped again, which is why
        // RequestedGoal goes along.
        request.GoalPoly = agent.GoalPoly != 0 && nav->isValidPolyRef(agent.GoalPoly) ? agent.GoalPoly : 0;
        request.Goal = agent.Goal;
        request.RequestedGoal = agent.RequestedGoal;
        _ahead.Add(request);
    };
    // The paths already waiting come first, in their order, then those the change sends to re-plan, in
    // slot order, as FollowSurface asks for them.
    for (std::size_t k = _requestHead; k < _requests.size(); ++k) {
        if (_agents[_requests[k]].Flags & Queued) {
            note(_requests[k]);
        }
    }
    for (std::uint32_t i = 0; i < _agents.size(); ++i) {
        if (_snapped[i].Replans) {
            note(i);
        }
    }
    return _ahead.HasRequests();
}

void NavAgents::WorkAhead() {
    // Passing the cache's corridor length makes the limit the same as for a search made by
    // PlanPath.
    _ahead.Work(_surface.Filter(), _settings, _cache.MaxPolys());
}

// Repairs one agent after a surface change and returns whether it needs a new path; the caller
// queues it. The polygon is repaired even without a destination, so that the agent can start from
// it later.
bool NavAgents::FollowAgent(std::uint32_t index, const dtNavMeshQuery& query, bool full) {
    // Runs on a worker: reads the surface and writes nothing but its own agent.
    Agent& agent = _agents[index];
    if (!(agent.Flags & Live)) {
        return false;
    }
    const dtNavMesh* nav = _surface.Mesh();
    auto stale = [&](NavPolyRef ref) {
        // The null test comes first, as nav may be null when _queryMesh is.
        return _queryMesh == nullptr || ref == 0 || !nav->isValidPolyRef(ref);
    };
    bool polyStale = false;
    const Snapped* snapped = nullptr;
    if (_snappedVersion == _surface.Version() && index < _snapped.size() &&
        _snapped[index].Generation == agent.Generation) {
        // Snapped at the end of the swap's frame, on this same surface and from this same position.
        snapped = &_snapped[index];
        polyStale = snapped->Stale;
        if (polyStale) {
            agent.Poly = snapped->Poly;
            agent.Position = snapped->Position;
        }
    } else {
        polyStale = stale(agent.Poly);
        if (polyStale) {
            agent.Poly = NearestPoly(query, agent.Position, _settings.PositionSearchExtents, agent.Position);
        }
    }
    if (!(agent.Flags & HasGoal)) {
        return false;
    }
    if (stale(agent.GoalPoly)) {
        agent.GoalPoly = 0;  // snapped again when the path is planned
    }
    // The agent keeps walking its old corners until the new path is planned.
    if (full || polyStale || agent.GoalPoly == 0 ||
        (snapped != nullptr ? snapped->Crosses : CrossesChange(agent))) {
        // An arrived agent is not stepped, so the flag would hold it in place under its new path.
        // AwaitingPath is left off, which is what lets the old corners be walked meanwhile.
        agent.Flags &= ~Arrived;
        return true;
    }
    return false;
}

// Tests the box around the whole path first, then the box of each remaining leg. Leg boxes err on
// the side of yes: a leg from (0, 0) to (10, 10) counts as crossing a tile at x 8 to 10, z 0 to 2,
// though it passes beside it. That costs one extra plan; a real crossing is not missed.
bool NavAgents::CrossesChange(const Agent& agent) const {
    const glm::vec4& box = agent.PathBox;
    bool nearChange = false;
    for (const glm::vec4& r : _changedTiles) {
        nearChange = nearChange || (box.x <= r.z && box.z >= r.x && box.y <= r.w && box.w >= r.y);
    }
    if (!nearChange) {
        return false;
    }
    for (std::size_t c = agent.FirstCorner; c < agent.Corners.size(); ++c) {
        const glm::vec3& a = agent.Corners[c];
        // The last corner is paired with itself, so the end point, or the lone corner of a
        // standing agent, is tested too.
        const glm::vec3& b = c + 1 < agent.Corners.size() ? agent.Corners[c + 1] : a;
        const glm::vec4 seg{std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)};
        for (const glm::vec4& r : _changedTiles) {
            if (seg.x <= r.z && seg.z >= r.x && seg.y <= r.w && seg.w >= r.y) {
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Planning.
// ---------------------------------------------------------------------------------------------

void NavAgents::RequestPath(std::uint32_t index) {
    Agent& agent = _agents[index];
    // One request per agent is enough, as PlanPath reads position and goal when the request is
    // served, not when it is made.
    if (agent.Flags & Queued) {
        return;
    }
    agent.Flags |= Queued;
    // Served entries stay at the front until they make up half the list: with the head at 50 of
    // 100, the first 50 are erased in one go. This keeps the cost per request small.
    if (_requestHead > 0 && _requestHead * 2 >= _requests.size()) {
        _requests.erase(_requests.begin(), _requests.begin() + static_cast<std::ptrdiff_t>(_requestHead));
        _requestHead = 0;
    }
    _requests.push_back(index);
}

// Finds the corridor for one request. False means the search budget is spent and the request must
// stay queued; true means it is dealt with, even if no path exists. The corners are set later,
// from each agent's own position.
bool NavAgents::PlanPath(std::uint32_t index, int& searchesLeft) {
    Agent& agent = _agents[index];
    if (agent.Poly == 0) {
        agent.Poly = NearestPoly(agent.Position, _settings.PositionSearchExtents, agent.Position);
    }
    if (agent.GoalPoly == 0) {
        SnapGoal(agent);
    }
    if (agent.Poly == 0 || agent.GoalPoly == 0) {
        // Off the surface or nowhere to go: stand still until the surface changes.
        agent.Flags &= ~AwaitingPath;
        ResetCorners(agent);
        return true;
    }
    const std::uint64_t version = _surface.Version();
    // The start position is not part of the key, so agents in the same polygon with the same goal
    // share a corridor. A hit is free of the search budget and can still be served when that is
    // used up.
    if (const NavPathCache::Entry* shared = _cache.Find(agent.Poly, agent.GoalPoly, agent.Goal, version)) {
        _cornersDue.push_back({index, shared});
        ++_stats.SharedPaths;
        return true;
    }
    if (searchesLeft == 0) {
        return false;
    }
    --searchesLeft;
    ++_stats.PathSearches;
    // Entries in _cornersDue point into the cache. If one of them uses the slot this path will
    // claim, its corners must be set before the slot changes.
    const NavPathCache::Entry& slot = _cache.Slot(agent.Poly, agent.GoalPoly, agent.Goal);
    if (std::any_of(_cornersDue.begin(), _cornersDue.end(),
                    [&](const CornersDue& due) { return due.Corridor == &slot; })) {
        SetCornersDue(nullptr);  // the corridor they follow is about to be overwritten
    }
    NavPathCache::Entry& entry = _cache.Claim(agent.Poly, agent.GoalPoly, agent.Goal, version);
    // Full length, so the corridor can be written straight into the entry; it is cut to the real
    // count below.
    entry.Polys.resize(static_cast<std::size_t>(_cache.MaxPolys()));
    NavCorridorResult found;
    // A corridor found ahead has still been charged to the search budget above, so how many paths
    // are served in a frame does not depend on whether the planning ahead ran.
    const NavPathsAhead::Corridor* ahead =
        _aheadInUse ? _ahead.FindCorridor(agent.Poly, agent.GoalPoly, agent.Position, agent.Goal) : nullptr;
    if (ahead != nullptr) {
        // Found from these very inputs on this surface: what the search below would find.
        std::copy(ahead->Polys.begin(), ahead->Polys.end(), entry.Polys.begin());
        found.Count = ahead->Count;
        found.Truncated = ahead->Truncated;
    } else {
        found = FindNavCorridor(*_query, _surface.Filter(), agent.Poly, agent.GoalPoly,
                                glm::value_ptr(agent.Position), glm::value_ptr(agent.Goal), entry.Polys.data(),
                                _cache.MaxPolys());
    }
    if (found.Count == 0) {
        entry.Polys.clear();
        // Gives the slot back, so that later lookups do not find an empty corridor. The agent
        // stands but keeps its destination.
        entry.Used = false;
        agent.Flags &= ~AwaitingPath;
        ResetCorners(agent);
        return true;
    }
    entry.Polys.resize(static_cast<std::size_t>(found.Count));
    entry.Truncated = found.Truncated;
    _cornersDue.push_back({index, &entry});
    return true;
}

// Sets the corners of the planned paths. Update serves an agent at most once per call, so no two
// items write to the same agent.
void NavAgents::SetCornersDue(JobSystem* jobs) {
    const int threads = _cornersDue.size() > 1 ? PrepareWorkers(jobs) : 1;
    auto corners = [&](std::size_t begin, std::size_t end, int worker) {
        // Anything but a prepared worker falls back to the calling thread's query and scratch.
        const bool own = worker > 0 && worker < threads;
        const dtNavMeshQuery& query = own ? *WorkerQuery(worker) : *_query;
        WorkerScratch& scratch = _scratch[own ? static_cast<std::size_t>(worker) : 0];
        for (std::size_t k = begin; k < end; ++k) {
            SetCornersFrom(_cornersDue[k].Agent, *_cornersDue[k].Corridor, query, scratch);
        }
    };
    constexpr std::size_t kPathsPerChunk = 32;
    if (threads > 1) {
        jobs->ParallelFor(_cornersDue.size(), kPathsPerChunk, corners);
    } else {
        corners(0, _cornersDue.size(), 0);
    }
    _cornersDue.clear();
    for (WorkerScratch& scratch : _scratch) {
        // Each worker counts in its own scratch, so the total needs no locking during the loop.
        _stats.PathsAhead += scratch.AheadTaken;
        scratch.AheadTaken = 0;
    }
}

void NavAgents::SetCornersFrom(std::uint32_t index, const NavPathCache::Entry& corridor,
                               const dtNavMeshQuery& query, WorkerScratch& scratch) {
    // Runs on a worker: reads the surface, the corridor and the paths worked out ahead, writes nothing but
    // its agent and scratch.
    Agent& agent = _agents[index];
    int count = 0;
    bool failed = false;
    const float* points = scratch.Corners.data();
    unsigned char lastFlags = 0;
    // The generation and exact inputs must match, so a result worked out for an earlier state of
    // the agent is not used.
    const NavPathsAhead::Corners* ahead =
        _aheadInUse ? _ahead.FindCorners(index, agent.Generation, agent.Position, agent.Goal, agent.GoalPoly,
                                         corridor.Polys)
                    : nullptr;
    if (ahead != nullptr) {
        // Worked out from this very position, destination and corridor: what the query below would give.
        count = ahead->Count;
        failed = ahead->Failed;
        points = ahead->Points.data();
        lastFlags = ahead->LastFlags;
        ++scratch.AheadTaken;
    } else {
        glm::vec3 end = agent.Goal;
        if (corridor.Polys.back() != agent.GoalPoly) {
            // Unreachable or cut short: walk to the point of the last polygon nearest the goal.
            query.closestPointOnPoly(corridor.Polys.back(), glm::value_ptr(agent.Goal), glm::value_ptr(end),
                                     nullptr);
        }
        const dtStatus status =
            query.findStraightPath(glm::value_ptr(agent.Position), glm::value_ptr(end), corridor.Polys.data(),
                                   static_cast<int>(corridor.Polys.size()), scratch.Corners.data(),
                                   scratch.Flags.data(), nullptr, &count, _settings.MaxPathCorners);
        failed = dtStatusFailed(status);
        lastFlags = count > 0 ? scratch.Flags[static_cast<std::size_t>(count - 1)] : 0;
    }
    // Cleared before the failure exit below, so an agent without corners does not go on waiting
    // for a path.
    agent.Flags &= ~(AwaitingPath | PathTruncated | Arrived);
    agent.Corners.clear();
    agent.FirstCorner = 0;
    if (failed || count == 0) {
        agent.Corners.push_back(agent.Position);
        agent.PathBox = {agent.Position.x, agent.Position.z, agent.Position.x, agent.Position.z};
        return;
    }
    for (int i = 0; i < count; ++i) {
        agent.Corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    }
    // The first point from Detour is the start clamped to the corridor, which can differ slightly.
    // The first corner has to be the agent's own position.
    agent.Corners.front() = agent.Position;
    agent.PathBox = {agent.Position.x, agent.Position.z, agent.Position.x, agent.Position.z};
    for (const glm::vec3& corner : agent.Corners) {
        Enclose(agent.PathBox, corner);
    }
    // Detour marks the last point as the end only if it got there. If a path has 20 corners and
    // the limit is 16, the mark is missing, and Step asks for the rest once the agent reaches the
    // last corner.
    const bool endReached = (lastFlags & DT_STRAIGHTPATH_END) != 0;
    if (corridor.Truncated || !endReached) {
        agent.Flags |= PathTruncated;
    }
    CheckArrival(agent);
}

// Sets Arrived when the agent is near enough to its goal and on the last leg. Distance alone is
// not enough: with a stopping distance of 2, an agent 1.5 m from the goal but behind a wall, with
// three corners left, has to walk on round it.
bool NavAgents::CheckArrival(Agent& agent) const {
    const bool onLastLeg = agent.FirstCorner + 2 >= agent.Corners.size();
    if ((agent.Flags & HasGoal) && !(agent.Flags & (PathTruncated | AwaitingPath)) && onLastLeg &&
        glm::distance(agent.Position, agent.Goal) <= agent.StoppingDistance + kEpsilon) {
        agent.Flags |= Arrived;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The frame.
// ---------------------------------------------------------------------------------------------

void NavAgents::Update(float deltaTime, JobSystem* jobs) {
    Settle();
    FollowSurface(jobs);
    _stats = FrameStats{};
    _moved.clear();
    // Results planned ahead count only for the very version and mesh they were made on.
    _aheadInUse = _aheadPrepared && _ahead.Holds(_surface.Version(), _surface.Mesh());

    // The search budget is spent on paths not in the cache, the update budget on each request
    // served. Requests that are stale or belong to disabled agents cost neither.
    int searchesLeft = _settings.MaxPathSearchesPerFrame;
    int updatesLeft = _settings.MaxPathUpdatesPerFrame;
    while (_requestHead < _requests.size() && updatesLeft > 0) {
        const std::uint32_t index = _requests[_requestHead];
        Agent& agent = _agents[index];
        if (!(agent.Flags & Queued)) {
            ++_requestHead;  // stale: removed, re-added or cleared since it was queued
            continue;
        }
        if (!(agent.Flags & Enabled)) {
            // Plans when enabled again, from wherever it is then.
            agent.Flags &= ~Queued;
            ++_requestHead;
            continue;
        }
        if (!PlanPath(index, searchesLeft)) {
            // The request keeps its place at the front for the next frame. With two searches
            // allowed and a queue of A, B, C and D where only C is cached, A, B and C are served
            // and D waits.
            break;
        }
        agent.Flags &= ~Queued;
        ++_requestHead;
        --updatesLeft;
    }
    // The planned paths' corners, each from its own agent's position: on the workers when there are several.
    SetCornersDue(jobs);
    if (_aheadPrepared) {
        // Taken where they fitted; from here on the agents move and the rest could not fit any more.
        _ahead.Clear();
        _aheadPrepared = false;
        _aheadInUse = false;
    }
    if (_requestHead == _requests.size()) {
        _requests.clear();
        _requestHead = 0;
    }
    _stats.WaitingRequests = static_cast<int>(_requests.size() - _requestHead);

    // With no time passed, paths are still planned but nobody moves. Step divides by deltaTime and
    // relies on this.
    if (deltaTime <= 0.0f || _queryMesh == nullptr) {
        return;
    }
    constexpr std::uint16_t kMustHave = Live | Enabled | HasGoal;
    _steppers.clear();
    for (std::uint32_t i = 0; i < _agents.size(); ++i) {
        Agent& agent = _agents[i];
        // Leaves out agents that have nowhere to go or must not move. A speed of 0 ends up here
        // with its path untouched, so the agent goes on when the speed is raised.
        if ((agent.Flags & kMustHave) != kMustHave || (agent.Flags & Arrived) || agent.Speed <= 0.0f ||
            agent.Poly == 0 || agent.FirstCorner + 1 >= agent.Corners.size()) {
            if ((agent.Flags & Live) && agent.Velocity != glm::vec3{0.0f}) {
                agent.Velocity = glm::vec3{0.0f};
            }
            continue;
        }
        _steppers.push_back(i);
    }
    _stepResults.resize(_steppers.size());
    const int threads = PrepareWorkers(jobs);
    auto steps = [&](std::size_t begin, std::size_t end, int worker) {
        dtNavMeshQuery& query = worker < threads ? *WorkerQuery(worker) : *_query;
        for (std::size_t k = begin; k < end; ++k) {
            _stepResults[k] = Step(_steppers[k], deltaTime, query);
        }
    };
    constexpr std::size_t kAgentsPerChunk = 256;
    if (threads > 1) {
        jobs->ParallelFor(_steppers.size(), kAgentsPerChunk, steps);
    } else {
        steps(0, _steppers.size(), 0);
    }
    // Applied in slot order, as the steps would have been one after the other.
    for (std::size_t k = 0; k < _steppers.size(); ++k) {
        if (_stepResults[k] & Moved) {
            _moved.push_back(_steppers[k]);
        }
        // RequestPath writes to the shared queue, so the steps only report the need. These
        // requests are served by the next Update.
        if (_stepResults[k] & NeedsPath) {
            RequestPath(_steppers[k]);
        }
    }
    _stats.MovedAgents = static_cast<int>(_moved.size());
}

std::uint8_t NavAgents::Step(std::uint32_t index, float deltaTime, dtNavMeshQuery& query) {
    // Runs on a worker: reads the surface and writes nothing but its own agent.
    Agent& agent = _agents[index];
    const glm::vec3 start = agent.Position;
    glm::vec3 pos = start;
    dtPolyRef poly = agent.Poly;
    float remaining = agent.Speed * deltaTime;
    dtPolyRef visited[kMaxVisitedPerStep];
    bool blocked = false;

    // One step can pass several corners: with 1 m to walk and the next corner 0.4 m away, the
    // remaining 0.6 m goes along the following leg.
    while (remaining > 0.0f && agent.FirstCorner + 1 < agent.Corners.size()) {
        const bool lastLeg = agent.FirstCorner + 2 == agent.Corners.size();
        // Tested before each move and not during it, so the agent can end up a little inside its
        // stopping distance.
        if (lastLeg && !(agent.Flags & PathTruncated) &&
            glm::distance(pos, agent.Goal) <= agent.StoppingDistance) {
            break;
        }
        const glm::vec3 target = agent.Corners[agent.FirstCorner + 1];
        const float distance = DistanceXZ(pos, target);
        const bool reachesCorner = distance <= remaining;
        glm::vec3 goal = target;
        if (!reachesCorner) {
            // Here distance is greater than remaining, which is above 0, so the division is
            // defined and t is below 1. With 0.5 m left and the corner 4 m away, t is 0.125.
            const float t = remaining / distance;
            goal = pos + (target - pos) * t;
        }
        int visitedCount = 0;
        glm::vec3 result = pos;
        // Slides along the surface towards the goal and stops at its edges, so the result can fall
        // short. The last polygon visited is the one the result lies in.
        query.moveAlongSurface(poly, glm::value_ptr(pos), glm::value_ptr(goal), &_surface.Filter(),
                               glm::value_ptr(result), visited, &visitedCount, kMaxVisitedPerStep);
        if (visitedCount > 0) {
            poly = visited[visitedCount - 1];
        }
        const float wanted = reachesCorner ? distance : remaining;
        const float moved = DistanceXZ(pos, result);
        pos = result;
        // Less than half the wanted way counts as blocked: wanting 0.1 m and getting 0.03 m does,
        // getting 0.06 m does not. The tolerance keeps steps below 2 mm from ever counting.
        if (moved + kEpsilon < wanted * 0.5f) {
            blocked = true;  // slid into an edge: the corners no longer fit the surface
            break;
        }
        remaining -= wanted;
        if (!reachesCorner) {
            break;
        }
        // The corner is reached; it becomes the entry that holds the agent's position, and the
        // next leg starts there.
        ++agent.FirstCorner;
    }

    float height = pos.y;
    // moveAlongSurface does not follow the surface's height, so it is looked up once at the end.
    // If that fails, the height from the move stays.
    if (dtStatusSucceed(query.getPolyHeight(poly, glm::value_ptr(pos), &height))) {
        pos.y = height;
    }
    agent.Position = pos;
    agent.Poly = poly;
    agent.Corners[agent.FirstCorner] = pos;
    // The box only grows while walking, so it may be larger than what is left of the path.
    // CrossesChange needs it to be no smaller.
    Enclose(agent.PathBox, pos);
    // The velocity comes from the way really covered, so it includes climbing and drops when the
    // agent slides along an edge.
    agent.Velocity = (pos - start) / deltaTime;

    if (blocked) {
        return Moved | NeedsPath;
    }
    if (!CheckArrival(agent) && (agent.Flags & PathTruncated) &&
        agent.FirstCorner + 1 >= agent.Corners.size()) {
        return Moved | NeedsPath;  // the end of a cut-short path: plan the rest from here
    }
    return Moved;
}

}  // namespace platform
