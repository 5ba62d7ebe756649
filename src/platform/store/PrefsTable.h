#pragma once

#include <optional>
#include <string>

#include "platform/store/PrefValue.h"
#include "platform/store/SqliteStatement.h"

struct sqlite3;

namespace platform {

/// The one table of a save, `prefs(key TEXT PRIMARY KEY, value)`: creating it, reading it back as outside
/// input, and writing a batch of values into it in one transaction.
class PrefsTable {
public:
    /// What a save held, after the values no game could have written were dealt with.
    struct Loaded {
        PrefsMap values;
        int ignored = 0;  ///< rows whose key is not text or whose value is not a number
        int clamped = 0;  ///< numbers outside the range of int (INTEGER) or float (REAL), clamped to it
    };

    /// Creates the table if it is missing. Call inside the transaction that marks a new file.
    static bool Create(sqlite3* db, std::string& error);
    /// Reads every row. Fails (with `error`) when the table cannot be read at all.
    static std::optional<Loaded> Load(sqlite3* db, std::string& error);

    explicit PrefsTable(sqlite3* db);

    /// Writes every value of `batch` in one transaction, ints as INTEGER and floats as REAL.
    /// Returns SQLITE_OK, or the error code with nothing written and `error` saying why.
    int Write(const PrefsMap& batch, std::string& error);

private:
    int Fail(std::string& error);

    sqlite3* _db;
    SqliteStatement _begin;
    SqliteStatement _upsert;
    SqliteStatement _commit;
};

}  // namespace platform
