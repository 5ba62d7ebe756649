#pragma once
// What actually makes a device vibrate. The window installs one into the Haptics service when the
// hardware can do it; without one, impacts are only counted.
#include "platform/services/HapticImpact.h"

namespace platform {

class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    /// Plays one impact. With `fallbackToVibration` a device without impact motors may buzz instead.
    virtual void Play(HapticImpact impact, bool fallbackToVibration) = 0;
};

}  // namespace platform
