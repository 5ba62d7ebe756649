#include "platform/store/SaveFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& file, const char* suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Renames without ever replacing what is at `to`; `taken` tells the caller to try another name.
bool RenameNoReplace(const fs::path& from, const fs::path& to, bool& taken, std::string& error) {
    taken = false;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without RENAME_NOREPLACE: check, then rename. Only this game writes in the folder.
        if (Exists(to)) {
            taken = true;
            return false;
        }
        if (std::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        }
    }
    taken = errno == EEXIST;
    error = std::strerror(errno);
    return false;
}

std::string Stamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Why an existing file cannot be used as the save; empty when it can. A usable file's rows go to `loaded`.
// The file is only read here, through a read-only connection, so a file that is not ours is never changed.
std::string Inspect(const fs::path& file, PrefsTable::Loaded& loaded, bool& isNew) {
    isNew = false;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        return fs::is_directory(file, ec) ? "it is a folder, not a file" : "it is not a regular file";
    }
    std::string error;
    SqliteConnection db = SqliteConnection::Open(file, SQLITE_OPEN_READONLY, error);
    if (!db) {
        return "it cannot be opened: " + error;
    }
    const auto id = db.QueryInt("PRAGMA application_id", error);
    if (!id) {
        return "it cannot be read as an SQLite database: " + error;
    }
    if (*id == 0) {
        const auto objects = db.QueryInt("SELECT count(*) FROM sqlite_schema", error);
        if (!objects) {
            return "it cannot be read as an SQLite database: " + error;
        }
        if (*objects == 0) {
            isNew = true;  // an empty file, e.g. left by a crash before the first commit
            return {};
        }
    }
    if (*id != SaveFile::kApplicationId) {
        char text[96];
        std::snprintf(text, sizeof text, "it is a database of another program (application_id 0x%08llX)",
                      static_cast<unsigned long long>(static_cast<std::uint32_t>(*id)));
        return text;
    }
    SqliteStatement check(db.Get(), "PRAGMA quick_check");
    if (!check.Valid() || check.Step() != SQLITE_ROW) {
        return "its integrity check could not run: " + db.LastError();
    }
    if (check.ColumnText(0) != "ok") {
        // One finding is enough to say why; the report stays one line.
        const std::string_view finding = check.ColumnText(0);
        return "it failed its integrity check: " + std::string(finding.substr(0, finding.find('\n')));
    }
    auto rows = PrefsTable::Load(db.Get(), error);
    if (!rows) {
        return "its prefs table cannot be read: " + error;
    }
    loaded = std::move(*rows);
    return {};
}

bool Configure(SqliteConnection& db, bool isNew, std::string& error) {
    // page_size only takes on a file with no tables yet, so it is set before anything else touches it.
    if (isNew && !db.Exec("PRAGMA page_size = 1024", error)) {
        return false;
    }
    // Commits append to the WAL without an fsync; a process crash keeps them, a power cut may lose the last
    // few, never half of one. The writer runs the checkpoints on its own schedule.
    if (!db.Exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 0;",
                 error)) {
        return false;
    }
    sqlite3_busy_timeout(db.Get(), 1000);
    if (!isNew) {
        return true;
    }
    char mark[64];
    std::snprintf(mark, sizeof mark, "PRAGMA application_id = %d", SaveFile::kApplicationId);
    if (!db.Exec("BEGIN IMMEDIATE", error)) {
        return false;
    }
    if (!PrefsTable::Create(db.Get(), error) || !db.Exec(mark, error) || !db.Exec("COMMIT", error)) {
        std::string ignored;
        db.Exec("ROLLBACK", ignored);
        return false;
    }
    return true;
}

}  // namespace

SaveFile::Opened SaveFile::Open(const fs::path& file, Existing existing) {
    Opened opened;
    std::error_code ec;
    const fs::path path = fs::absolute(file, ec);
    if (ec) {
        opened.failure = "cannot resolve the path (" + ec.message() + ")";
        return opened;
    }
    // "saves/", "." or ".." name a folder the player meant to save into, never a save to move aside.
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") {
        opened.failure = "the path names a folder, not a file";
        return opened;
    }
    const fs::path folder = path.parent_path();
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            opened.failure = "cannot create folder " + Quote(folder) + " (" + ec.message() + ")";
            return opened;
        }
    }

    bool isNew = true;
    if (Exists(path)) {
        std::string reason;
        if (existing == Existing::Load) {
            reason = Inspect(path, opened.loaded, isNew);
        } else {
            reason = "it appeared after the game had started without it";
        }
        if (!reason.empty()) {
            opened.loaded = {};
            isNew = true;
            std::string error;
            const auto aside = MoveAside(path, std::chrono::system_clock::now(), error);
            if (!aside) {
                opened.failure =
                    "it cannot be used (" + reason + ") and cannot be moved aside (" + error + ")";
                return opened;
            }
            opened.reports.push_back("save " + Quote(path) + " could not be used (" + reason +
                                     "); moved it to " + Quote(*aside) + " and started a new save");
        }
    }
    if (opened.loaded.ignored > 0 || opened.loaded.clamped > 0) {
        opened.reports.push_back("save " + Quote(path) + ": ignored " +
                                 std::to_string(opened.loaded.ignored) +
                                 " values that are not numbers and clamped " +
                                 std::to_string(opened.loaded.clamped) + " out-of-range numbers");
    }

    std::string error;
    SqliteConnection db =
        SqliteConnection::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, error);
    if (!db || !Configure(db, isNew, error)) {
        opened.failure = "cannot open it for writing (" + error + ")";
        return opened;
    }
    opened.connection = std::move(db);
    return opened;
}

std::optional<fs::path> SaveFile::MoveAside(const fs::path& file, std::chrono::system_clock::time_point now,
                                            std::string& error) {
    const std::string base = file.filename().string() + ".corrupt-" + Stamp(now);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        const fs::path target = file.parent_path() / name;
        bool free = !Exists(target);
        for (const char* companion : kCompanions) {
            free = free && !Exists(WithSuffix(target, companion));
        }
        if (!free) {
            continue;
        }
        bool taken = false;
        if (!RenameNoReplace(file, target, taken, error)) {
            if (taken) {
                continue;
            }
            return std::nullopt;
        }
        // The companions follow under the names SQLite looks for, so the moved file opens as it was.
        for (const char* companion : kCompanions) {
            const fs::path from = WithSuffix(file, companion);
            if (Exists(from)) {
                std::string ignored;
                RenameNoReplace(from, WithSuffix(target, companion), taken, ignored);
            }
        }
        return target;
    }
    error = "no free name next to it";
    return std::nullopt;
}

std::string SaveFile::Quote(const fs::path& path) {
    std::string quoted = "\"";
    for (const char c : path.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace platform
