/*
 * Keeps the walkable surface in step with the registered grounds and obstacles, and moves the
 * agents on it. A change takes one of two ways: built at once inside the navigation step, or
 * planned there, started at the end of that frame and swapped in at the end of the next. At most
 * one planned change exists at a time; a request made meanwhile stays set until it is gone. The
 * build thread also runs the agents' snapping and path planning after a swap, so code here waits
 * for that task before it touches the surface or steps the agents.
 */
#include "platform/nav/NavWorld.h"

#include <algorithm>
#include <chrono>

#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGround.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavSurfaceSwap.h"

namespace platform {

// The agents are constructed with the surface, so _surface must stay declared before _agents.
NavWorld::NavWorld(World& world) : _agents(_surface) {
    world.GetSystem<NavSurfaceSwap>();
}

NavWorld::~NavWorld() {
    WaitAhead();
    DropPending();
}

void NavWorld::GatherGeometry(NavGeometry& out) const {
    out.Clear();
    for (const NavGround* ground : _grounds) {
        ground->AppendTo(out);
    }
    for (const NavObstacle* obstacle : _obstacles) {
        out.Obstacles.push_back(obstacle->Volume());
    }
}

// The request flags are cleared before the build, so the next navigation step does not repeat it.
int NavWorld::RebuildNow() {
    WaitAhead();
    DropPending();
    _rebuildRequested = false;
    _everBuilt = true;
    _groundsChanged = false;
    GatherGeometry(_geometry);
    // Later changes are built on the build thread: have it ready before the first one.
    _builder.Prepare();
    return _surface.Rebuild(_geometry);
}

// The geometry is gathered into a local and moved into the plan, so the build shares nothing with
// _geometry.
void NavWorld::StartRebuild(World& world) {
    _rebuildRequested = false;
    _groundsChanged = false;
    NavGeometry geometry;
    GatherGeometry(geometry);
    _pending = _surface.PlanRebuild(std::move(geometry));
    _pendingStarted = false;
    // A change planned in frame 10 starts building at the end of frame 10 and is swapped in at the
    // end of frame 11.
    _swapFrame = world.GetTime().FrameCount() + 1;
}

// The swap comes first: a change planned in this frame is not due yet, so it passes through the
// swap untouched and is then started.
void NavWorld::EndOfFrame(World& world) {
    SwapIfDue(world);
    if (_pending != nullptr && !_pendingStarted) {
        _builder.Start(*_pending);
        _pendingStarted = true;
    }
}

void NavWorld::SwapIfDue(World& world) {
    if (_pending == nullptr || world.GetTime().FrameCount() < _swapFrame) {
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    if (!_pendingStarted) {
        _builder.Start(*_pending);  // not reached in a frame: planned changes start at the frame's end
        _pendingStarted = true;
    }
    _builder.Wait();
    // Agent work from an earlier swap may still be running on the old surface, so it must end
    // before Apply changes the tiles.
    WaitAhead();
    const auto t1 = Clock::now();
    const int tiles = _surface.Apply(*_pending);
    const auto t2 = Clock::now();
    // The agents the change took their polygons from are snapped to the new ones before the next frame's
    // navigation step, which re-plans their paths: here, at the end of the swap's frame, or on the build
    // thread from here on, together with the paths the change sends to re-plan (nothing moves an agent
    // before that step, and whatever would change one first waits for it).
    _aheadMs = 0.0;
    _aheadWaitMs = 0.0;
    if (_planAhead) {
        _agents.WaitBeforeChanges([this] { WaitAheadTimed(); });
        // The task writes _aheadMs, so it is reset before the task starts and read only after a
        // wait.
        _builder.Run([this] { _aheadMs = _agents.SnapAndPlanAhead(); });
    } else {
        _agents.SnapToChangedSurface(&world.GetSystem<JobSystem>());
    }
    const auto t3 = Clock::now();
    // The build time is read before the reset destroys the build that holds it.
    _lastSwap.BuildMs = _pending->RunMs();
    _pending.reset();
    if (tiles < 0) {
        _rebuildRequested = true;  // the surface changed under the build: plan it again
    }
    _lastSwap.Frame = world.GetTime().FrameCount();
    _lastSwap.NextStepMs = 0.0;
    _lastSwap.WaitMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    _lastSwap.ApplyMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    _lastSwap.SnapMs = std::chrono::duration<double, std::milli>(t3 - t2).count();
    _lastSwap.Tiles = std::max(tiles, 0);
}

// The build thread works on the object _pending owns, so a started build must finish before it is
// destroyed. One not yet started can go at once.
void NavWorld::DropPending() {
    if (_pending != nullptr) {
        if (_pendingStarted) {
            _builder.Wait();
        }
        _pending.reset();
        _pendingStarted = false;
    }
}

// A pending change was planned with the old settings, so it is dropped. The new surface is not
// built here but in the next navigation step.
void NavWorld::SetSurfaceSettings(const NavSurfaceSettings& settings) {
    WaitAhead();
    DropPending();
    _surface.SetSettings(settings);
    _rebuildRequested = true;
}

void NavWorld::WaitAheadTimed() {
    const auto t0 = std::chrono::steady_clock::now();
    WaitAhead();
    _aheadWaitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void NavWorld::Advance(World& world) {
    WaitAheadTimed();
    // Frame 0 stands for no swap so far. After a swap at the end of frame 11, only the step of
    // frame 12 fills in these figures.
    if (_lastSwap.Frame != 0 && world.GetTime().FrameCount() == _lastSwap.Frame + 1) {
        _lastSwap.AheadMs = _aheadMs;
        _lastSwap.AheadWaitMs = _aheadWaitMs;
    }
    if (!_everBuilt && !_grounds.empty()) {
        RebuildNow();
    } else if (_rebuildRequested) {
        // A change of obstacles alone leaves _groundsChanged false and goes to the build thread,
        // provided the surface is not empty. While another change is pending nothing is done and
        // the request stays set for a later step.
        if (_surface.IsEmpty() || _groundsChanged) {
            RebuildNow();
        } else if (_pending == nullptr) {
            StartRebuild(world);
        }
    }
    const float delta = world.GetTime().DeltaTime();
    const bool afterSwap = _lastSwap.Frame != 0 && world.GetTime().FrameCount() == _lastSwap.Frame + 1;
    const auto t0 = std::chrono::steady_clock::now();
    _agents.Update(delta, &world.GetSystem<JobSystem>());
    if (afterSwap) {
        _lastSwap.NextStepMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const NavAgents::FrameStats& stats = _agents.LastFrameStats();
        _lastSwap.NextStepPlanned = stats.PathSearches + stats.SharedPaths;
        _lastSwap.NextStepPathsAhead = stats.PathsAhead;
    }
    for (const std::uint32_t slot : _agents.MovedAgents()) {
        // Agents can also be added straight through Agents(), without a component, so a slot may
        // lie past the end of the table or hold null.
        NavAgent* agent = slot < _agentOfSlot.size() ? _agentOfSlot[slot] : nullptr;
        if (agent != nullptr) {
            const NavAgentId id = _agents.IdAt(slot);
            agent->Follow(_agents.Position(id), _agents.Velocity(id), delta);
        }
    }
}

// This only marks the ground as changed; after the first build, a rebuild still has to be
// requested.
void NavWorld::AddGround(NavGround& ground) {
    _grounds.push_back(&ground);
    _groundsChanged = true;
}

void NavWorld::RemoveGround(NavGround& ground) {
    std::erase(_grounds, &ground);
    _groundsChanged = true;
}

void NavWorld::AddObstacle(NavObstacle& obstacle) {
    _obstacles.push_back(&obstacle);
}

void NavWorld::RemoveObstacle(NavObstacle& obstacle) {
    std::erase(_obstacles, &obstacle);
}

NavAgentId NavWorld::AddAgent(NavAgent& agent, const glm::vec3& position, float speed,
                              float stoppingDistance) {
    const NavAgentId id = _agents.Add(position, speed, stoppingDistance);
    // The table grows to reach the slot: index 5 with three entries resizes it to 6, with the new
    // entries null until their agents arrive.
    if (_agentOfSlot.size() <= id.Index) {
        _agentOfSlot.resize(id.Index + 1, nullptr);
    }
    _agentOfSlot[id.Index] = &agent;
    return id;
}

// An id the pool does not contain leaves the table untouched. Clearing the entry keeps Advance
// from calling a component that has gone.
void NavWorld::RemoveAgent(NavAgentId id) {
    if (_agents.Contains(id)) {
        _agentOfSlot[id.Index] = nullptr;
        _agents.Remove(id);
    }
}

}  // namespace platform
