/*
 * Creates, checks, reads and writes the prefs table on a SQLite connection supplied by the caller.
 * Create and SchemaProblem deal with the table's shape, which the upsert depends on: a unique
 * `key` and a `value`. Load turns rows into typed values, narrowing them to int or float and
 * counting what it clamps, skips or ignores. A PrefsTable object holds the three statements of a
 * write, and Write runs them as one transaction, with Fail as the common way out for errors once
 * it has begun.
 */
#include "platform/store/PrefsTable.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// An UPSERT changes the value in place; INSERT OR REPLACE would delete and re-insert the row, touching the
// key index too and so writing more pages per commit.
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Brings a 64-bit value into int range and tells whether it had to: 3000000000 becomes 2147483647
// with `clamped` set.
int ClampToInt(std::int64_t stored, bool& clamped) {
    constexpr std::int64_t low = std::numeric_limits<int>::min();
    constexpr std::int64_t high = std::numeric_limits<int>::max();
    clamped = stored < low || stored > high;
    return static_cast<int>(stored < low ? low : stored > high ? high : stored);
}

float ClampToFloat(double stored, bool& clamped) {
    // Infinities are kept: a float can hold them and the game may have written one.
    constexpr double high = std::numeric_limits<float>::max();
    // Checked before the cast, since converting a finite double beyond float's range is undefined:
    // 1e39 becomes the largest float.
    clamped = std::isfinite(stored) && std::fabs(stored) > high;
    if (clamped) {
        return static_cast<float>(stored > 0 ? high : -high);
    }
    return static_cast<float>(stored);
}

}  // namespace

bool PrefsTable::Create(sqlite3* db, std::string& error) {
    // No declared type on `value`: SQLite then keeps each value's own type, so ints stay INTEGER and
    // floats stay REAL, even a float with no fraction.
    char* message = nullptr;
    if (sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value)", nullptr, nullptr,
                     &message) != SQLITE_OK) {
        // The message can be null, for example when memory runs out; the connection's own text is
        // used then.
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Has three outcomes: a returned text says why the table is unfit, an empty return with `error`
// set means a query failed, and both empty means the table is usable. `error` is not cleared here,
// so it must be empty on entry.
std::string PrefsTable::SchemaProblem(sqlite3* db, std::string& error) {
    // SQLite table names ignore case, so a table called "Prefs" has to be found too.
    SqliteStatement kind(db, "SELECT type FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE");
    if (!kind.Valid()) {
        error = sqlite3_errmsg(db);
        return {};
    }
    int rc = kind.Step();
    if (rc == SQLITE_DONE) {
        return "it has no prefs table";
    }
    if (rc != SQLITE_ROW) {
        error = sqlite3_errmsg(db);
        return {};
    }
    if (kind.ColumnText(0) != "table") {
        return "its prefs is a " + std::string(kind.ColumnText(0).substr(0, 16)) + ", not a table";
    }
    SqliteStatement columns(db,
                            "SELECT count(*) FROM pragma_table_info('prefs') WHERE name IN ('key', 'value')");
    if (!columns.Valid() || columns.Step() != SQLITE_ROW) {
        error = sqlite3_errmsg(db);
        return {};
    }
    if (columns.ColumnInt64(0) != 2) {
        return "its prefs table lacks the key or the value column";
    }
    // The upsert needs a unique index on exactly `key`: the primary key, or a UNIQUE of its own.
    SqliteStatement unique(db,
                           "SELECT count(*) FROM pragma_index_list('prefs') AS l WHERE l.\"unique\" = 1 AND "
                           "(SELECT count(*) FROM pragma_index_info(l.name)) = 1 AND "
                           "(SELECT name FROM pragma_index_info(l.name)) = 'key' AND l.partial = 0");
    if (!unique.Valid() || unique.Step() != SQLITE_ROW) {
        error = sqlite3_errmsg(db);
        return {};
    }
    // A partial index does not count, because ON CONFLICT(key) without a WHERE cannot use it. A
    // TEXT PRIMARY KEY does count, as SQLite backs it with an automatic unique index.
    if (unique.ColumnInt64(0) == 0) {
        return "its prefs table has no unique key on key";
    }
    return {};
}

std::optional<PrefsTable::Loaded> PrefsTable::Load(sqlite3* db, const PrefsKeyFilter* filter,
                                                   std::string& error) {
    using Type = PrefsKeyFilter::Type;
    SqliteStatement select(db, "SELECT key, value FROM prefs");
    if (!select.Valid()) {
        error = sqlite3_errmsg(db);
        return std::nullopt;
    }
    Loaded loaded;
    auto ignore = [&](std::string_view key) {
        ++loaded.ignored;
        if (loaded.ignoredKeys.size() < kNamedKeys) {
            loaded.ignoredKeys.emplace_back(key);
        }
    };
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
        // SQLite allows NULLs and blobs in a TEXT primary key, so the type is checked before the
        // key is read as text.
        if (select.ColumnType(0) != SQLITE_TEXT) {
            if (filter) {
                ++loaded.skipped;  // no key of any game
            } else {
                ++loaded.ignored;
            }
            continue;
        }
        const std::string_view key = select.ColumnText(0);
        // Without a filter, None means that no type is asked for: the row is kept, and its stored
        // type decides between int and float.
        const Type type = filter ? filter->TypeOf(key) : Type::None;
        if (filter && type == Type::None) {
            ++loaded.skipped;  // left in the file, and costs no memory
            continue;
        }
        bool clamped = false;
        const int stored = select.ColumnType(1);
        if (stored == SQLITE_INTEGER && type != Type::Float) {
            loaded.values.insert_or_assign(std::string(key), ClampToInt(select.ColumnInt64(1), clamped));
        } else if (stored == SQLITE_FLOAT && type == Type::Int) {
            // A whole number written as REAL (by a hand edit or another tool) is still that int.
            const double value = select.ColumnDouble(1);
            // 3.0 is taken as 3, while 2.5 or an infinity is ignored rather than rounded.
            if (!std::isfinite(value) || value != std::trunc(value)) {
                ignore(key);
                continue;
            }
            constexpr double low = std::numeric_limits<int>::min();
            constexpr double high = std::numeric_limits<int>::max();
            // Compared as doubles, which hold both int limits exactly, because casting an
            // out-of-range double to int is undefined.
            clamped = value < low || value > high;
            loaded.values.insert_or_assign(std::string(key), static_cast<int>(value < low    ? low
                                                                              : value > high ? high
                                                                                             : value));
        } else if (stored == SQLITE_FLOAT || (stored == SQLITE_INTEGER && type == Type::Float)) {
            // An INTEGER wanted as a float may be rounded without counting as clamped: 16777217
            // reads as 16777216.
            loaded.values.insert_or_assign(std::string(key), ClampToFloat(select.ColumnDouble(1), clamped));
        } else {
            // Text, blobs and NULL end up here, as neither an int nor a float can be made of them.
            ignore(key);
            continue;
        }
        loaded.clamped += clamped ? 1 : 0;
    }
    // An error partway discards the rows read so far, so the caller gets the whole table or
    // nothing.
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return std::nullopt;
    }
    return loaded;
}

