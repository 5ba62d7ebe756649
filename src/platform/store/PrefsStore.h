#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/PrefValue.h"
#include "platform/store/PrefsKeyFilter.h"
#include "platform/store/PrefsStats.h"
#include "platform/store/PrefsWriter.h"

namespace platform {

/// The player's preferences: int and float values by text key, kept in a SQLite save. Reads see every write
/// at once, because the in-memory map is the truth during play; the disk is written by a writer thread.
class PrefsStore {
public:
    /// Receives one-line messages for the player (default: stderr). Always called on the game's thread:
    /// from Open, EndFrame, Flush and the destructor.
    using Report = std::function<void(const std::string& line)>;

    /// Opens (or creates, with missing parent folders) the save at `file` and loads the values of the keys
    /// `filter` knows (every value when it is null; other rows stay in the file). A file that is not a save
    /// is moved aside and reported, and the game starts on a new save. A save that can be read but not
    /// written is played, and written once it can be; one that cannot be read is left as it is, and the game
    /// runs from memory without writing there. Never returns null.
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file, Report report = {},
                                            const PrefsKeyFilter* filter = nullptr);
    /// A store with no file, for tests.
    static std::unique_ptr<PrefsStore> InMemory();

    /// Flushes the last frame's writes and waits for them: exit never loses a value.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The int under `key`; `defaultValue` when the key is missing or holds a float.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The float under `key`; `defaultValue` when the key is missing or holds an int.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    /// True when `key` holds a value of either type.
    bool HasKey(std::string_view key) const;

    /// Hands this frame's writes, as one batch, to the writer thread; never waits on the disk. Also passes
    /// on the writer's messages to the report.
    void EndFrame();
    /// Blocks until everything handed over so far has been tried in a commit (for exit and tests). True when
    /// it is all in the file; false while saving fails (the values stay in memory and are retried).
    bool Flush();

    /// What the writer has done so far (all zero for an in-memory store).
    PrefsStats Stats() const;

private:
    explicit PrefsStore(Report report);
    void Set(std::string_view key, PrefValue value);
    void PassOnReports();

    Report _report;
    PrefsMap _values;
    PrefsWriter::FrameWrites _frameWrites;  ///< this frame's writes, in order, until EndFrame
    std::unique_ptr<PrefsWriter> _writer;   ///< null for an in-memory store
};

}  // namespace platform
