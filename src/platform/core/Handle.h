#pragma once
// Weak handles between scene objects and components: a Ref reads empty once its target is destroyed.
//
// Every trackable object owns a slot of one process-wide table; the slot holds a generation that is
// bumped when the object is destroyed. A Ref keeps the target's pointer, slot and generation, so it
// reads its target with one look at the table (small entries side by side, no heap cell per object)
// and reads empty as soon as the generations differ. Objects are made and destroyed on the game's
// thread; other threads may read Refs while it waits for them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

/// The table of generations behind every Ref. Slots of destroyed objects are reused with a new
/// generation, so an old Ref never reads a newer object in its slot.
class HandleTable {
public:
    static constexpr std::uint32_t NoSlot = 0xffffffffu;

    /// A free slot for a new object; its generation is the one Refs to that object will hold.
    static std::uint32_t Claim() {
        HandleTable& t = Get();
        if (!t._free.empty()) {
            const std::uint32_t slot = t._free.back();
            t._free.pop_back();
            return slot;
        }
        t._generations.push_back(1);
        return static_cast<std::uint32_t>(t._generations.size() - 1);
    }
    /// Ends the life that `generation` names; every Ref holding it reads empty from now on.
    static void Expire(std::uint32_t slot, std::uint32_t generation) {
        std::uint32_t& g = Get()._generations[slot];
        if (g == generation)
            g = generation + 1 == 0 ? 1 : generation + 1;
    }
    /// Gives the slot back once its object is gone (after Expire).
    static void Release(std::uint32_t slot) { Get()._free.push_back(slot); }

    static std::uint32_t Generation(std::uint32_t slot) { return Get()._generations[slot]; }
    static bool IsCurrent(std::uint32_t slot, std::uint32_t generation) {
        return Get()._generations[slot] == generation;
    }
    /// Slots ever claimed (live or free), for memory figures.
    static std::size_t Capacity() { return Get()._generations.size(); }

private:
    static HandleTable& Get() {
        static HandleTable table;
        return table;
    }
    std::vector<std::uint32_t> _generations;
    std::vector<std::uint32_t> _free;
};

/// Base of everything a Ref can point at (scene objects and components).
class Trackable {
public:
    Trackable() : _slot(HandleTable::Claim()), _generation(HandleTable::Generation(_slot)) {}
    // A copy is a new object with a handle of its own.
    Trackable(const Trackable&) : Trackable() {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() {
        HandleTable::Expire(_slot, _generation);
        HandleTable::Release(_slot);
    }

    /// True until the object is destroyed (at once or at the end of a frame).
    bool IsAlive() const { return HandleTable::IsCurrent(_slot, _generation); }
    std::uint32_t HandleSlot() const { return _slot; }
    std::uint32_t HandleGeneration() const { return _generation; }

protected:
    void MarkDestroyed() { HandleTable::Expire(_slot, _generation); }

private:
    std::uint32_t _slot;
    std::uint32_t _generation;
};

/// A weak reference to a scene object or component. Lists of guests, cells or arrivals hold these.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            const Trackable* t = static_cast<const Trackable*>(target);
            _ptr = target;
            _slot = t->HandleSlot();
            _generation = t->HandleGeneration();
        }
    }
    template <class U>
    Ref(const Ref<U>& other)
        : _ptr(other.RawPtr()), _slot(other.RawSlot()), _generation(other.RawGeneration()) {}

    T* Get() const { return (_ptr && HandleTable::IsCurrent(_slot, _generation)) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    /// Was given a target at some point (which may since have been destroyed).
    bool WasSet() const { return _ptr != nullptr; }
    void Reset() { *this = Ref(); }

    /// Same target, or both empty (a destroyed target compares equal to an empty Ref).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    // For conversions and remapping; not for game code.
    T* RawPtr() const { return _ptr; }
    std::uint32_t RawSlot() const { return _slot; }
    std::uint32_t RawGeneration() const { return _generation; }

private:
    T* _ptr = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

}  // namespace platform
