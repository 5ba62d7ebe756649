// The store as the game sees it: reads, writes, types, and what survives a restart.
#include "platform/store/PrefsStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>

#include "StoreTestSupport.h"
#include "platform/store/SaveFile.h"

namespace platform {
namespace {

using testing::ReportLog;
using testing::SaveReader;
using testing::TempFolder;

void ExpectReadsSeeWrites(PrefsStore& store) {
    EXPECT_FALSE(store.HasKey("Coins"));
    EXPECT_EQ(store.GetInt("Coins"), 0);
    EXPECT_EQ(store.GetInt("HapticEnabled", 1), 1);
    EXPECT_EQ(store.GetFloat("MainTimer", 4.5f), 4.5f);

    store.SetInt("Coins", 120);
    store.SetFloat("MainTimer", 0.25f);
    // Same frame, no EndFrame: the game reads its own writes at once.
    EXPECT_TRUE(store.HasKey("Coins"));
    EXPECT_EQ(store.GetInt("Coins"), 120);
    EXPECT_EQ(store.GetFloat("MainTimer"), 0.25f);

    store.SetInt("Coins", 90);
    EXPECT_EQ(store.GetInt("Coins"), 90);

    // A key holds one type at a time; reading it as the other type gives the default.
    store.SetFloat("Coins", 1.5f);
    EXPECT_EQ(store.GetInt("Coins", -1), -1);
    EXPECT_EQ(store.GetFloat("Coins"), 1.5f);
    EXPECT_EQ(store.GetInt("MainTimer", -1), -1);
    store.EndFrame();
    EXPECT_EQ(store.GetFloat("Coins"), 1.5f);
}

TEST(PrefsStore, ReadsSeeWritesAtOnceInMemory) {
    auto store = PrefsStore::InMemory();
    ExpectReadsSeeWrites(*store);
}

TEST(PrefsStore, ReadsSeeWritesAtOnceWithAFile) {
    TempFolder folder;
    ReportLog log;
    auto store = PrefsStore::Open(folder / "prefs.db", log.Sink());
    ExpectReadsSeeWrites(*store);
    EXPECT_TRUE(log.lines.empty());
}

TEST(PrefsStore, KeysAreCaseSensitiveAndKeptApart) {
    auto store = PrefsStore::InMemory();
    store->SetInt("CellLevel 1 0", 3);
    store->SetInt("CellLevel 10 0", 7);
    EXPECT_EQ(store->GetInt("CellLevel 1 0"), 3);
    EXPECT_EQ(store->GetInt("CellLevel 10 0"), 7);
    EXPECT_FALSE(store->HasKey("celllevel 1 0"));
}

TEST(PrefsStore, ReopenReturnsEveryValueWithItsTypeAndTheFileIsReadableAsPlainSql) {
    TempFolder folder;
    const auto file = folder / "saves" / "player" / "prefs.db";  // missing folders are created
    {
        auto store = PrefsStore::Open(file);
        store->SetInt("Coins", 12345);
        store->SetInt("Negative", -7);
        store->SetInt("Max", INT_MAX);
        store->SetFloat("MainTimer", 3.25f);
        store->SetFloat("Whole", 2.0f);
        store->SetFloat("Tiny", 1.0e-30f);
        store->EndFrame();
        // Last frame never handed over: the destructor must still save it.
        store->SetInt("Level", 4);
    }
    {
        SaveReader reader(file);
        ASSERT_TRUE(reader.Ok());
        EXPECT_EQ(reader.Pragma("application_id"), SaveFile::kApplicationId);
        EXPECT_EQ(reader.TypeOf("Coins"), "integer");
        EXPECT_EQ(reader.TypeOf("Level"), "integer");
        EXPECT_EQ(reader.TypeOf("MainTimer"), "real");
        EXPECT_EQ(reader.TypeOf("Whole"), "real");  // a float with no fraction stays a float
        EXPECT_EQ(reader.Int("Coins"), 12345);
        EXPECT_EQ(reader.Real("MainTimer"), 3.25);
    }
    ReportLog log;
    auto store = PrefsStore::Open(file, log.Sink());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(store->GetInt("Coins"), 12345);
    EXPECT_EQ(store->GetInt("Negative"), -7);
    EXPECT_EQ(store->GetInt("Max"), INT_MAX);
    EXPECT_EQ(store->GetInt("Level"), 4);
    EXPECT_EQ(store->GetFloat("MainTimer"), 3.25f);
    EXPECT_EQ(store->GetFloat("Whole"), 2.0f);
    EXPECT_EQ(store->GetFloat("Tiny"), 1.0e-30f);
    EXPECT_EQ(store->GetFloat("Coins", -1.0f), -1.0f);
    EXPECT_EQ(store->GetInt("Whole", -1), -1);
}

// Values in the file are outside input: a support script or a damaged disk can leave anything there.
struct StoredRow {
    const char* name;
    const char* keySql;
    const char* valueSql;
    bool kept;  // loaded at all
    bool clamped;
    int asInt;      // GetInt(key, -1)
    float asFloat;  // GetFloat(key, -1)
};

const StoredRow kStoredRows[] = {
    {"plain int", "'Int'", "42", true, false, 42, -1.0f},
    {"plain real", "'Real'", "2.5", true, false, -1, 2.5f},
    {"int above int range", "'Huge'", "9000000000", true, true, INT_MAX, -1.0f},
    {"int below int range", "'Tiny'", "-9000000000", true, true, INT_MIN, -1.0f},
    {"real above float range", "'HugeReal'", "1e300", true, true, -1, FLT_MAX},
    {"real below float range", "'TinyReal'", "-1e300", true, true, -1, -FLT_MAX},
    {"text value", "'Text'", "'12'", false, false, -1, -1.0f},
    {"blob value", "'Blob'", "x'0102'", false, false, -1, -1.0f},
    {"null value", "'Null'", "NULL", false, false, -1, -1.0f},
    {"blob key", "x'4b6579'", "5", false, false, -1, -1.0f},
};

TEST(PrefsStore, StoredValuesNoGameCouldWriteAreClampedOrIgnored) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    PrefsStore::Open(file).reset();  // a real save, then forged rows in it
    int ignored = 0;
    int clamped = 0;
    for (const StoredRow& row : kStoredRows) {
        testing::ExecOn(file, std::string("INSERT INTO prefs(key, value) VALUES(") + row.keySql + ", " +
                                  row.valueSql + ")");
        ignored += row.kept ? 0 : 1;
        clamped += row.clamped ? 1 : 0;
    }

