#include "platform/store/SaveFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

std::optional<SaveFile::Identity> IdentityOf(const fs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return SaveFile::Identity{static_cast<std::uint64_t>(info.st_dev),
                              static_cast<std::uint64_t>(info.st_ino)};
}

std::uintmax_t SizeOf(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

bool DiskIsFull(const fs::path& folder) {
    struct statvfs space {};
    return statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0;
}

// SQLite names the symptom; this names the cause where the file system can tell it.
std::string WhyNotWritable(const fs::path& file, const std::string& sqliteError) {
    const fs::path folder = file.parent_path();
    if (access(folder.c_str(), W_OK) != 0) {
        const int why = errno;
        return why == EROFS
                   ? "the folder " + SaveFile::Quote(folder) + " is on a read-only file system"
                   : "the folder " + SaveFile::Quote(folder) + " is read-only (" + std::strerror(why) + ")";
    }
    if (Exists(file) && access(file.c_str(), W_OK) != 0) {
        const int why = errno;
        return std::string("the file is read-only (") + std::strerror(why) + ")";
    }
    if (DiskIsFull(folder)) {
        return "the disk is full";
    }
    return sqliteError;
}

std::string WhyNotReadable(const fs::path& file, int code, const std::string& sqliteError) {
    if (access(file.c_str(), R_OK) != 0) {
        const int why = errno;
        return std::string("it cannot be read (") + std::strerror(why) + ")";
    }
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        return "another program holds it locked (" + sqliteError + ")";
    }
    if (DiskIsFull(file.parent_path())) {
        return "the disk is full, and SQLite needs room to read it (" + sqliteError + ")";
    }
    return "it cannot be read now (" + sqliteError + ")";
}

// Only SQLite's own verdicts make a file "not a save"; everything else is the machine's state, not the
// file's.
bool SaysNotASave(int code) {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
}

struct Inspection {
    enum class Verdict { Usable, NotASave, Unreadable } verdict = Verdict::Usable;
    std::string reason;  ///< why it is not usable
    int code = SQLITE_OK;
    PrefsTable::Loaded loaded;
    bool empty = false;    ///< an empty database: a new save
    bool stampId = false;  ///< a save without its application_id (rebuilt by a dump): mark it on opening
};

Inspection Fault(SqliteConnection& db, const char* what) {
    Inspection result;
    result.code = db.LastErrorCode();
    result.reason = std::string(what) + db.LastError();
    result.verdict =
        SaysNotASave(result.code) ? Inspection::Verdict::NotASave : Inspection::Verdict::Unreadable;
    return result;
}

Inspection NotASave(std::string reason) {
    Inspection result;
    result.verdict = Inspection::Verdict::NotASave;
    result.reason = std::move(reason);
    return result;
}

// Reads one connection's view of the file: is it this game's save, sound, and with a usable table?
Inspection Read(SqliteConnection& db, const PrefsKeyFilter* filter) {
    std::string error;
    const auto id = db.QueryInt("PRAGMA application_id", error);
    if (!id) {
        return Fault(db, "");
    }
    Inspection result;
    if (*id == 0) {
        const auto objects = db.QueryInt("SELECT count(*) FROM sqlite_schema", error);
        if (!objects) {
            return Fault(db, "");
        }
        if (*objects == 0) {
            result.empty = true;  // an empty file, e.g. left by a crash before the first commit
            return result;
        }
        // A dump read into a new file loses the id. The prefs table and its key index alone are a save;
        // anything more belongs to some other program.
        const auto others = db.QueryInt(
            "SELECT count(*) FROM sqlite_schema WHERE NOT (type = 'table' AND name = 'prefs') AND "
            "NOT (type = 'index' AND tbl_name = 'prefs')",
            error);
        if (!others) {
            return Fault(db, "");
        }
        if (*others != 0 || PrefsTable::SchemaProblem(db.Get(), error) != "" || !error.empty()) {
            return NotASave("it is a database of another program (application_id 0x00000000)");
        }
        result.stampId = true;
    } else if (*id != SaveFile::kApplicationId) {
        char text[96];
        std::snprintf(text, sizeof text, "it is a database of another program (application_id 0x%08llX)",
                      static_cast<unsigned long long>(static_cast<std::uint32_t>(*id)));
        return NotASave(text);
    }
    SqliteStatement check(db.Get(), "PRAGMA quick_check");
    if (!check.Valid() || check.Step() != SQLITE_ROW) {
        return Fault(db, "its integrity check could not run: ");
    }
    if (check.ColumnText(0) != "ok") {
        // One finding is enough to say why; the report stays one line.
        const std::string_view finding = check.ColumnText(0);
        return NotASave("it failed its integrity check: " +
                        std::string(finding.substr(0, finding.find('\n'))));
    }
    const std::string problem = PrefsTable::SchemaProblem(db.Get(), error);
    if (!error.empty()) {
        return Fault(db, "its schema cannot be read: ");
    }
    if (!problem.empty()) {
        return NotASave(problem);
    }
    auto rows = PrefsTable::Load(db.Get(), filter, error);
    if (!rows) {
        return Fault(db, "its prefs table cannot be read: ");
    }
    result.loaded = std::move(*rows);
    return result;
}

