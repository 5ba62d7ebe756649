#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/store/PrefValue.h"
#include "platform/store/PrefsKeyFilter.h"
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
        int ignored = 0;  ///< rows whose key is not text or whose value is not a number of the key's type
        std::vector<std::string> ignoredKeys;  ///< the first few keys of those rows, for the report
        int clamped = 0;                       ///< numbers outside the range of int or float, clamped to it
        long long skipped = 0;                 ///< rows of keys the filter does not know, left in the file
    };

    /// Creates the table if it is missing. Call inside the transaction that marks a new file.
    static bool Create(sqlite3* db, std::string& error);
    /// Why the file's `prefs` cannot take the writer's upserts (not a table, no unique key on `key`, no
    /// `value` column); empty when it can. `error` is set instead when the schema cannot be read.
    static std::string SchemaProblem(sqlite3* db, std::string& error);
    /// Reads the rows of the keys `filter` knows (every row when it is null), each as the key's type.
    /// Fails (with `error`) when the table cannot be read at all.
    static std::optional<Loaded> Load(sqlite3* db, const PrefsKeyFilter* filter, std::string& error);
    /// How many ignoredKeys a Loaded names at most.
    static constexpr std::size_t kNamedKeys = 5;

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
