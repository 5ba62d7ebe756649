#pragma once
// The desktop's haptics device: an attached game controller's rumble through SDL. Light, medium and heavy
// impacts are three distinct strength and length pairs. With no controller attached an impact does
// nothing and says nothing; a controller plugged in later is picked up at the next impact.
#include <cstdint>

#include <SDL.h>

#include "platform/services/HapticsDevice.h"

namespace frontend {

/// One rumble: the low- and high-frequency motors' strengths and how long they run.
struct Rumble {
    std::uint16_t Low = 0;   ///< [Limit: 0..65535]
    std::uint16_t High = 0;  ///< [Limit: 0..65535]
    std::uint32_t Milliseconds = 0;
};

/// The rumble of each impact; stronger and longer from light to heavy.
Rumble RumbleFor(platform::HapticImpact impact);

class ControllerHaptics : public platform::HapticsDevice {
public:
    ControllerHaptics();
    ~ControllerHaptics() override;
    ControllerHaptics(const ControllerHaptics&) = delete;
    ControllerHaptics& operator=(const ControllerHaptics&) = delete;

    void Play(platform::HapticImpact impact, bool fallbackToVibration) override;

private:
    /// The attached controller, opened when needed; nullptr when there is none.
    SDL_GameController* Controller();

    bool _subsystem = false;
    SDL_GameController* _controller = nullptr;
};

}  // namespace frontend
