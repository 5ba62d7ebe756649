#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// One prepared SQL statement. Values always go in through Bind*, never into the SQL text.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, const char* sql);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    bool Valid() const { return _statement != nullptr; }

    /// Parameters count from 1, as in SQLite.
    bool BindText(int index, std::string_view text);
    bool BindInt64(int index, std::int64_t value);
    bool BindDouble(int index, double value);

    /// SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    /// Makes the statement ready to run again with new bindings.
    void Reset();

    /// Columns count from 0. ColumnType gives SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or
    /// SQLITE_NULL.
    int ColumnType(int column) const;
    std::int64_t ColumnInt64(int column) const;
    double ColumnDouble(int column) const;
    std::string_view ColumnText(int column) const;

private:
    sqlite3_stmt* _statement = nullptr;
};

}  // namespace platform