// The prefs table must already exist, since SQLite cannot prepare the upsert without it. A
// statement that failed to prepare shows up only in Write.
PrefsTable::PrefsTable(sqlite3* db)
    : _db(db), _begin(db, "BEGIN IMMEDIATE"), _upsert(db, kUpsertSql), _commit(db, "COMMIT") {}

// Writes the batch entirely or not at all, and returns SQLITE_OK or the error code.
int PrefsTable::Write(const PrefsMap& batch, std::string& error) {
    if (!_begin.Valid() || !_upsert.Valid() || !_commit.Valid()) {
        error = sqlite3_errmsg(_db);
        return SQLITE_ERROR;
    }
    // IMMEDIATE takes the write lock now, so a database locked by another writer fails here,
    // before any row is written.
    const int begun = _begin.Step();
    _begin.Reset();
    if (begun != SQLITE_DONE) {
        return Fail(error);
    }
    for (const auto& [key, value] : batch) {
        _upsert.BindText(1, key);
        if (const int* asInt = std::get_if<int>(&value)) {
            _upsert.BindInt64(2, *asInt);
        } else {
            // Widening a float to double is exact, so the value loads back unchanged.
            _upsert.BindDouble(2, std::get<float>(value));
        }
        const int rc = _upsert.Step();
        _upsert.Reset();
        if (rc != SQLITE_DONE) {
            return Fail(error);
        }
    }
    // A failed COMMIT can leave the transaction open; Fail then rolls it back, so the next BEGIN
    // can work.
    const int committed = _commit.Step();
    _commit.Reset();
    if (committed != SQLITE_DONE) {
        return Fail(error);
    }
    return SQLITE_OK;
}

int PrefsTable::Fail(std::string& error) {
    // The code and text are read before the ROLLBACK, which would replace them with its own
    // result.
    const int rc = sqlite3_extended_errcode(_db);
    error = sqlite3_errmsg(_db);
    // Autocommit is on when no transaction is open, as after a failed BEGIN or when SQLite has
    // already rolled back by itself.
    if (!sqlite3_get_autocommit(_db)) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // A failure must never come back as SQLITE_OK, which the caller would take for a commit.
    return rc == SQLITE_OK ? SQLITE_ERROR : rc;
}

}  // namespace platform
