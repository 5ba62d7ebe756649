#pragma once
// Where a component sits in one of the render scene's dense lists, so that leaving the list is O(1).
// A copied component is in no list yet, so copying resets the slot.
#include <cstddef>
#include <vector>

namespace platform {

struct SceneListSlot {
    static constexpr std::size_t None = static_cast<std::size_t>(-1);
    std::size_t Index = None;

    SceneListSlot() = default;
    SceneListSlot(const SceneListSlot&) {}
    SceneListSlot& operator=(const SceneListSlot&) { return *this; }
    bool Listed() const { return Index != None; }
};

/// An unordered list of pointers with O(1) add and remove; each item carries its SceneListSlot, found
/// through `slotOf(item)`.
template <class T, SceneListSlot& (*SlotOf)(T&)>
class DenseList {
public:
    void Add(T& item) {
        SceneListSlot& slot = SlotOf(item);
        if (slot.Listed())
            return;
        slot.Index = _items.size();
        _items.push_back(&item);
    }
    void Remove(T& item) {
        SceneListSlot& slot = SlotOf(item);
        if (!slot.Listed())
            return;
        T* last = _items.back();
        _items[slot.Index] = last;
        SlotOf(*last).Index = slot.Index;
        _items.pop_back();
        slot.Index = SceneListSlot::None;
    }
    const std::vector<T*>& Items() const { return _items; }

private:
    std::vector<T*> _items;
};

}  // namespace platform
