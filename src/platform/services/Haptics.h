#pragma once
// The haptics service: plays light, medium and heavy impacts on the installed device and records every
// impact played, so that tests and the headless summary can see what the player would have felt.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/FrameSystem.h"
#include "platform/services/HapticImpact.h"
#include "platform/services/HapticsDevice.h"

namespace platform {

class Haptics : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::None;

    explicit Haptics(World&) {}

    /// Plays one impact (the game passes fallbackToVibration = false).
    void Play(HapticImpact impact, bool fallbackToVibration);

    /// Impacts of that kind played since the world started.
    std::uint64_t Count(HapticImpact impact) const { return _counts[Index(impact)]; }
    std::uint64_t TotalCount() const;
    /// The kind of the latest impact; nullopt before the first.
    std::optional<HapticImpact> LastImpact() const { return _last; }
    /// The fallback flag of the latest impact (false before the first).
    bool LastFallbackToVibration() const { return _lastFallback; }

    /// Replaces the device (nullptr: count only).
    void SetDevice(std::unique_ptr<HapticsDevice> device) { _device = std::move(device); }
    bool HasDevice() const { return _device != nullptr; }

private:
    static std::size_t Index(HapticImpact impact) { return static_cast<std::size_t>(impact); }

    std::array<std::uint64_t, HapticImpactCount> _counts{};
    std::optional<HapticImpact> _last;
    bool _lastFallback = false;
    std::unique_ptr<HapticsDevice> _device;
};

}  // namespace platform
