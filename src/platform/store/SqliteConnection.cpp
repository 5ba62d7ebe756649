/*
 * Owns a raw SQLite handle so that it is closed by one object only. Both open functions make the
 * path absolute, then either wrap the new handle or close it and return an empty connection with
 * the reason in `error`. Exec and QueryInt run SQL on the handle and take their failure text from
 * it, which a later call on the same connection can replace.
 */
#include "platform/store/SqliteConnection.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <utility>

#include "platform/store/SqliteStatement.h"

namespace platform {

// Leaves null in `other`, so its destructor closes nothing.
SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : _db(std::exchange(other._db, nullptr)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this != &other) {
        // The handle held so far is closed first, or it would leak; the self check keeps a
        // self-move from closing the handle it is about to keep.
        Close();
        _db = std::exchange(other._db, nullptr);
    }
    return *this;
}

SqliteConnection::~SqliteConnection() {
    Close();
}

SqliteConnection SqliteConnection::Open(const std::filesystem::path& file, int flags, std::string& error) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(absolute.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails, and the message lives in it, so
        // the text is copied before the close. Without a handle only the code can be explained,
        // and closing null does nothing.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return {};
    }
    sqlite3_extended_result_codes(db, 1);
    return SqliteConnection(db);
}

SqliteConnection SqliteConnection::OpenImmutable(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // Every byte but the unreserved ones is percent-encoded, so no path can add a parameter to the URI.
    std::string uri = "file:";
    for (const char c : absolute.string()) {
        // std::isalnum is undefined for negative values, which a plain char above 0x7F may be.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            // Holds the percent sign, two hex digits and the terminator: a space becomes %20, a
            // question mark %3F.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    // Added after the escaping, so this question mark stays literal and starts the parameters.
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return {};
    }
    sqlite3_extended_result_codes(db, 1);
    return SqliteConnection(db);
}

void SqliteConnection::Close() {
    if (_db) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

bool SqliteConnection::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : LastError();
        // SQLite allocated the message, so it is freed here once copied; freeing null does
        // nothing.
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::optional<std::int64_t> SqliteConnection::QueryInt(const char* sql, std::string& error) {
    SqliteStatement statement(_db, sql);
    if (!statement.Valid()) {
        error = LastError();
        return std::nullopt;
    }
    const int rc = statement.Step();
    if (rc != SQLITE_ROW) {
        // SQLITE_DONE means the query ran but gave no row, so the connection has no error text
        // that would explain it.
        error = rc == SQLITE_DONE ? "no result" : LastError();
        return std::nullopt;
    }
    return statement.ColumnInt64(0);
}

int SqliteConnection::LastErrorCode() const {
    // Extended codes are on, so the low byte is cut out to get the primary one: SQLITE_IOERR_READ
    // is 266, and 266 & 0xFF is 10, SQLITE_IOERR.
    return _db ? sqlite3_errcode(_db) & 0xFF : SQLITE_CANTOPEN;
}

std::string SqliteConnection::LastError() const {
    return _db ? sqlite3_errmsg(_db) : "no connection";
}

}  // namespace platform
