#pragma once
// Reads and writes RGBA images as PNG files: screenshots, and the rendering tests that check them.
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

/// `rgba` holds width × height pixels, rows from the top. Writes to a temporary name next to `path` and
/// renames it into place, so a failed write never leaves half a file under the real name. False with a
/// one-line message naming the path on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error);

/// Reads a PNG as RGBA (rows from the top); false with a message on failure.
bool ReadPng(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* rgba,
             std::string* error);

}  // namespace frontend
