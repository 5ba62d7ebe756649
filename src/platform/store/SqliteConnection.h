#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;

namespace platform {

/// Owns one SQLite connection and closes it when dropped.
class SqliteConnection {
public:
    SqliteConnection() = default;
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    ~SqliteConnection();

    /// Opens `file` with the given SQLITE_OPEN_* flags. On failure returns an empty connection and says why
    /// in `error`. The path is made absolute first so a name starting with "file:" can never be read as a
    /// URI.
    static SqliteConnection Open(const std::filesystem::path& file, int flags, std::string& error);
    /// Opens `file` read-only as a file nothing else changes: no lock, no -shm and no -wal are used, so it
    /// reads on a full disk or in a read-only folder, but sees only what was checkpointed into the file.
    static SqliteConnection OpenImmutable(const std::filesystem::path& file, std::string& error);

    sqlite3* Get() const { return _db; }
    explicit operator bool() const { return _db != nullptr; }
    void Close();

    /// Runs fixed SQL that carries no outside values (schema, pragmas, BEGIN/COMMIT).
    bool Exec(const char* sql, std::string& error);
    /// Runs fixed SQL that yields one integer, e.g. "PRAGMA application_id".
    std::optional<std::int64_t> QueryInt(const char* sql, std::string& error);
    /// The connection's last error message.
    std::string LastError() const;
    /// The primary result code of the last failed call (SQLITE_NOTADB, SQLITE_IOERR, ...).
    int LastErrorCode() const;

private:
    explicit SqliteConnection(sqlite3* db) : _db(db) {}
    sqlite3* _db = nullptr;
};

}  // namespace platform
