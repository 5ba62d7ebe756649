#pragma once
// Turns SDL's keyboard, mouse and window events into the platform's input of a frame: keys that went
// down (repeats ignored) and pointer presses and releases in game screen pixels through the letterbox.
// The mouse is the finger: the left button presses, and SDL turns touches into the same events.
#include <optional>

#include <SDL.h>

#include "frontend/Letterbox.h"
#include "platform/core/Input.h"

namespace frontend {

/// The platform key for an SDL key; nullopt for keys the game has no use for.
std::optional<platform::Key> KeyFromSdl(SDL_Keycode key);

class InputMapper {
public:
    enum class Outcome { Ignored, Handled, Quit, Resized };

    /// The letterbox, and how many of its units one window point (what SDL reports the mouse in) is:
    /// on a high-DPI display the box is in device pixels and a point is two or more of them.
    void SetLetterbox(const Letterbox& box, glm::vec2 unitsPerPoint = glm::vec2(1.0f)) {
        _box = box;
        _unitsPerPoint = unitsPerPoint;
    }
    const Letterbox& GetLetterbox() const { return _box; }

    Outcome Handle(const SDL_Event& event, platform::Input& input);

private:
    void Release(glm::vec2 window, platform::Input& input);

    Letterbox _box;
    glm::vec2 _unitsPerPoint{1.0f};
    bool _pressed = false;
    glm::vec2 _lastWindow{0.0f};
};

}  // namespace frontend