// Why an existing file cannot be used as the save, and what it holds when it can. The file is only read
// here, through read-only connections, so a file that is not ours is never changed.
Inspection Inspect(const fs::path& file, const PrefsKeyFilter* filter, bool& foreignWal) {
    foreignWal = false;
    std::string error;
    if (access(file.c_str(), R_OK) != 0) {
        Inspection result;
        result.verdict = Inspection::Verdict::Unreadable;
        result.reason = WhyNotReadable(file, SQLITE_CANTOPEN, std::strerror(errno));
        return result;
    }
    const fs::path wal = WithSuffix(file, "-wal");
    const bool walHasFrames = SizeOf(wal) > 0;
    const bool hotJournal = SizeOf(WithSuffix(file, "-journal")) > 0;
    if (!walHasFrames && !hotJournal &&
        (access(file.c_str(), W_OK) != 0 || access(file.parent_path().c_str(), W_OK) != 0)) {
        // A file that cannot be written now is read as it stands: a normal connection would make a -wal and
        // -shm with the file's own read-only mode, which would keep the save read-only once it is writable.
        SqliteConnection alone = SqliteConnection::OpenImmutable(file, error);
        if (alone) {
            Inspection found = Read(alone, filter);
            if (found.verdict == Inspection::Verdict::Usable) {
                return found;
            }
        }
    }
    Inspection first;
    {
        SqliteConnection db = SqliteConnection::Open(file, SQLITE_OPEN_READONLY, error);
        if (!db) {
            first.verdict = Inspection::Verdict::Unreadable;
            first.code = SQLITE_CANTOPEN;
            first.reason = error;
        } else {
            first = Read(db, filter);
        }
    }
    if (first.verdict == Inspection::Verdict::Usable) {
        return first;
    }
    if (first.verdict == Inspection::Verdict::NotASave) {
        if (!walHasFrames) {
            return first;
        }
        // The file alone, without its -wal: when that is a sound save, the -wal belongs to something else.
        SqliteConnection alone = SqliteConnection::OpenImmutable(file, error);
        if (alone && Read(alone, filter).verdict == Inspection::Verdict::Usable) {
            foreignWal = true;
        }
        return first;
    }
    // Reading a WAL file normally needs its -shm, which a full disk or a read-only folder cannot give. With
    // no frames in the -wal the file alone is the whole save; with frames, an exclusive connection keeps the
    // -shm in memory instead. Not while another program holds a lock or a rollback journal is pending: the
    // file itself may be half written then. And this second look can only find a save, never condemn one.
    const bool locked = first.code == SQLITE_BUSY || first.code == SQLITE_LOCKED;
    const bool writable = access(file.c_str(), W_OK) == 0 && access(file.parent_path().c_str(), W_OK) == 0;
    if (first.code == SQLITE_READONLY && writable) {
        // A crash left a journal to roll back or a WAL index to rebuild, which a read-only connection may
        // not do. A read-write one does what any SQLite program does on opening: restores the last commit.
        SqliteConnection db = SqliteConnection::Open(file, SQLITE_OPEN_READWRITE, error);
        if (db) {
            Inspection second = Read(db, filter);
            if (second.verdict != Inspection::Verdict::Unreadable) {
                return second;
            }
        }
    }
    if (locked || hotJournal) {
        first.reason = WhyNotReadable(file, first.code, first.reason);
        return first;
    }
    SqliteConnection db;
    if (!walHasFrames) {
        db = SqliteConnection::OpenImmutable(file, error);
    } else {
        db = SqliteConnection::Open(file, SQLITE_OPEN_READWRITE, error);
        if (db && !db.Exec("PRAGMA locking_mode = EXCLUSIVE", error)) {
            db.Close();
        }
    }
    if (db) {
        Inspection second = Read(db, filter);
        if (second.verdict == Inspection::Verdict::Usable) {
            return second;
        }
    }
    first.reason = WhyNotReadable(file, first.code, first.reason);
    return first;
}

bool Configure(SqliteConnection& db, bool isNew, bool stampId, std::string& error) {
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
    if (!isNew && !stampId) {
        return true;
    }
    char mark[64];
    std::snprintf(mark, sizeof mark, "PRAGMA application_id = %d", SaveFile::kApplicationId);
    if (!db.Exec("BEGIN IMMEDIATE", error)) {
        return false;
    }
    if ((isNew && !PrefsTable::Create(db.Get(), error)) || !db.Exec(mark, error) ||
        !db.Exec("COMMIT", error)) {
        std::string ignored;
        db.Exec("ROLLBACK", ignored);
        return false;
    }
    return true;
}

