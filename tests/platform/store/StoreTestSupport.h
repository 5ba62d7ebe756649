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
