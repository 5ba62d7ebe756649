#include "platform/store/PrefsWriter.h"

#include <sqlite3.h>

#include "platform/store/SaveFile.h"

namespace platform {

namespace {

// Size of one WAL frame header, written before every page. [Units: bytes]
constexpr int kWalFrameHeader = 24;

int RecordWalLength(void* pages, sqlite3*, const char*, int walPages) {
    *static_cast<int*>(pages) = walPages;
    return SQLITE_OK;
}

}  // namespace

PrefsWriter::PrefsWriter(std::filesystem::path file, SaveFile::Opened opened, PrefsMap saved, bool failing)
    : _file(std::move(file)),
      _saved(std::move(saved)),
      _failing(failing),
      _needsFullWrite(!opened.connection),
      _source(opened.source),
      _untouchable(opened.untouchable) {
    if (opened.connection) {
        TakeConnection(std::move(opened.connection));
    }
    _stats.saving = static_cast<bool>(_connection);
    _thread = std::thread([this] { Run(); });
}

PrefsWriter::~PrefsWriter() {
    Stop();
}

void PrefsWriter::Stop() {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            return;
        }
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void PrefsWriter::Handover(FrameWrites& frame) {
    {
        std::lock_guard lock(_mutex);
        for (auto& [key, value] : frame) {
            _pending.insert_or_assign(std::move(key), value);
        }
        ++_stats.framesHanded;
    }
    frame.clear();
}

bool PrefsWriter::Flush() {
    std::unique_lock lock(_mutex);
    const std::uint64_t ticket = ++_flushesAsked;
    _wake.notify_one();
    _done.wait(lock, [&] { return _flushesServed >= ticket; });
    return _lastCommitOk;
}

std::vector<std::string> PrefsWriter::TakeReports() {
    std::lock_guard lock(_mutex);
    _hasReports.store(false, std::memory_order_release);
    return std::exchange(_reports, {});
}

PrefsStats PrefsWriter::Stats() const {
    std::lock_guard lock(_mutex);
    return _stats;
}

void PrefsWriter::Run() {
    std::unique_lock lock(_mutex);
    Clock::time_point next = Clock::now() + kCommitInterval;
    for (;;) {
        _wake.wait_until(lock, next, [this] { return _stopping || _flushesAsked != _flushesServed; });
        const bool stopping = _stopping;
        const std::uint64_t asked = _flushesAsked;
        // Only whole frames are ever in _pending, so this batch never holds half of one.
        PrefsMap batch = std::exchange(_pending, PrefsMap{});
        lock.unlock();

        // The schedule counts from the wake, not from the end of the commit, so a slow commit or checkpoint
        // does not stretch what a crash can lose.
        next = Clock::now() + kCommitInterval;
        _final = stopping;
        const bool ok = Commit(std::move(batch));
        CheckpointIfDue(Clock::now(), stopping);
        if (stopping) {
            _table.reset();
            _connection.Close();
        }

        lock.lock();
        _lastCommitOk = ok;
        _flushesServed = asked;
        _stats.saving = static_cast<bool>(_connection);
        _done.notify_all();
        if (stopping) {
            return;
        }
    }
}

bool PrefsWriter::Commit(PrefsMap batch) {
    if (!_unwritten.empty()) {
        for (auto& [key, value] : batch) {
            _unwritten.insert_or_assign(key, value);  // the newer frame wins
        }
        batch = std::exchange(_unwritten, PrefsMap{});
    }
    DropConnectionIfMoved();
    if (batch.empty() && !_needsFullWrite) {
        return true;
    }
    if (!_connection && !Reconnect()) {
        _unwritten = std::move(batch);
        return false;
    }
    if (_needsFullWrite) {
        for (const auto& [key, value] : _saved) {
            batch.try_emplace(key, value);
        }
    }

    std::string error;
    if (_table->Write(batch, error) != SQLITE_OK) {
        {
            std::lock_guard lock(_mutex);
            ++_stats.failedCommits;
        }
        _unwritten = std::move(batch);
        Fail(error);
        return false;
    }
    CountWalPages();
    {
        std::lock_guard lock(_mutex);
        ++_stats.commits;
        _stats.rowsWritten += batch.size();
    }
    for (auto& [key, value] : batch) {
        _saved.insert_or_assign(key, value);
    }
    _needsFullWrite = false;
    _changedSinceCheckpoint = true;
    if (_fileWasLost) {
        Report("save " + SaveFile::Quote(_file) +
               " was moved or deleted while the game ran; wrote all progress to a new file there");
    } else if (_failing) {
        Report("save " + SaveFile::Quote(_file) + ": saving works again; nothing was lost");
    }
    _fileWasLost = false;
    _failing = false;
    return true;
}

void PrefsWriter::TakeConnection(SqliteConnection connection) {
    _connection = std::move(connection);
    _table = std::make_unique<PrefsTable>(_connection.Get());
    std::string error;
    _pageSize =
        static_cast<int>(_connection.QueryInt("PRAGMA page_size", error).value_or(SaveFile::kPageSize));
    // The hook replaces SQLite's automatic checkpoints (already off) with a record of the WAL's length.
    sqlite3_wal_hook(_connection.Get(), RecordWalLength, &_walPages);
    _walPages = 0;
    _changedSinceCheckpoint = false;
}

bool PrefsWriter::Reconnect() {
    if (_untouchable) {
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(_file, ec))) {
            Fail("the file there could not be used when the game started, and is left as it is");
            return false;
        }
        _untouchable = false;  // it has gone: a new save can take its place
    }
    // The values came from the file still at the path: write on in it. Otherwise the game is running on
    // values that did not come from whatever is at the path now, so that file is kept aside rather than
    // loaded or written over.
    SaveFile::Opened opened = SaveFile::Open(
        _file, _source ? SaveFile::Existing::Resume : SaveFile::Existing::MoveAside, nullptr, _source);
    for (std::string& line : opened.reports) {
        Report(std::move(line));
    }
    _untouchable = opened.untouchable;
    if (!opened.connection) {
        Fail(opened.failure);
        return false;
    }
    TakeConnection(std::move(opened.connection));
    _needsFullWrite = true;
    return true;
}

