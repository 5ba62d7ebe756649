/*
 * Owns one prepared statement and finalizes it on destruction or when another is moved in. A
 * failed prepare leaves it null, which Valid reports. Values are bound first, Step then runs to
 * the next row, columns are read while that row is current, and Reset comes before the next round
 * of bindings.
 */
#include "platform/store/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

namespace platform {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
    // With -1 the text is read up to its terminator; only the first statement in it is compiled,
    // as the tail pointer is null.
    if (sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(_statement);
        _statement = nullptr;
    }
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : _statement(std::exchange(other._statement, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(_statement);
        _statement = std::exchange(other._statement, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(_statement);
}

bool SqliteStatement::BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not outlive the call. A view
    // whose data() is null binds SQL NULL.
    return sqlite3_bind_text64(_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
           SQLITE_OK;
}

bool SqliteStatement::BindInt64(int index, std::int64_t value) {
    return sqlite3_bind_int64(_statement, index, value) == SQLITE_OK;
}

bool SqliteStatement::BindDouble(int index, double value) {
    return sqlite3_bind_double(_statement, index, value) == SQLITE_OK;
}

int SqliteStatement::Step() {
    return sqlite3_step(_statement);
}

void SqliteStatement::Reset() {
    sqlite3_reset(_statement);
    // sqlite3_reset keeps old bindings; clearing them makes a parameter that is not bound again
    // NULL instead of the previous value.
    sqlite3_clear_bindings(_statement);
}

int SqliteStatement::ColumnType(int column) const {
    return sqlite3_column_type(_statement, column);
}

std::int64_t SqliteStatement::ColumnInt64(int column) const {
    return sqlite3_column_int64(_statement, column);
}

double SqliteStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(_statement, column);
}

std::string_view SqliteStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    // Asked after the text, since fetching it may convert the value and change its length. The
    // view points into SQLite's memory and ends with the next Step, Reset or finalize.
    const int size = sqlite3_column_bytes(_statement, column);
    return text ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
}

}  // namespace platform
