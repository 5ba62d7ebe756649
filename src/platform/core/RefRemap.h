#pragma once
// While an object tree is copied, references that point inside the original tree are turned into
// references into the copy; references to anything outside stay as they were.
//
// A copied tree has tens of entries, made once and then looked up: a sorted flat table does this with
// one allocation, where a hash map made one per entry.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace platform {

class RefRemap {
public:
    void Reserve(std::size_t entries) { _map.reserve(entries); }
    /// While the copy is made; Seal once it is whole, before the first Remap.
    void Add(const Trackable* original, Trackable* copy) { _map.emplace_back(original, copy); }
    void Seal() {
        std::sort(_map.begin(), _map.end(),
                  [](const Entry& a, const Entry& b) { return std::less<>()(a.first, b.first); });
    }

    template <class T>
    void Remap(Ref<T>& ref) const {
        T* target = ref.Get();
        if (!target)
            return;
        if (Trackable* copy = Find(static_cast<const Trackable*>(target)))
            ref = Ref<T>(static_cast<T*>(copy));
    }
    template <class T>
    void Remap(std::vector<Ref<T>>& refs) const {
        for (auto& r : refs) Remap(r);
    }

private:
    using Entry = std::pair<const Trackable*, Trackable*>;
    Trackable* Find(const Trackable* original) const {
        auto it = std::lower_bound(
            _map.begin(), _map.end(), original,
            [](const Entry& e, const Trackable* key) { return std::less<>()(e.first, key); });
        return it != _map.end() && it->first == original ? it->second : nullptr;
    }
    std::vector<Entry> _map;
};

}  // namespace platform
