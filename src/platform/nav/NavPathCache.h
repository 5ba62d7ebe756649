#pragma once

// Polygon corridors shared by agents that head for the same destination from the same polygon.
// There are few destinations (entrances and exits), so most searches are answered from here.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavTypes.h"

namespace platform {

/// Direct-mapped and allocated up front: a new corridor overwrites whatever shared its slot, so the
/// cache never allocates after construction. Entries of an older surface version never match.
class NavPathCache {
public:
    struct Entry {
        NavPolyRef Start = 0;
        NavPolyRef End = 0;
        glm::vec3 Goal{0.0f};
        std::uint64_t SurfaceVersion = 0;
        bool Used = false;
        /// The search ran out of nodes or corridor length: walk it, then search again from its end.
        bool Truncated = false;
        std::vector<NavPolyRef> Polys;
    };

    /// slots: [Limit: rounded up to a power of two]; maxPolys: longest corridor stored.
    NavPathCache(int slots, int maxPolys);

    const Entry* Find(NavPolyRef start, NavPolyRef end, const glm::vec3& goal,
                      std::uint64_t surfaceVersion) const;
    /// The slot a key maps to, as it stands (Claim of that key overwrites it).
    const Entry& Slot(NavPolyRef start, NavPolyRef end, const glm::vec3& goal) const {
        return _entries[SlotOf(start, end, goal)];
    }
    /// The slot for this key, emptied and keyed; the caller fills Polys (capacity maxPolys) and Truncated.
    Entry& Claim(NavPolyRef start, NavPolyRef end, const glm::vec3& goal, std::uint64_t surfaceVersion);
    int MaxPolys() const { return _maxPolys; }

private:
    std::size_t SlotOf(NavPolyRef start, NavPolyRef end, const glm::vec3& goal) const;

    std::vector<Entry> _entries;
    std::size_t _mask = 0;
    int _maxPolys = 0;
};

}  // namespace platform
