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

/// Finds, checks and opens the save file. Only a file that is not a save (not an SQLite database, damaged,
/// another program's) is moved aside under a new name; a save that cannot be read or written now, because of
/// permissions, a lock, a full disk or a read-only folder, is left where it is. Nothing is ever deleted or
/// written over.
class SaveFile {
public:
    /// Marks a file as this store's save ("PKLP"), so a foreign SQLite database is never taken for one.
    static constexpr std::int32_t kApplicationId = 0x504B4C50;
    /// Small pages keep the bytes of each commit low: a changed value rewrites one page. [Units: bytes]
    static constexpr int kPageSize = 1024;

    /// Which file a path names (device and inode), to tell later whether it is still the one that was read.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const Identity&) const = default;
    };

    /// What to do with a file already at the path.
    enum class Existing {
        Load,       ///< check it and load it, moving it aside only if it is not a save
        Resume,     ///< the game runs on what the file `resume` held: write on in it if it is still there,
                    ///< else keep whatever is there now aside
        MoveAside,  ///< never load it (the game is already running on other values): keep it aside
    };

    struct Opened {
        SqliteConnection connection;  ///< empty when no save could be opened or created
        PrefsTable::Loaded loaded;    ///< what the save held (empty for a new save)
        std::vector<std::string>
            reports;          ///< one-line messages for the player: files moved aside, values fixed
        std::string failure;  ///< why `connection` is empty
        /// The file `loaded` came from, left in place; set also when it could not be opened for writing,
        /// so that the writer resumes it once it can.
        std::optional<Identity> source;
        /// Something is at the path that could not be read (or is no regular file): it is left as it is, and
        /// nothing is written there while the game runs.
        bool untouchable = false;
    };

    /// Opens the save at `file`, creating it and missing parent folders when needed. The connection is set up
    /// for the writer: WAL journal, synchronous=NORMAL, no automatic checkpoints. `filter` says which rows
    /// to load (all when null). When setting up a new file fails, the files made for it are removed again.
    static Opened Open(const std::filesystem::path& file, Existing existing,
                       const PrefsKeyFilter* filter = nullptr, std::optional<Identity> resume = {});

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
