#pragma once

// The world's navigation service: the walkable surface of the active scene and the agents on it.
// Each frame, after the frame ticks, it moves every agent and writes their objects' poses.

#include <vector>

#include "platform/core/FrameSystem.h"
#include "platform/nav/NavAgents.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavSurface.h"

namespace platform {

class NavAgent;
class NavGround;
class NavObstacle;
class World;

class NavWorld : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::AfterFrameTicks;

    explicit NavWorld(World& world);

    NavSurface& Surface() { return _surface; }
    const NavSurface& Surface() const { return _surface; }
    NavAgents& Agents() { return _agents; }

    /// Rebuilds the surface from the active ground and obstacles at this frame's navigation step, before
    /// the agents move. Several requests in one frame make one rebuild.
    void RequestRebuild() { _rebuildRequested = true; }
    /// Rebuilds now, redoing only the tiles whose ground or obstacles changed. Returns the tiles redone.
    int RebuildNow();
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
    NavSurface _surface;
    NavAgents _agents;
    std::vector<NavGround*> _grounds;
    std::vector<NavObstacle*> _obstacles;
    /// The component of each pool slot, so moved agents find their objects.
    std::vector<NavAgent*> _agentOfSlot;
    NavGeometry _geometry;
    bool _rebuildRequested = false;
    bool _everBuilt = false;
};

}  // namespace platform
