#pragma once
// Reads a text file from outside the game (a designer's content file, an input script) with a bound on
// its size, so a huge file or a device such as /dev/zero is refused instead of filling memory.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "content/Diagnostics.h"

namespace content {

/// Largest file read: far above any content file or input script a person writes. [Units: bytes]
constexpr std::size_t MaxTextFileBytes = std::size_t{16} << 20;

/// The whole text of `path`, or nullopt with one line in `diagnostics` under `shownName`: missing or
/// unreadable, a folder, or larger than `maxBytes` (only that much plus one byte is read to tell).
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, const std::string& shownName,
                                        Diagnostics& diagnostics, std::size_t maxBytes = MaxTextFileBytes);

}  // namespace content
