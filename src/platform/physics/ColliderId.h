#pragma once

#include <cstdint>

namespace platform {

/// Names one collider of a PhysicsWorld. The generation makes a handle to a removed collider read as
/// gone even after its slot is reused by a new one.
struct ColliderId {
    /// Slot in the world's collider table. [Limit: < number of slots]
    std::uint32_t Index = 0;
    /// Bumped each time the slot is reused; 0 never names a collider, so a default id is empty.
    std::uint32_t Generation = 0;

    bool IsValid() const { return Generation != 0; }
    friend bool operator==(const ColliderId&, const ColliderId&) = default;
};

}  // namespace platform