std::string LoadReport(const fs::path& path, const PrefsTable::Loaded& loaded) {
    std::vector<std::string> parts;
    if (loaded.ignored > 0) {
        std::string part = "ignored " + std::to_string(loaded.ignored) + " values of the wrong type";
        for (std::size_t i = 0; i < loaded.ignoredKeys.size(); ++i) {
            std::string key = loaded.ignoredKeys[i].substr(0, 40);
            part += (i == 0 ? " (" : ", ") + SaveFile::Quote(key);
        }
        if (!loaded.ignoredKeys.empty()) {
            const int unnamed = loaded.ignored - static_cast<int>(loaded.ignoredKeys.size());
            part += unnamed > 0 ? " and " + std::to_string(unnamed) + " more)" : ")";
        }
        parts.push_back(part + ", which keep their defaults");
    }
    if (loaded.clamped > 0) {
        parts.push_back("clamped " + std::to_string(loaded.clamped) + " out-of-range numbers");
    }
    if (loaded.skipped > 0) {
        parts.push_back("skipped " + std::to_string(loaded.skipped) +
                        " rows of keys the game does not use (left in the file)");
    }
    if (parts.empty()) {
        return {};
    }
    std::string line = "save " + SaveFile::Quote(path) + ": ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        line += (i == 0 ? "" : "; ") + parts[i];
    }
    return line;
}

// Takes away what a failed attempt made, so retries on a full disk leave nothing behind.
void RemoveMade(const fs::path& path, const bool (&companionsBefore)[3]) {
    std::error_code ec;
    fs::remove(path, ec);
    for (int i = 0; i < 3; ++i) {
        if (!companionsBefore[i]) {
            fs::remove(WithSuffix(path, kCompanions[i]), ec);
        }
    }
}

}  // namespace

SaveFile::Opened SaveFile::Open(const fs::path& file, Existing existing, const PrefsKeyFilter* filter,
                                std::optional<Identity> resume) {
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
    bool stampId = false;
    if (Exists(path)) {
        // A folder, device or pipe is never a save and never moved: it is the player's, named by mistake.
        const fs::file_status status = fs::status(path, ec);
        if (!fs::is_regular_file(status)) {
            opened.untouchable = true;
            opened.failure = fs::is_directory(status) ? "it is a folder, not a file; it is left as it is"
                                                      : "it is not a regular file; it is left as it is";
            return opened;
        }
        std::string reason;
        if (existing == Existing::Load) {
            bool foreignWal = false;
            Inspection found = Inspect(path, filter, foreignWal);
            if (foreignWal) {
                std::string error;
                const fs::path wal = WithSuffix(path, "-wal");
                const auto aside = MoveAside(wal, std::chrono::system_clock::now(), error);
                if (aside) {
                    std::error_code ignored;
                    fs::remove(WithSuffix(path, "-shm"), ignored);  // an index of that -wal, nothing more
                    opened.reports.push_back("save " + Quote(path) +
                                             ": the -wal file next to it belongs to another database; moved "
                                             "it to " +
                                             Quote(*aside) + " and loaded the save without it");
                    found = Inspect(path, filter, foreignWal);
                }
            }
            switch (found.verdict) {
                case Inspection::Verdict::Usable:
                    opened.loaded = std::move(found.loaded);
                    opened.source = IdentityOf(path);
                    isNew = found.empty;
                    stampId = found.stampId;
                    break;
                case Inspection::Verdict::Unreadable:
                    opened.untouchable = true;
                    opened.failure = found.reason + "; it is left as it is";
                    return opened;
                case Inspection::Verdict::NotASave:
                    reason = found.reason;
                    break;
            }
        } else if (existing == Existing::Resume && resume && IdentityOf(path) == resume) {
            isNew = false;  // still the file the game loaded: write on in it
        } else {
            reason = existing == Existing::Resume ? "it replaced the save the game had loaded"
                                                  : "it appeared while the game ran without a save";
        }
        if (!reason.empty()) {
            opened.loaded = {};
            isNew = true;
            std::string error;
            const auto aside = MoveAside(path, std::chrono::system_clock::now(), error);
            if (!aside) {
                opened.untouchable = true;
                opened.failure = "it cannot be used (" + reason + ") and cannot be moved aside (" +
                                 WhyNotWritable(path, error) + "); it is left as it is";
                return opened;
            }
            opened.reports.push_back("save " + Quote(path) + " could not be used (" + reason +
                                     "); moved it to " + Quote(*aside) + " and started a new save");
        }
    }
    if (std::string line = LoadReport(path, opened.loaded); !line.empty()) {
        opened.reports.push_back(std::move(line));
    }

    const bool made = !Exists(path);
    bool companionsBefore[3];
    for (int i = 0; i < 3; ++i) {
        companionsBefore[i] = Exists(WithSuffix(path, kCompanions[i]));
    }
    std::string error;
    SqliteConnection db = SqliteConnection::Open(
        path, SQLITE_OPEN_READWRITE | (made ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX, error);
    if (db && sqlite3_db_readonly(db.Get(), "main") == 1) {
        error = "attempt to write a readonly database";  // SQLite fell back to reading only
        db.Close();
    }
    if (!db || !Configure(db, isNew, stampId, error)) {
        db.Close();
        if (made) {
            RemoveMade(path, companionsBefore);
        }
        opened.failure = WhyNotWritable(path, error);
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
