/*
 * Keeps found corridors in a fixed table where a key of start, end and goal hashes to exactly one
 * slot. A lookup checks that slot alone, and a claim overwrites it whatever it held.
 */
#include "platform/nav/NavPathCache.h"

#include <bit>
#include <cstring>

namespace platform {

NavPathCache::NavPathCache(int slots, int maxPolys) : _maxPolys(maxPolys) {
    // A power of two lets a mask replace the modulo: 100 slots become 128 with mask 127, and zero
    // or fewer become one.
    const std::size_t count = std::bit_ceil(static_cast<std::size_t>(slots < 1 ? 1 : slots));
    _entries.resize(count);
    for (auto& entry : _entries) {
        entry.Polys.reserve(static_cast<std::size_t>(maxPolys));
    }
    _mask = count - 1;
}

std::size_t NavPathCache::SlotOf(NavPolyRef start, NavPolyRef end, const glm::vec3& goal) const {
    // The goal is hashed by its bits, so 0.0 and -0.0 may land in different slots although they
    // compare equal; that costs a miss, never a wrong hit.
    std::uint32_t bits[3];
    std::memcpy(bits, &goal, sizeof bits);
    std::uint64_t h = (static_cast<std::uint64_t>(start) << 32) ^ end;
    h ^= (static_cast<std::uint64_t>(bits[0]) * 0x9e3779b97f4a7c15ull) ^
         (static_cast<std::uint64_t>(bits[2]) << 17) ^ bits[1];
    // The mask keeps only low bits, so the high ones, where the start polygon sits, are folded
    // down first.
    h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & _mask;
}

const NavPathCache::Entry* NavPathCache::Find(NavPolyRef start, NavPolyRef end, const glm::vec3& goal,
                                              std::uint64_t surfaceVersion) const {
    const Entry& entry = _entries[SlotOf(start, end, goal)];
    if (entry.Used && entry.SurfaceVersion == surfaceVersion && entry.Start == start && entry.End == end &&
        entry.Goal == goal) {
        return &entry;
    }
    return nullptr;
}

NavPathCache::Entry& NavPathCache::Claim(NavPolyRef start, NavPolyRef end, const glm::vec3& goal,
                                         std::uint64_t surfaceVersion) {
    Entry& entry = _entries[SlotOf(start, end, goal)];
    entry.Start = start;
    entry.End = end;
    entry.Goal = goal;
    entry.SurfaceVersion = surfaceVersion;
    entry.Used = true;
    entry.Truncated = false;
    // Keeps the capacity reserved at construction, so filling up to maxPolys does not allocate.
    entry.Polys.clear();
    return entry;
}

}  // namespace platform
