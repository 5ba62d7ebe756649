#include "platform/services/Random.h"

#include "platform/services/RandomMapping.h"

namespace platform {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // In 64 bits the span of any two ints fits, even INT_MIN..INT_MAX.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t offset = random_mapping::BelowUnbiased(span, [this] { return _engine(); });
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(offset));
}

float Random::Range(float min, float max) {
    const double u = random_mapping::UnitClosed(_engine());
    // In double the blend lies between the two floats, so rounding back to float cannot leave the range.
    return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * u);
}

float Random::Value() {
    return random_mapping::UnitClosed(_engine());
}

}  // namespace platform
