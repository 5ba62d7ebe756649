#pragma once
// While an object tree is copied, references that point inside the original tree are turned into
// references into the copy; references to anything outside stay as they were.
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"

namespace platform {

class RefRemap {
public:
    void Add(const Trackable* original, Trackable* copy) { _map[original] = copy; }

    template <class T>
    void Remap(Ref<T>& ref) const {
        T* target = ref.Get();
        if (!target)
            return;
        auto it = _map.find(static_cast<const Trackable*>(target));
        if (it != _map.end())
            ref = Ref<T>(static_cast<T*>(it->second));
    }
    template <class T>
    void Remap(std::vector<Ref<T>>& refs) const {
        for (auto& r : refs) Remap(r);
    }

private:
    std::unordered_map<const Trackable*, Trackable*> _map;
};

}  // namespace platform
