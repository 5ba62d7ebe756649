#include "frontend/ControllerHaptics.h"

namespace frontend {

Rumble RumbleFor(platform::HapticImpact impact) {
    switch (impact) {
        case platform::HapticImpact::Light:
            return {0x2800, 0x5000, 40};
        case platform::HapticImpact::Medium:
            return {0x6000, 0x9000, 80};
        case platform::HapticImpact::Heavy:
            return {0xffff, 0xd000, 160};
    }
    return {};
}

ControllerHaptics::ControllerHaptics() {
    // Without the subsystem (a system with no joystick support) every impact simply does nothing.
    _subsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

ControllerHaptics::~ControllerHaptics() {
    if (_controller)
        SDL_GameControllerClose(_controller);
    if (_subsystem)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* ControllerHaptics::Controller() {
    if (!_subsystem)
        return nullptr;
    if (_controller && !SDL_GameControllerGetAttached(_controller)) {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
    if (!_controller) {
        // The window's event loop keeps SDL's device list current; the first game controller is used.
        for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i) {
            if (SDL_IsGameController(i))
                _controller = SDL_GameControllerOpen(i);
        }
    }
    return _controller;
}

void ControllerHaptics::Play(platform::HapticImpact impact, bool /*fallbackToVibration*/) {
    // A controller has no separate impact motor to fall back from: the rumble is the impact.
    if (SDL_GameController* controller = Controller()) {
        const Rumble r = RumbleFor(impact);
        SDL_GameControllerRumble(controller, r.Low, r.High, r.Milliseconds);
    }
}

}  // namespace frontend
