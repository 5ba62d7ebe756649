#pragma once
// Where the player's save lives by default.
#include <filesystem>
#include <optional>

namespace app {

/// $XDG_DATA_HOME/parkloop/save.sqlite3, else ~/.local/share/parkloop/save.sqlite3; nullopt when neither
/// variable is set to an absolute path.
std::optional<std::filesystem::path> DefaultSavePath();

}  // namespace app
