#pragma once
// Pointer-down and pointer-up handlers on a widget (a strip that is dragged, a hold-to-act control).
// The press goes to the nearest trigger at or above the widget under the pointer; the release goes to
// the trigger that got the press, wherever the pointer is then, so a drag always ends.
#include <functional>

#include "platform/core/Component.h"
#include "platform/ui/UICallbacks.h"

namespace platform {

class UIPointerTrigger : public Component {
    PARKLOOP_COMPONENT(UIPointerTrigger)
public:
    void AddOnPointerDown(std::function<void()> handler) { _onDown.Add(std::move(handler)); }
    void AddOnPointerUp(std::function<void()> handler) { _onUp.Add(std::move(handler)); }
    template <class T>
    void AddOnPointerDown(T& target, void (T::*method)()) {
        _onDown.Add(target, method);
    }
    template <class T>
    void AddOnPointerUp(T& target, void (T::*method)()) {
        _onUp.Add(target, method);
    }
    template <class T, class Fn>
    void AddOnPointerDownBound(T& target, Fn handler) {
        _onDown.AddBound(target, std::move(handler));
    }
    template <class T, class Fn>
    void AddOnPointerUpBound(T& target, Fn handler) {
        _onUp.AddBound(target, std::move(handler));
    }
    void Clear() {
        _onDown.Clear();
        _onUp.Clear();
    }

    /// Between the press it got and the matching release.
    bool IsHeld() const { return _held; }

    void RemapRefs(const RefRemap& remap) override {
        _onDown.Remap(remap);
        _onUp.Remap(remap);
    }

private:
    friend class UISystem;
    void PointerDown() {
        _held = true;
        _onDown.Invoke();
    }
    /// The release always ends the hold; its handlers run only while the trigger is active.
    void PointerUp(bool deliver) {
        _held = false;
        if (deliver)
            _onUp.Invoke();
    }

    bool _held = false;
    UICallbacks<> _onDown;
    UICallbacks<> _onUp;
};

}  // namespace platform
