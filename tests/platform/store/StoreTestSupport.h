#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace platform::testing {

/// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

/// Collects the store's reports, as the game's report callback would.
struct ReportLog {
    std::vector<std::string> lines;
    std::function<void(const std::string&)> Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

/// A second, read-only connection to a save, the way the sqlite3 shell or a support script would look at it.
class SaveReader {
public:
    explicit SaveReader(const std::filesystem::path& file);
    ~SaveReader();
    SaveReader(const SaveReader&) = delete;
    SaveReader& operator=(const SaveReader&) = delete;

    bool Ok() const { return _db != nullptr; }
    /// `typeof(value)` of the row: "integer", "real", ...; empty when the key is missing.
    std::string TypeOf(const std::string& key);
    std::optional<long long> Int(const std::string& key);
    std::optional<double> Real(const std::string& key);
    /// Both values read in one statement, so in one read transaction. Missing keys read as nothing.
    std::pair<std::optional<long long>, std::optional<long long>> IntPair(const std::string& a,
                                                                          const std::string& b);
    long long Pragma(const std::string& name);
    /// The first row of fixed SQL, every column read as an integer; empty when there is no row.
    std::vector<long long> FirstRow(const std::string& sql);

private:
    sqlite3* _db = nullptr;
};

/// Runs fixed SQL on a file with a plain read-write connection (to forge saves); fails the test on error.
void ExecOn(const std::filesystem::path& file, const std::string& sql);

void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);

/// Polls `condition` until it holds or `limit` passes; true when it held. Not a speed check: the limit is
/// only there so a broken writer fails the test instead of hanging it.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace platform::testing

namespace platform::testing {

/// A small file system of a test's own, so a full disk and a read-only folder are real: a tmpfs mounted on a
/// fresh folder when the test runs as root (in a mount namespace of its own where it can, so nothing is left
/// mounted even if the process dies). Without root it is a plain folder: Fill limits the size of files this
/// process may write and SetReadOnly takes away write permission. Unmounted and removed when dropped.
class ScratchDisk {
public:
    explicit ScratchDisk(std::size_t bytes = 512 * 1024);
    ~ScratchDisk();
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }
    /// Empty when Fill and SetReadOnly work here; otherwise why not, for GTEST_SKIP.
    const std::string& Unusable() const { return _unusable; }

    /// Fills the disk until no byte more can be written.
    void Fill();
    /// Frees the space again.
    void Unfill();
    /// Makes the whole disk read-only or writable again. False when that failed (files open for writing).
    bool SetReadOnly(bool readOnly);
    /// Makes `file` alone read-only (a read-only bind mount over it as root, chmod otherwise).
    bool SetFileReadOnly(const std::filesystem::path& file);
    /// Undoes SetFileReadOnly: the same file is writable again.
    bool SetFileWritable(const std::filesystem::path& file);
    /// The names in the folder, the filler left out, sorted.
    std::vector<std::string> Names() const;

private:
    std::filesystem::path _path;
    std::string _unusable;
    bool _mounted = false;
    bool _filled = false;
    std::vector<std::filesystem::path> _boundFiles;
};

/// Runs `body` in a child process as a user other than root when the tests run as root (so file
/// permissions apply), else in this process. Returns what `body` returned; -1 when the child failed.
int RunWithoutRoot(const std::function<int()>& body);

}  // namespace platform::testing
