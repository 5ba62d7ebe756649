// Saves that cannot be used are kept aside, never deleted or overwritten, and the game starts fresh.
#include "platform/store/SaveFile.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "StoreTestSupport.h"
#include "platform/store/PrefsStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ReportLog;
using testing::SaveReader;
using testing::TempFolder;
using testing::WriteFile;

// Everything next to `file` whose name starts with its name plus ".corrupt-", companions left out.
std::vector<fs::path> AsideOf(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        // A companion moves along with its save and takes the aside name plus its own suffix, so
        // counting it would make one bad save look like two: prefs.db.corrupt-X is counted,
        // prefs.db.corrupt-X-wal is not.
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
        if (name.starts_with(prefix) && !companion) {
            found.push_back(entry.path());
        }
    }
    return found;
}

struct BadSave {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // words the report gives as the cause
};

// Builds a valid SQLite file with a scores table and no prefs, so the id alone separates the
// cases: 0x1234 and 0 must be reported as another program, while kApplicationId gets past that and
// fails on the absent prefs table. 0 is also SQLite's default, the same as never setting an id.
void ForeignDatabase(const fs::path& file, int applicationId) {
    testing::ExecOn(file,
                    "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 7);"
                    "PRAGMA application_id = " +
                        std::to_string(applicationId));
}

const BadSave kBadSaves[] = {
    {"garbage bytes", [](const fs::path& file) { WriteFile(file, std::string(5000, 'x') + "not a save"); },
     "not"},
    {"foreign database with its own application_id",
     [](const fs::path& file) { ForeignDatabase(file, 0x1234); }, "another program"},
    {"foreign database with no application_id", [](const fs::path& file) { ForeignDatabase(file, 0); },
     "another program"},
    {"our id but no prefs table",
     [](const fs::path& file) { ForeignDatabase(file, SaveFile::kApplicationId); }, "prefs table"},
    {"prefs without a unique key",
     [](const fs::path& file) {
         // Id, table name and columns fit; what is absent is a PRIMARY KEY or UNIQUE on key, so
         // the refusal has to come from a check on the key.
         testing::ExecOn(file,
                         "CREATE TABLE prefs(key TEXT, value); INSERT INTO prefs VALUES('Coins', 9);"
                         "PRAGMA application_id = " +
                             std::to_string(SaveFile::kApplicationId));
     },
     "no unique key on key"},
    {"prefs as a view",
     [](const fs::path& file) {
         // A view answers SELECT like a table, and the table under it even has a primary key, so
         // merely querying prefs would not tell this file from a save.
         testing::ExecOn(file,
                         "CREATE TABLE t(key TEXT PRIMARY KEY, value); INSERT INTO t VALUES('Coins', 9);"
                         "CREATE VIEW prefs AS SELECT * FROM t; PRAGMA application_id = " +
                             std::to_string(SaveFile::kApplicationId));
     },
     "view"},
    {"a save with a damaged page",
     [](const fs::path& file) {
         {
             // Leaving this scope is what saves the 400 rows, with no EndFrame or Flush, and it
             // ends the store's use of the file before its bytes are read and replaced.
             auto store = PrefsStore::Open(file);
             for (int i = 0; i < 400; ++i) {
                 store->SetInt("BuyerLevel " + std::to_string(i) + " 0", i);
             }
         }
         std::string bytes = ReadFile(file);
         // The loop below stops at the end of page 4, so more than 8 pages keeps its index inside
         // the string.
         ASSERT_GT(bytes.size(), 8u * SaveFile::kPageSize);
         // Page 3 onwards holds b-tree pages of the table and its key index.
         for (std::size_t i = 2 * SaveFile::kPageSize; i < 4 * SaveFile::kPageSize; ++i) {
             // Pages 3 and 4 are overwritten while page 1, with the SQLite header and
             // application_id, stays whole. The file therefore still looks like one of our saves
             // until its content is checked.
             bytes[i] = static_cast<char>(0xA5);
         }
         WriteFile(file, bytes);
     },
     ""},
};

class SaveFileBad : public ::testing::TestWithParam<BadSave> {};