void PrefsWriter::DropConnectionIfMoved() {
    if (!_connection) {
        return;
    }
    // In WAL mode SQLite keeps writing to a file that was renamed or unlinked; asking is the only way to know
    // the commits have stopped reaching the path the next start will read.
    int moved = 0;
    if (sqlite3_file_control(_connection.Get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
        moved) {
        _table.reset();
        _connection.Close();
        _needsFullWrite = true;
        _fileWasLost = true;
        _source.reset();
    }
}

void PrefsWriter::CountWalPages() {
    int pages = 0;
    int highwater = 0;
    if (sqlite3_db_status(_connection.Get(), SQLITE_DBSTATUS_CACHE_WRITE, &pages, &highwater, 1) ==
        SQLITE_OK) {
        std::lock_guard lock(_mutex);
        _stats.walBytesWritten += static_cast<std::uint64_t>(pages) * (_pageSize + kWalFrameHeader);
    }
}

void PrefsWriter::CheckpointIfDue(Clock::time_point now, bool force) {
    if (!_connection || !_changedSinceCheckpoint) {
        return;
    }
    if (!force && _walPages < kCheckpointPages && now - _lastCheckpoint < kCheckpointInterval) {
        return;
    }
    // PASSIVE never waits for a reader; what a reader holds back is copied at a later checkpoint.
    int walPages = 0;
    int copied = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(_connection.Get(), "main", SQLITE_CHECKPOINT_PASSIVE, &walPages, &copied);
    _lastCheckpoint = now;
    if (rc == SQLITE_OK && walPages == copied) {
        _changedSinceCheckpoint = false;
    }
    std::lock_guard lock(_mutex);
    ++_stats.checkpoints;
}

void PrefsWriter::Fail(const std::string& reason) {
    if (_final) {
        Report("save " + SaveFile::Quote(_file) + ": could not save the last changes (" + reason + ")");
    } else if (!_failing) {
        Report("save " + SaveFile::Quote(_file) + ": could not save (" + reason +
               "); progress is kept in memory and saving will be retried");
    }
    _failing = true;
}

void PrefsWriter::Report(std::string line) {
    std::lock_guard lock(_mutex);
    _reports.push_back(std::move(line));
    _hasReports.store(true, std::memory_order_release);
}

}  // namespace platform
