#pragma once

// Budgets and search sizes of the agent system, shared by all its agents.

#include <glm/glm.hpp>

namespace platform {

struct NavAgentsSettings {
    /// Path searches (A*) run per Update; the rest wait, in order, for later frames. [Limit: >= 1]
    int MaxPathSearchesPerFrame = 16;
    /// Paths handed out per Update, counting those shared from the cache. [Limit: >= 1]
    int MaxPathUpdatesPerFrame = 512;
    /// Half size of the box searched for the surface under an agent. [Units: m]
    glm::vec3 PositionSearchExtents{1.0f, 2.0f, 1.0f};
    /// Half size of the box searched for the surface near a destination; a destination inside an
    /// obstacle or beside the ground snaps to the nearest surface point within it. [Units: m]
    glm::vec3 DestinationSearchExtents{20.0f, 10.0f, 20.0f};
    /// Shared polygon corridors kept between frames. [Limit: power of two, >= 1]
    int PathCacheSlots = 1024;
    /// Longest polygon corridor one search returns; longer walks re-plan at its end. [Limit: >= 8]
    int MaxPathPolys = 256;
    /// Corners kept of one path; a longer path is followed in parts. [Limit: >= 2]
    int MaxPathCorners = 32;
    /// Nodes of the A* search; bounds a search's memory and cost. [Limit: 64 to 65535]
    int SearchNodes = 4096;
};

}  // namespace platform