TEST_P(SaveFileBad, IsMovedAsideReportedInOneLineAndTheGameStartsFresh) {
    TempFolder folder;
    const fs::path file = folder / "prefs.db";
    GetParam().make(file);
    // Taken before Open, because the store puts a fresh save at this path; the file moved aside
    // must match these bytes exactly.
    const std::string original = ReadFile(file);

    ReportLog log;
    {
        auto store = PrefsStore::Open(file, log.Sink());
        // The cases plant these keys: Coins is 9 in two of them, and BuyerLevel 1 0 is 1 in the
        // damaged one. Finding either would mean that rows of a refused save got into the new
        // game.
        EXPECT_FALSE(store->HasKey("Coins"));
        EXPECT_FALSE(store->HasKey("BuyerLevel 1 0"));
        store->SetInt("Coins", 1);
        store->EndFrame();
        EXPECT_TRUE(store->Flush()) << "the new save takes writes";
    }

    const auto aside = AsideOf(file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), original);
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0];
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find(SaveFile::Quote(file)), std::string::npos) << line;
    EXPECT_NE(line.find(SaveFile::Quote(aside[0])), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;

    SaveReader reader(file);
    EXPECT_EQ(reader.Pragma("application_id"), SaveFile::kApplicationId);
    EXPECT_EQ(reader.Int("Coins"), 1);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// "garbage bytes" becomes garbage_bytes. A new case needs a name that still differs after this
// replacement.
INSTANTIATE_TEST_SUITE_P(Cases, SaveFileBad, ::testing::ValuesIn(kBadSaves), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

TEST(SaveFile, ABadSaveFoundTwiceIsKeptTwice) {
    TempFolder folder;
    const fs::path file = folder / "prefs.db";
    WriteFile(file, "first damaged save");
    WriteFile(fs::path(file) += "-wal", "its journal");
    // reset destroys the store at once, so it has let go of the path before the next bad save is
    // written there.
    PrefsStore::Open(file, [](const std::string&) {}).reset();
    WriteFile(file, "second damaged save");
    PrefsStore::Open(file, [](const std::string&) {}).reset();

    auto aside = AsideOf(file);
    ASSERT_EQ(aside.size(), 2u);
    // Directory order is unspecified, so the contents are sorted before they are compared.
    std::vector<std::string> contents{ReadFile(aside[0]), ReadFile(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damaged save", "second damaged save"}));
    // The companion went with the first one, under the name SQLite would look for.
    const fs::path& first = ReadFile(aside[0]) == "first damaged save" ? aside[0] : aside[1];
    EXPECT_EQ(ReadFile(fs::path(first) += "-wal"), "its journal");
}

// The time is passed in, which makes the new name predictable. The plain timestamp name is taken,
// and -1 is ruled out although no such file exists, because its -wal does: a save moved there
// would be paired with another one's journal. That leaves -2.
TEST(SaveFile, MoveAsideNeverTakesANameInUse) {
    TempFolder folder;
    const fs::path file = folder / "prefs.db";
    WriteFile(file, "damaged");
    WriteFile(fs::path(file) += "-shm", "shared memory");

    std::tm moment{};
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December. mktime reads the fields as
    // local time, with tm_isdst at -1 to let it work out daylight saving, and the expected name
    // holds the same local hour, 13.
    moment.tm_year = 2026 - 1900;
    moment.tm_mon = 11;
    moment.tm_mday = 23;
    moment.tm_hour = 13;
    moment.tm_min = 15;
    moment.tm_isdst = -1;
    const auto now = std::chrono::system_clock::from_time_t(std::mktime(&moment));
    const fs::path taken = folder / "prefs.db.corrupt-20261223-131500";
    WriteFile(taken, "an earlier one");
    WriteFile(folder / "prefs.db.corrupt-20261223-131500-1-wal", "companion of another");

    std::string error;
    const auto aside = SaveFile::MoveAside(file, now, error);
    ASSERT_TRUE(aside) << error;
    EXPECT_EQ(*aside, folder / "prefs.db.corrupt-20261223-131500-2");
    EXPECT_EQ(ReadFile(*aside), "damaged");
    EXPECT_EQ(ReadFile(fs::path(*aside) += "-shm"), "shared memory");
    EXPECT_EQ(ReadFile(taken), "an earlier one");
    EXPECT_EQ(ReadFile(folder / "prefs.db.corrupt-20261223-131500-1-wal"), "companion of another");
    EXPECT_FALSE(fs::exists(file));
}

TEST(SaveFile, QuoteKeepsAReportOnOneLine) {
    EXPECT_EQ(SaveFile::Quote("/saves/a\nb\"c"), "\"/saves/a\\x0Ab\\x22c\"");
}

}  // namespace
}  // namespace platform
