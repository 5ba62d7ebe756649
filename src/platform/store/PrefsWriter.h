#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/store/PrefValue.h"
#include "platform/store/PrefsStats.h"
#include "platform/store/PrefsTable.h"
#include "platform/store/SaveFile.h"
#include "platform/store/SqliteConnection.h"

namespace platform {

/// The thread that alone owns the save's SQLite connection. It commits the frames handed to it, whole and
/// coalesced, keeps what a failed commit could not write for the next attempt, and runs the WAL checkpoints,
/// so the game's thread never waits on the disk.
class PrefsWriter {
public:
    using Clock = std::chrono::steady_clock;
    using FrameWrites = std::vector<std::pair<std::string, PrefValue>>;

    /// Time between commits. With the time a commit takes it bounds what a crash can lose. [Units: ms]
    static constexpr std::chrono::milliseconds kCommitInterval{200};
    /// Time between WAL checkpoints while values change. [Units: s]
    static constexpr std::chrono::seconds kCheckpointInterval{5};
    /// WAL length that brings the next checkpoint forward. [Units: pages]
    static constexpr int kCheckpointPages = 512;

    /// Takes over the connection of `opened`, which may be empty when the save could not be opened: the
    /// writer then writes on in the file the values came from (`opened.source`) once it can, or starts a new
    /// file at `file` when there was none; an untouchable file is never written. `saved` is what the file
    /// holds; `failing` says a failure has already been reported to the player.
    PrefsWriter(std::filesystem::path file, SaveFile::Opened opened, PrefsMap saved, bool failing);
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    /// Adds one whole frame of writes to what the next commit writes, and empties `frame`. Never waits on
    /// the disk: the lock is only ever held for moving maps around.
    void Handover(FrameWrites& frame);
    /// Blocks until everything handed over so far has been tried in a commit; true when it is in the file.
    bool Flush();
    /// Commits what is left, checkpoints, closes the connection and joins the thread. Handover and Flush must
    /// not be called after it; TakeReports and Stats still work.
    void Stop();

    /// True when TakeReports has lines waiting; cheap enough for every frame.
    bool HasReports() const { return _hasReports.load(std::memory_order_acquire); }
    /// The lines for the player the writer produced since the last call, oldest first.
    std::vector<std::string> TakeReports();
    PrefsStats Stats() const;

private:
    void Run();
    /// Writes `batch` and anything an earlier attempt could not; true when the file holds all of it.
    bool Commit(PrefsMap batch);
    void TakeConnection(SqliteConnection connection);
    bool Reconnect();
    void DropConnectionIfMoved();
    void CountWalPages();
    void CheckpointIfDue(Clock::time_point now, bool force);
    void Fail(const std::string& reason);
    void Report(std::string line);

    const std::filesystem::path _file;

    // Owned by the writer thread alone once it runs.
    SqliteConnection _connection;
    std::unique_ptr<PrefsTable> _table;
    PrefsMap _saved;       ///< what the file holds, to rebuild the save if the file has to be started anew
    PrefsMap _unwritten;   ///< writes a failed attempt kept for the next one
    bool _failing;         ///< a failure was reported and saving has not worked since
    bool _needsFullWrite;  ///< the file is new: the next commit writes all of `_saved`, not just the changes
    bool _fileWasLost = false;                  ///< the open file was moved or deleted under the game
    std::optional<SaveFile::Identity> _source;  ///< the file the values came from, to write on in
    bool _untouchable = false;  ///< a file the game could not read is at the path: never written
    bool _final = false;        ///< the last commit, made while stopping
    bool _changedSinceCheckpoint = false;
    int _walPages = 0;  ///< WAL length after the last commit [Units: pages]
    Clock::time_point _lastCheckpoint = Clock::now();
    int _pageSize = 1024;

    // Shared with the game's thread, under _mutex.
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    PrefsMap _pending;
    std::uint64_t _flushesAsked = 0;
    std::uint64_t _flushesServed = 0;
    bool _lastCommitOk = true;
    bool _stopping = false;
    std::vector<std::string> _reports;
    std::atomic<bool> _hasReports{false};
    PrefsStats _stats;

    std::thread _thread;  // last, so it starts after every field above is ready
};

}  // namespace platform
