#pragma once
// A hash of a game state for comparing runs bit for bit: FNV-1a over the bytes of what it is fed.
#include <cstdint>
#include <cstring>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace support {

struct StateHash {
    std::uint64_t value = 1469598103934665603ull;
    template <class T>
    void Add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ull;
    }
    /// Local poses and active flags of an object and everything under it.
    void AddTree(const platform::SceneObject& o) {
        const platform::Transform& t = o.GetTransform();
        Add(t.LocalPosition());
        Add(t.LocalRotation());
        Add(o.ActiveSelf());
        for (const platform::SceneObject* child : o.Children()) AddTree(*child);
    }
};

}  // namespace support
