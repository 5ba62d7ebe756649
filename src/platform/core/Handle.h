#pragma once
// Weak handles between scene objects and components: a Ref reads empty once its target is destroyed.
#include <cstddef>
#include <memory>

namespace platform {

/// The shared cell a Ref looks through; the target clears it when it is destroyed.
struct HandleCell {
    void* target = nullptr;
};

/// Base of everything a Ref can point at (scene objects and components).
class Trackable {
public:
    Trackable() : _cell(std::make_shared<HandleCell>(HandleCell{this})) {}
    // A copy is a new object with a handle of its own.
    Trackable(const Trackable&) : _cell(std::make_shared<HandleCell>(HandleCell{this})) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() { _cell->target = nullptr; }

    /// True until the object is destroyed (at once or at the end of a frame).
    bool IsAlive() const { return _cell->target != nullptr; }
    const std::shared_ptr<HandleCell>& Cell() const { return _cell; }

protected:
    void MarkDestroyed() { _cell->target = nullptr; }

private:
    std::shared_ptr<HandleCell> _cell;
};

/// A weak reference to a scene object or component. Lists of guests, cells or arrivals hold these.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            _cell = static_cast<const Trackable*>(target)->Cell();
            _ptr = target;
        }
    }
    template <class U>
    Ref(const Ref<U>& other) : _cell(other.RawCell()), _ptr(other.RawPtr()) {}

    T* Get() const { return (_cell && _cell->target) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() {
        _cell.reset();
        _ptr = nullptr;
    }

    /// Same target, or both empty (a destroyed target compares equal to an empty Ref).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    // For conversions and remapping; not for game code.
    const std::shared_ptr<HandleCell>& RawCell() const { return _cell; }
    T* RawPtr() const { return _ptr; }

private:
    std::shared_ptr<HandleCell> _cell;
    T* _ptr = nullptr;
};

}  // namespace platform
