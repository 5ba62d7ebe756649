#include "StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    _path =
        fs::path(::testing::TempDir()) / ("parkloop-store-" + std::string(test ? test->name() : "test") +
                                          "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Parameterised test names carry a '/'.
    std::string name = _path.filename().string();
    for (char& c : name) {
        c = c == '/' ? '_' : c;
    }
    _path.replace_filename(name);
    fs::remove_all(_path);
    fs::create_directories(_path);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(_path, ec);
}

SaveReader::SaveReader(const fs::path& file) {
    if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(_db);
        _db = nullptr;
    }
}

SaveReader::~SaveReader() {
    sqlite3_close(_db);
}

std::string SaveReader::TypeOf(const std::string& key) {
    sqlite3_stmt* statement = nullptr;
    std::string type;
    if (sqlite3_prepare_v2(_db, "SELECT typeof(value) FROM prefs WHERE key = ?1", -1, &statement, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
    }
    sqlite3_finalize(statement);
    return type;
}

std::optional<long long> SaveReader::Int(const std::string& key) {
    if (TypeOf(key) != "integer") {
        return std::nullopt;
    }
    sqlite3_stmt* statement = nullptr;
    std::optional<long long> value;
    sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

std::optional<double> SaveReader::Real(const std::string& key) {
    if (TypeOf(key) != "real") {
        return std::nullopt;
    }
    sqlite3_stmt* statement = nullptr;
    std::optional<double> value;
    sqlite3_prepare_v2(_db, "SELECT value FROM prefs WHERE key = ?1", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_double(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

std::pair<std::optional<long long>, std::optional<long long>> SaveReader::IntPair(const std::string& a,
                                                                                  const std::string& b) {
    sqlite3_stmt* statement = nullptr;
    std::pair<std::optional<long long>, std::optional<long long>> values;
    if (sqlite3_prepare_v2(
            _db, "SELECT (SELECT value FROM prefs WHERE key = ?1), (SELECT value FROM prefs WHERE key = ?2)",
            -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, a.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, b.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            if (sqlite3_column_type(statement, 0) != SQLITE_NULL) {
                values.first = sqlite3_column_int64(statement, 0);
            }
            if (sqlite3_column_type(statement, 1) != SQLITE_NULL) {
                values.second = sqlite3_column_int64(statement, 1);
            }
        }
    }
    sqlite3_finalize(statement);
    return values;
}

long long SaveReader::Pragma(const std::string& name) {
    sqlite3_stmt* statement = nullptr;
    long long value = -1;
    const std::string sql = "PRAGMA " + name;
    if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        value = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

std::vector<long long> SaveReader::FirstRow(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    std::vector<long long> row;
    if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            row.push_back(sqlite3_column_int64(statement, column));
        }
    }
    sqlite3_finalize(statement);
    return row;
}

void ExecOn(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in: " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace platform::testing
