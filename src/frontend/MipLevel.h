#pragma once
// The next mipmap level of an image, made on the CPU: each pixel the average of the 2 x 2 it covers.
// A software renderer makes mipmaps by drawing every level with a shader it first has to compile,
// which costs the first frame a tenth of a second for the sprite page; this costs a few milliseconds.
#include <cstdint>
#include <vector>

namespace frontend {

/// `pixels` of `width` × `height` with `channels` bytes each (rows from the top), halved in each
/// direction (rounded up, at least 1); an odd last row or column is averaged with itself. Premultiplied
/// colour averages correctly. [Limit: width, height >= 1; channels 1..4]
std::vector<std::uint8_t> NextMipLevel(const std::vector<std::uint8_t>& pixels, int width, int height,
                                       int channels);

}  // namespace frontend
