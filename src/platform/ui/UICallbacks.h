#pragma once
// A list of handlers that a widget calls (clicks, pointer presses, value changes). A handler may be
// bound to a component: copies of a template then call the copied component, and a handler whose
// component was destroyed is skipped quietly.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/RefRemap.h"

namespace platform {

template <class... Args>
class UICallbacks {
public:
    /// A free handler; copies of the widget call the same function.
    void Add(std::function<void(Args...)> fn) {
        if (fn)
            _entries.push_back({{}, false, [f = std::move(fn)](Component*, Args... a) { f(a...); }});
    }
    /// A handler bound to `target`: calls target.method(args...).
    template <class T>
    void Add(T& target, void (T::*method)(Args...)) {
        _entries.push_back({Ref<Component>(static_cast<Component*>(&target)), true,
                            [method](Component* c, Args... a) { (static_cast<T*>(c)->*method)(a...); }});
    }
    /// A handler bound to `target` that does more than call one method: fn(target, args...).
    template <class T, class Fn>
    void AddBound(T& target, Fn fn) {
        _entries.push_back({Ref<Component>(static_cast<Component*>(&target)), true,
                            [f = std::move(fn)](Component* c, Args... a) { f(*static_cast<T*>(c), a...); }});
    }

    void Clear() { _entries.clear(); }
    std::size_t Count() const { return _entries.size(); }

    /// Calls every handler in the order added. Handlers may add, clear or destroy while this runs: the
    /// call works on the list as it was when it began.
    void Invoke(Args... args) const {
        const std::vector<Entry> entries = _entries;
        for (const Entry& e : entries) {
            if (!e.bound) {
                e.fn(nullptr, args...);
            } else if (Component* target = e.target.Get()) {
                e.fn(target, args...);
            }
        }
    }

    void Remap(const RefRemap& remap) {
        for (Entry& e : _entries) remap.Remap(e.target);
    }

private:
    struct Entry {
        Ref<Component> target;
        bool bound = false;
        std::function<void(Component*, Args...)> fn;
    };
    std::vector<Entry> _entries;
};

}  // namespace platform