    ReportLog log;
    auto store = PrefsStore::Open(file, log.Sink());
    for (const StoredRow& row : kStoredRows) {
        SCOPED_TRACE(row.name);
        const std::string key =
            row.keySql[0] == '\'' ? std::string(row.keySql + 1, strlen(row.keySql) - 2) : "Key";
        EXPECT_EQ(store->HasKey(key), row.kept);
        EXPECT_EQ(store->GetInt(key, -1), row.asInt);
        EXPECT_EQ(store->GetFloat(key, -1.0f), row.asFloat);
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("ignored " + std::to_string(ignored)), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("clamped " + std::to_string(clamped)), std::string::npos) << log.lines[0];

    // Nothing is written back on its own: the forged rows stay as they were until the game writes the key.
    store.reset();
    SaveReader reader(file);
    EXPECT_EQ(reader.TypeOf("Text"), "text");
    EXPECT_EQ(reader.Int("Huge"), 9000000000LL);
}

// Three keys of a game: two ints and a float.
class TwoIntsAndAFloat : public PrefsKeyFilter {
public:
    Type TypeOf(std::string_view key) const override {
        return key == "Coins" || key == "Level" || key == "Hat" ? Type::Int
               : key == "MainTimer"                             ? Type::Float
                                                                : Type::None;
    }
};

TEST(PrefsStore, WithAKeyFilterEachValueReadsAsItsKeysTypeAndUnknownKeysStayInTheFile) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    PrefsStore::Open(file).reset();
    testing::ExecOn(file,
                    "INSERT INTO prefs VALUES('Coins', 5000.0);"  // a whole REAL on an int key: 5000
                    "INSERT INTO prefs VALUES('Level', 2.5);"     // not a whole number: the default
                    "INSERT INTO prefs VALUES('Hat', 'red');"     // text: the default
                    "INSERT INTO prefs VALUES('MainTimer', 7);"   // an INTEGER on a float key: 7.0
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                    "INSERT INTO prefs SELECT 'junk ' || i, i FROM n;"  // keys no game writes
                    "INSERT INTO prefs VALUES(x'00', 1);");             // not even text
    TwoIntsAndAFloat filter;
    ReportLog log;
    auto store = PrefsStore::Open(file, log.Sink(), &filter);
    EXPECT_EQ(store->GetInt("Coins", -1), 5000);
    EXPECT_EQ(store->GetInt("Level", -1), -1);
    EXPECT_EQ(store->GetInt("Hat", -1), -1);
    EXPECT_EQ(store->GetFloat("MainTimer", -1.0f), 7.0f);
    EXPECT_FALSE(store->HasKey("junk 1"));
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0];
    EXPECT_NE(line.find("ignored 2 values of the wrong type (\"Level\", \"Hat\")"), std::string::npos)
        << line;
    EXPECT_NE(line.find("skipped 1001 rows"), std::string::npos) << line;

    store->SetInt("Coins", 1);
    store.reset();
    SaveReader reader(file);
    EXPECT_EQ(reader.Int("Coins"), 1);
    EXPECT_EQ(reader.Int("junk 1000"), 1000) << "rows the game does not know are left as they are";
    EXPECT_EQ(reader.TypeOf("Hat"), "text");
}

TEST(PrefsStore, AnEmptyFileIsTakenAsANewSave) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    testing::WriteFile(file, "");
    ReportLog log;
    {
        auto store = PrefsStore::Open(file, log.Sink());
        store->SetInt("Coins", 3);
    }
    EXPECT_TRUE(log.lines.empty());
    SaveReader reader(file);
    EXPECT_EQ(reader.Pragma("application_id"), SaveFile::kApplicationId);
    EXPECT_EQ(reader.Int("Coins"), 3);
}

}  // namespace
}  // namespace platform
