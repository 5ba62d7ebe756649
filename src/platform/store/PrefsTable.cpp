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

int ClampToInt(std::int64_t stored, bool& clamped) {
    constexpr std::int64_t low = std::numeric_limits<int>::min();
    constexpr std::int64_t high = std::numeric_limits<int>::max();
    clamped = stored < low || stored > high;
    return static_cast<int>(stored < low ? low : stored > high ? high : stored);
}

float ClampToFloat(double stored, bool& clamped) {
    // Infinities are kept: a float can hold them and the game may have written one.
    constexpr double high = std::numeric_limits<float>::max();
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
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::optional<PrefsTable::Loaded> PrefsTable::Load(sqlite3* db, std::string& error) {
    SqliteStatement select(db, "SELECT key, value FROM prefs");
    if (!select.Valid()) {
        error = sqlite3_errmsg(db);
        return std::nullopt;
    }
    Loaded loaded;
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
        if (select.ColumnType(0) != SQLITE_TEXT) {
            ++loaded.ignored;
            continue;
        }
        std::string key(select.ColumnText(0));
        bool clamped = false;
        switch (select.ColumnType(1)) {
            case SQLITE_INTEGER:
                loaded.values.insert_or_assign(std::move(key), ClampToInt(select.ColumnInt64(1), clamped));
                break;
            case SQLITE_FLOAT:
                loaded.values.insert_or_assign(std::move(key), ClampToFloat(select.ColumnDouble(1), clamped));
                break;
            default:
                ++loaded.ignored;
                break;
        }
        loaded.clamped += clamped ? 1 : 0;
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return std::nullopt;
    }
    return loaded;
}

PrefsTable::PrefsTable(sqlite3* db)
    : _db(db), _begin(db, "BEGIN IMMEDIATE"), _upsert(db, kUpsertSql), _commit(db, "COMMIT") {}

int PrefsTable::Write(const PrefsMap& batch, std::string& error) {
    if (!_begin.Valid() || !_upsert.Valid() || !_commit.Valid()) {
        error = sqlite3_errmsg(_db);
        return SQLITE_ERROR;
    }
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
            _upsert.BindDouble(2, std::get<float>(value));
        }
        const int rc = _upsert.Step();
        _upsert.Reset();
        if (rc != SQLITE_DONE) {
            return Fail(error);
        }
    }
    const int committed = _commit.Step();
    _commit.Reset();
    if (committed != SQLITE_DONE) {
        return Fail(error);
    }
    return SQLITE_OK;
}

int PrefsTable::Fail(std::string& error) {
    const int rc = sqlite3_extended_errcode(_db);
    error = sqlite3_errmsg(_db);
    if (!sqlite3_get_autocommit(_db)) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc == SQLITE_OK ? SQLITE_ERROR : rc;
}

}  // namespace platform
