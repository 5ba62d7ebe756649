#pragma once
// Where the player's save lives by default, and what a save path must be.
#include <filesystem>
#include <optional>
#include <string>

namespace app {

/// $XDG_DATA_HOME/parkloop/save.sqlite3, else ~/.local/share/parkloop/save.sqlite3; nullopt when neither
/// variable is set to an absolute path.
std::optional<std::filesystem::path> DefaultSavePath();

/// Longest path the save may have: SQLite's Unix file layer takes no longer one. [Units: bytes]
inline constexpr std::size_t kMaxSavePath = 512;

/// Why `save` cannot be the save file (a folder, a device, a pipe, a path too long); empty when it can.
/// Only looks: nothing at the path is opened or changed.
std::string SavePathProblem(const std::filesystem::path& save);

}  // namespace app
