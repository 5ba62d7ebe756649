#pragma once

// Handle to one agent of a NavAgents pool; it reads as gone once that agent is removed, even after
// its slot has been given to a new agent.

#include <cstdint>
#include <limits>

namespace platform {

struct NavAgentId {
    std::uint32_t Index = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t Generation = 0;

    bool IsNull() const { return Index == std::numeric_limits<std::uint32_t>::max(); }
    bool operator==(const NavAgentId&) const = default;
};

}  // namespace platform
