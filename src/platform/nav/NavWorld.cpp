#include "platform/nav/NavWorld.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGround.h"
#include "platform/nav/NavObstacle.h"

namespace platform {

NavWorld::NavWorld(World&) : _agents(_surface) {}

void NavWorld::GatherGeometry(NavGeometry& out) const {
    out.Clear();
    for (const NavGround* ground : _grounds) {
        ground->AppendTo(out);
    }
    for (const NavObstacle* obstacle : _obstacles) {
        out.Obstacles.push_back(obstacle->Volume());
    }
}

int NavWorld::RebuildNow() {
    _rebuildRequested = false;
    _everBuilt = true;
    GatherGeometry(_geometry);
    return _surface.Rebuild(_geometry);
}

void NavWorld::SetSurfaceSettings(const NavSurfaceSettings& settings) {
    _surface.SetSettings(settings);
    _rebuildRequested = true;
}

void NavWorld::Advance(World& world) {
    if (_rebuildRequested || (!_everBuilt && !_grounds.empty())) {
        RebuildNow();
    }
    const float delta = world.GetTime().DeltaTime();
    _agents.Update(delta, &world.GetSystem<JobSystem>());
    for (const std::uint32_t slot : _agents.MovedAgents()) {
        NavAgent* agent = slot < _agentOfSlot.size() ? _agentOfSlot[slot] : nullptr;
        if (agent != nullptr) {
            const NavAgentId id = _agents.IdAt(slot);
            agent->Follow(_agents.Position(id), _agents.Velocity(id), delta);
        }
    }
}

void NavWorld::AddGround(NavGround& ground) {
    _grounds.push_back(&ground);
}

void NavWorld::RemoveGround(NavGround& ground) {
    std::erase(_grounds, &ground);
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
    if (_agentOfSlot.size() <= id.Index) {
        _agentOfSlot.resize(id.Index + 1, nullptr);
    }
    _agentOfSlot[id.Index] = &agent;
    return id;
}

void NavWorld::RemoveAgent(NavAgentId id) {
    if (_agents.Contains(id)) {
        _agentOfSlot[id.Index] = nullptr;
        _agents.Remove(id);
    }
}

}  // namespace platform
