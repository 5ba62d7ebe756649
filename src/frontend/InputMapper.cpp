/*
 * Feeds one SDL event at a time into the platform's input and tells the caller whether to ignore
 * it, quit or handle a resize. Mouse positions are scaled from window points to the letterbox's
 * units and then mapped to game pixels, so the letterbox must be current before events are
 * handled. The pressed flag is set when a Down is sent and cleared when its Up is, which keeps the
 * two in pairs.
 */
#include "frontend/InputMapper.h"

namespace frontend {

using platform::Key;

std::optional<Key> KeyFromSdl(SDL_Keycode key) {
    // SDL's codes for letters, digits and F1 to F12 each run without gaps, so an offset is enough:
    // SDLK_c becomes Key::A + 2. The platform's enum must keep the same unbroken runs.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

InputMapper::Outcome InputMapper::Handle(const SDL_Event& event, platform::Input& input) {
    switch (event.type) {
        case SDL_QUIT:
            return Outcome::Quit;
        case SDL_KEYDOWN: {
            if (event.key.repeat)
                return Outcome::Ignored;  // a held key is one press
            // The sym is the key's meaning in the current keyboard layout, not its physical
            // position.
            const auto key = KeyFromSdl(event.key.keysym.sym);
            if (!key)
                return Outcome::Ignored;
            input.PressKey(*key);
            return Outcome::Handled;
        }
        case SDL_MOUSEBUTTONDOWN: {
            if (event.button.button != SDL_BUTTON_LEFT)
                return Outcome::Ignored;
            const glm::vec2 window =
                glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) *
                _unitsPerPoint;
            // Recorded even for a point in the bars, since a loss of focus releases at the last
            // known position.
            _lastWindow = window;
            const auto game = _box.ToGame(window);
            if (!game || _pressed)
                return Outcome::Ignored;  // a press in the bars touches nothing
            // Set only for a press that reached the game, so the release of one that began in a
            // bar is dropped below.
            _pressed = true;
            input.PushPointer({platform::PointerPhase::Down, *game});
            return Outcome::Handled;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT || !_pressed)
                return Outcome::Ignored;
            Release(glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) *
                        _unitsPerPoint,
                    input);
            return Outcome::Handled;
        }
        case SDL_MOUSEMOTION: {
            const glm::vec2 window =
                glm::vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)) *
                _unitsPerPoint;
            _lastWindow = window;
            // A drag that runs into a bar goes on along the edge of the game area, while a mere
            // hover there leaves the pointer where it was.
            if (_pressed) {
                input.MovePointer(_box.ToGameClamped(window));
            } else if (const auto game = _box.ToGame(window)) {
                input.MovePointer(*game);
            }
            return Outcome::Handled;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // Both events are handled, but only lost focus ends a press: after the mouse
                // merely leaves the window, the button may still be held and its release may still
                // come.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_LEAVE:
                    // A press whose release will never arrive would hold a button down for ever.
                    if (_pressed && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        Release(_lastWindow, input);
                    return Outcome::Handled;
                // SDL can send both for a single resize, so the caller must cope with Resized
                // twice in a row.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    return Outcome::Resized;
                case SDL_WINDOWEVENT_CLOSE:
                    return Outcome::Quit;
                default:
                    return Outcome::Ignored;
            }
        default:
            return Outcome::Ignored;
    }
}

void InputMapper::Release(glm::vec2 window, platform::Input& input) {
    // Once this is cleared, a mouse-up that SDL still delivers after lost focus is ignored and
    // sends no second Up.
    _pressed = false;
    _lastWindow = window;
    input.PushPointer({platform::PointerPhase::Up, _box.ToGameClamped(window)});
}

}  // namespace frontend
