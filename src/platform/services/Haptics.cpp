/*
 * Records a valid impact before passing it to the device, so the counts and the latest impact are
 * the same whether or not a device is installed.
 */
#include "platform/services/Haptics.h"

namespace platform {

void Haptics::Play(HapticImpact impact, bool fallbackToVibration) {
    const std::size_t i = Index(impact);
    if (i >= _counts.size())
        return;  // not a kind of impact: nothing to play
    ++_counts[i];
    _last = impact;
    _lastFallback = fallbackToVibration;
    if (_device)
        _device->Play(impact, fallbackToVibration);
}

std::uint64_t Haptics::TotalCount() const {
    std::uint64_t total = 0;
    for (std::uint64_t c : _counts) total += c;
    return total;
}

}  // namespace platform
