#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/PrefsTable.h"
#include "platform/store/SqliteConnection.h"

namespace platform {

/// Finds, checks and opens the save file. A file that cannot serve as a save is moved aside under a new name,
/// never deleted or overwritten, and a new save is started in its place.
class SaveFile {
public:
    /// Marks a file as this store's save ("PKLP"), so a foreign SQLite database is never taken for one.
    static constexpr std::int32_t kApplicationId = 0x504B4C50;
    /// Small pages keep the bytes of each commit low: a changed value rewrites one page. [Units: bytes]
    static constexpr int kPageSize = 1024;

    /// What to do with a file already at the path.
    enum class Existing {
        Load,       ///< check it and load it, moving it aside if it is unusable
        MoveAside,  ///< never load it (the game is already running on other values): keep it aside
    };

    struct Opened {
        SqliteConnection connection;  ///< empty when no save could be opened or created
        PrefsTable::Loaded loaded;    ///< what the save held (empty for a new save)
        std::vector<std::string>
            reports;          ///< one-line messages for the player: files moved aside, values fixed
        std::string failure;  ///< why `connection` is empty
    };

    /// Opens the save at `file`, creating it and missing parent folders when needed. The connection is set up
    /// for the writer: WAL journal, synchronous=NORMAL, no automatic checkpoints.
    static Opened Open(const std::filesystem::path& file, Existing existing);

    /// Moves `file` (a file, folder or anything else) and its -wal, -shm and -journal companions to
    /// "<name>.corrupt-YYYYMMDD-HHMMSS" in the same folder, with "-1", "-2", ... added when a name is taken.
    /// Returns the new path, or nothing with `error` saying why.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                                          std::chrono::system_clock::time_point now,
                                                          std::string& error);

    /// A path in double quotes, control characters escaped, so a report stays one line whatever the path.
    static std::string Quote(const std::filesystem::path& path);
};

}  // namespace platform
