#pragma once

#include <cstdint>

namespace platform {

/// What the preferences store's writer has done so far, for benchmarks and the end-of-run summary.
struct PrefsStats {
    std::uint64_t framesHanded = 0;   ///< frames whose writes reached the writer
    std::uint64_t commits = 0;        ///< transactions committed
    std::uint64_t failedCommits = 0;  ///< attempts that failed; their data waits for the next one
    std::uint64_t rowsWritten = 0;    ///< rows written by the commits, after coalescing
    std::uint64_t checkpoints = 0;    ///< WAL checkpoints run
    std::uint64_t walBytesWritten =
        0;                ///< pages SQLite wrote into the WAL, with their frame headers [Units: bytes]
    bool saving = false;  ///< a save file is open; false while the game runs on memory only
};

}  // namespace platform
