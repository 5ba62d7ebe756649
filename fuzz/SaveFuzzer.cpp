// Fuzzes the save loader: the input describes a save file (its application id, the shape of its prefs
// table and arbitrary rows of any SQLite type), which is written with SQLite and then opened by the
// game's store, which reads every key back and saves once.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/store/PrefsStore.h"
#include "platform/store/SaveFile.h"

namespace fs = std::filesystem;

namespace {

// Shapes of the prefs table the store may meet. Without a primary key the same key can stand in
// several rows, and with an INTEGER PRIMARY KEY a name such as "Coins" is refused as a row. The
// view shows each row's single value both as key and as value.
const char* const kTables[] = {
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)",
    "CREATE TABLE prefs(key, value)",
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value) WITHOUT ROWID",
    "CREATE TABLE prefs(key INTEGER PRIMARY KEY, value REAL)",
    "CREATE TABLE prefs(key TEXT, value TEXT, extra)",
    "CREATE TABLE other(a); CREATE VIEW prefs AS SELECT a AS key, a AS value FROM other",
    "",
};

// Keys the game reads, so some rows land on them.
const char* const kKeys[] = {"Coins",          "Level",        "BuyersCount 0",
                             "BuyerLevel 0 0", "BuyerHat 0 0", "CurrentAttractionIndex",
                             "MainTimer",      "IsFirstStart"};

// Binds one column to a value whose SQLite type is itself picked by the input. It serves the key
// column as well as the value column, so keys can be numbers, blobs or null too.
void Bind(FuzzedDataProvider& in, sqlite3_stmt* statement, int column) {
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
            sqlite3_bind_int64(statement, column, in.ConsumeIntegral<std::int64_t>());
            break;
        case 1:
            sqlite3_bind_double(statement, column, in.ConsumeFloatingPoint<double>());
            break;
        case 2: {
            std::string text = in.ConsumeRandomLengthString(64);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `text` is gone
            // before the statement is stepped. The explicit length keeps zero bytes inside the
            // text.
            sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        case 3: {
            std::string blob = in.ConsumeRandomLengthString(64);
            sqlite3_bind_blob(statement, column, blob.data(), static_cast<int>(blob.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        case 4:
            sqlite3_bind_null(statement, column);
            break;
        default: {
            const char* key = kKeys[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)];
            // The names in kKeys live as long as the program, so SQLite can use them without a
            // copy; -1 makes it read up to the closing zero.
            sqlite3_bind_text(statement, column, key, -1, SQLITE_STATIC);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory where the machine has /dev/shm: thousands of saves a second would wear a disk.
    static const fs::path dir =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("parkloop-fuzz-save-" + std::to_string(::getpid()));
    // Each input starts from an empty folder, so no save from the previous one leaks in. The
    // process id in its name keeps fuzzers running side by side apart.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "save.sqlite3";

    FuzzedDataProvider in(data, size);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        std::abort();
    // The random id is drawn before the choice among the three, so it uses up input even when
    // another id is picked.
    const std::int32_t ids[] = {platform::SaveFile::kApplicationId, 0, in.ConsumeIntegral<std::int32_t>()};
    const std::string id = "PRAGMA application_id = " + std::to_string(ids[in.ConsumeIntegralInRange(0, 2)]);
    sqlite3_exec(db, id.c_str(), nullptr, nullptr, nullptr);
    const char* table = kTables[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kTables) - 1)];
    sqlite3_exec(db, table, nullptr, nullptr, nullptr);
    // One transaction round all the inserts spares a commit for each row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // SQLite refuses a plain insert into a view, so for that shape the rows go into the table
    // beneath it, which has one column and takes one bound value.
    const bool other = std::string(table).find("VIEW") != std::string::npos;
    // When this fails `insert` is null: the loop then adds no rows, and sqlite3_finalize accepts
    // null.
    sqlite3_prepare_v2(
        db,
        other ? "INSERT INTO other(a) VALUES(?1)" : "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)",
        -1, &insert, nullptr);
    const int rows = in.ConsumeIntegralInRange(0, 64);
    for (int i = 0; i < rows && insert && in.remaining_bytes() > 0; ++i) {
        Bind(in, insert, 1);
        if (!other)
            Bind(in, insert, 2);
        // A row that breaks a constraint is left out and the loop goes on. The reset must come
        // before the next Bind, because SQLite refuses to bind to a statement that is still being
        // stepped.
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    // The statement goes before its connection: sqlite3_close refuses to close while one is still
    // open.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    {
        // Messages about the file are dropped, as damaged files are the normal input here.
        auto store = platform::PrefsStore::Open(file, [](const std::string&) {});
        for (const char* key : kKeys) {
            (void)store->GetInt(key);
            (void)store->GetFloat(key);
            (void)store->HasKey(key);
        }
        // One save of a changed value, whatever the file held.
        store->SetInt("Coins", store->GetInt("Coins") == 7 ? 8 : 7);
        store->EndFrame();
        store->Flush();
    }
    fs::remove_all(dir);
    return 0;
}
