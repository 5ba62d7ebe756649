#pragma once
// Keyboard and pointer input of one frame. The window, a test or a scripted input file fills it
// before World::Step; the world clears the per-frame events at the end of the frame.
#include <bitset>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace platform {

enum class Key : int {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Escape,
    Enter,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

/// The name a key has in scripted input ("C", "Space", "F12"); nullopt for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class PointerPhase { Down, Up };

/// One pointer press or release in screen pixels (origin top left, y down).
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    glm::vec2 position{0.0f};
};

class Input {
public:
    /// True when the key went down in this frame.
    bool GetKeyDown(Key key) const { return _down.test(static_cast<std::size_t>(key)); }
    void PressKey(Key key) { _down.set(static_cast<std::size_t>(key)); }
    bool AnyKeyDown() const { return _down.any(); }

    /// Pointer position in screen pixels; the last known one when no button is down.
    glm::vec2 PointerPosition() const { return _pointer; }
    bool PointerHeld() const { return _held; }
    void MovePointer(glm::vec2 position) { _pointer = position; }
    void PushPointer(PointerEvent event) {
        _pointer = event.position;
        _held = event.phase == PointerPhase::Down;
        _events.push_back(event);
    }
    /// This frame's presses and releases, in the order they happened.
    const std::vector<PointerEvent>& PointerEvents() const { return _events; }

    void EndFrame() {
        _down.reset();
        _events.clear();
    }

private:
    std::bitset<static_cast<std::size_t>(Key::Count)> _down;
    std::vector<PointerEvent> _events;
    glm::vec2 _pointer{0.0f};
    bool _held = false;
};

}  // namespace platform
