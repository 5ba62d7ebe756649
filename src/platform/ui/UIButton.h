#pragma once
// A pressable control: a click is a press and a release over the same button while it is interactable,
// as on a touch screen. Click handlers run in the input phase of the frame.
#include <functional>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Input.h"
#include "platform/ui/UICallbacks.h"

namespace platform {

class UIButton : public Component {
    PARKLOOP_COMPONENT(UIButton)
public:
    /// A button that is not interactable still takes the pointer (nothing below it is pressed) but
    /// does not click.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);

    void AddOnClick(std::function<void()> handler) { _onClick.Add(std::move(handler)); }
    /// A handler bound to a component: a copy of this button calls the copy of that component when the
    /// component was copied along.
    template <class T>
    void AddOnClick(T& target, void (T::*method)()) {
        _onClick.Add(target, method);
    }
    template <class T, class Fn>
    void AddOnClickBound(T& target, Fn handler) {
        _onClick.AddBound(target, std::move(handler));
    }
    void RemoveAllOnClick() { _onClick.Clear(); }
    std::size_t OnClickCount() const { return _onClick.Count(); }

    /// A key that clicks the button as a touch at its centre would: only while the button is what a
    /// touch there would reach, and only while it is interactable. nullopt: no key.
    std::optional<Key> Hotkey() const { return _hotkey; }
    void SetHotkey(std::optional<Key> key);

    /// Pressed and not yet released, for the painter's pressed look.
    bool IsPressed() const { return _pressed; }
    /// Clicks delivered since creation.
    int ClickCount() const { return _clicks; }

    void RemapRefs(const RefRemap& remap) override { _onClick.Remap(remap); }

protected:
    void OnEnable() override;
    void OnDisable() override { _pressed = false; }

private:
    friend class UISystem;
    void Press() { _pressed = _interactable; }
    void Release() { _pressed = false; }
    void Click();

    bool _interactable = true;
    bool _pressed = false;
    std::optional<Key> _hotkey;
    int _clicks = 0;
    UICallbacks<> _onClick;
};

}  // namespace platform
