/*
 * Halves an 8-bit image with interleaved channels, clamping reads that would pass the right or
 * bottom edge.
 */
#include "frontend/MipLevel.h"

#include <algorithm>
#include <cstddef>

namespace frontend {

std::vector<std::uint8_t> NextMipLevel(const std::vector<std::uint8_t>& pixels, int width, int height,
                                       int channels) {
    // Rounding up keeps an odd last column: width 5 gives 3, and the third pixel reads columns 4
    // and 5, the latter clamped to 4.
    const int w = std::max(1, (width + 1) / 2), h = std::max(1, (height + 1) / 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * channels);
    auto at = [&](int x, int y, int c) {
        x = std::min(x, width - 1);
        y = std::min(y, height - 1);
        return static_cast<unsigned>(pixels[(static_cast<std::size_t>(y) * width + x) * channels + c]);
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c);
                // Adding 2 rounds to nearest, so a sum of 7 gives 2; the largest sum, 1020, still
                // gives 255.
                out[(static_cast<std::size_t>(y) * w + x) * channels + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

}  // namespace frontend
