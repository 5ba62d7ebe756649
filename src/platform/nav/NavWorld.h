#pragma once

// The world's navigation service: the walkable surface of the active scene and the agents on it.
// Each frame, after the frame ticks, it moves every agent and writes their objects' poses.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/FrameSystem.h"
#include "platform/nav/NavAgents.h"
#include "platform/nav/NavBuildThread.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavSurfaceBuild.h"

namespace platform {

class NavAgent;
class NavGround;
class NavObstacle;
class World;

class NavWorld : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::AfterFrameTicks;

    explicit NavWorld(World& world);
    /// A change still being built is waited for and dropped: it is derived from the scene, which is
    /// going too, and nothing of it is saved.
    ~NavWorld() override;

    NavSurface& Surface() { return _surface; }
    const NavSurface& Surface() const { return _surface; }
    NavAgents& Agents() { return _agents; }

    /// Brings the surface up to the active ground and obstacles. Several requests before the frame's
    /// navigation step make one change, planned in that step (its geometry taken as it stands). The
    /// changed tiles are built on a thread of their own from the end of that frame on, so the build
    /// runs while the game waits for the next frame rather than beside the rest of this one, and are
    /// swapped in at the end of the next frame (waiting there for the build if it is not done), so the
    /// frames a change takes are fixed by the game and not by how fast the build ran; agents walk the old
    /// tiles until then and re-plan the paths that cross changed tiles after it. A request made while a
    /// change is on its way starts once that one is swapped in. Where there is nothing to walk on yet, or the
    /// ground itself came or went (a new scene or level), the surface is built at once in the navigation
    /// step, as nothing could walk the old one meanwhile.
    void RequestRebuild() { _rebuildRequested = true; }
    /// Rebuilds now on the caller's thread, redoing only the tiles whose ground or obstacles changed
    /// (a change on its way is dropped: this one covers it). Returns the tiles redone.
    int RebuildNow();
    /// A change started and not yet swapped in.
    bool IsRebuildPending() const { return _pending != nullptr; }
    /// At the end of the frame (NavSurfaceSwap): swaps the pending change in if it is due (this is the
    /// frame after the one it was planned in), then hands a change planned in this frame to the build
    /// thread.
    void EndOfFrame(World& world);
    /// What the latest swap cost the game thread. [Units: ms]
    struct SwapReport {
        std::uint64_t Frame = 0;
        /// Time spent waiting for the build to finish.
        double WaitMs = 0.0;
        /// Time spent linking the new tiles in.
        double ApplyMs = 0.0;
        /// Time the game thread spent snapping the agents whose polygons the change took to the new surface
        /// (with PlanAhead, only handing that to the build thread).
        double SnapMs = 0.0;
        /// With PlanAhead: the time the build thread took to snap the agents and work out the paths the
        /// change sends to re-plan, between the swap and the next navigation step (read from that step on).
        double AheadMs = 0.0;
        /// With PlanAhead: how long the game thread waited for that work (from the swap to the end of the
        /// next navigation step), when it was not done in time.
        double AheadWaitMs = 0.0;
        /// Time the build took on its own threads.
        double BuildMs = 0.0;
        /// Time the navigation step of the frame after the swap took: it re-plans the paths that cross the
        /// change (unless a call earlier in that frame caught up with the surface first).
        double NextStepMs = 0.0;
        int Tiles = 0;
        /// Paths planned in the navigation step of the frame after the swap, and how many of them took
        /// corners worked out ahead.
        int NextStepPlanned = 0;
        int NextStepPathsAhead = 0;
    };
    const SwapReport& LastSwap() const { return _lastSwap; }
    /// Threads a change's tiles are built on, away from the game thread; the surface is the same for
    /// any number. [Limit: 1..NavBuildThread::MaxTileThreads]
    void SetBuildThreads(int threads) {
        _builder.WaitTask();
        _builder.SetTileThreads(threads);
    }
    int BuildThreads() const { return _builder.TileThreads(); }
    /// Whether the agents are snapped to a swapped-in change, and the paths it sends to re-plan worked out,
    /// on the build thread between the swap and the next navigation step (NavAgents::SnapAndPlanAhead),
    /// which then takes them where they fit instead of planning them itself; otherwise the agents are
    /// snapped at the swap on the job system's workers and every path is planned in that step. The walk
    /// is the same either way. On by default.
    void SetPlanAhead(bool on) { _planAhead = on; }
    bool PlanAhead() const { return _planAhead; }
    /// Replaces agent and voxel sizes; the surface is rebuilt from scratch at the next step.
    void SetSurfaceSettings(const NavSurfaceSettings& settings);
    /// The walkable geometry of the active scene, in world space.
    void GatherGeometry(NavGeometry& out) const;

    /// Rebuilds if asked (or if sources exist and nothing was ever built), steps the agents by the
    /// frame's game delta and moves the objects of the agents that moved.
    void Advance(World& world) override;

    // Called by the components as they are enabled and disabled.
    void AddGround(NavGround& ground);
    void RemoveGround(NavGround& ground);
    void AddObstacle(NavObstacle& obstacle);
    void RemoveObstacle(NavObstacle& obstacle);
    NavAgentId AddAgent(NavAgent& agent, const glm::vec3& position, float speed, float stoppingDistance);
    void RemoveAgent(NavAgentId id);

private:
    void StartRebuild(World& world);
    void SwapIfDue(World& world);
    /// Waits for a change on its way and forgets it.
    void DropPending();
    /// Waits for the paths being worked out ahead: before the agents plan, and before the surface changes.
    void WaitAhead() { _builder.WaitTask(); }
    /// WaitAhead, the time it took added to _aheadWaitMs.
    void WaitAheadTimed();

    NavSurface _surface;
    NavAgents _agents;
    std::vector<NavGround*> _grounds;
    std::vector<NavObstacle*> _obstacles;
    /// The component of each pool slot, so moved agents find their objects.
    std::vector<NavAgent*> _agentOfSlot;
    NavGeometry _geometry;
    bool _rebuildRequested = false;
    bool _everBuilt = false;
    /// A ground was added or removed since the latest build.
    bool _groundsChanged = false;
    std::unique_ptr<NavSurfaceBuild> _pending;
    /// _pending has been handed to the build thread.
    bool _pendingStarted = false;
    /// The frame at whose end _pending is swapped in.
    std::uint64_t _swapFrame = 0;
    SwapReport _lastSwap;
    bool _planAhead = true;
    /// Written by the build thread's task, read once it is done.
    double _aheadMs = 0.0;
    double _aheadWaitMs = 0.0;
    NavBuildThread _builder;
};

}  // namespace platform
