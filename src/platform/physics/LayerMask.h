#pragma once

#include <cstdint>

namespace platform {

/// A set of collider layers, one bit per layer: bit n set means layer n is included.
using LayerMask = std::uint32_t;

/// Number of collider layers. [Units: layers]
inline constexpr int LayerCount = 32;

/// Every layer.
inline constexpr LayerMask AllLayers = 0xFFFFFFFFu;

/// The mask holding only `layer`. [Limit: 0 <= layer < LayerCount]
constexpr LayerMask LayerBit(int layer) {
    return LayerMask{1} << layer;
}

}  // namespace platform
