// A good save is never moved aside or written over because of the machine's state: a full disk, a read-only
// folder or file, a lock, missing permissions, or a -wal left by another database.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>

#include "StoreTestSupport.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/SaveFile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ReportLog;
using testing::SaveReader;
using testing::ScratchDisk;
using testing::TempFolder;

bool Says(const std::string& line, const std::string& words) {
    return line.find(words) != std::string::npos;
}

// Looks for the marker anywhere in the name, so it also catches a companion moved aside by itself,
// such as prefs.db-wal.corrupt-X. Subfolders are not searched.
bool AnyAside(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (Says(entry.path().filename().string(), ".corrupt-")) {
            return true;
        }
    }
    return false;
}

// A save as the game leaves it at exit: Coins 5 and a play time, checkpointed, no -wal.
void MakeSave(const fs::path& file, int coins = 5) {
    // The store is destroyed on return, and that is what writes the values: there is no EndFrame
    // or Flush here. The empty sink keeps reports of this setup out of the test's own log.
    auto store = PrefsStore::Open(file, [](const std::string&) {});
    store->SetInt("Coins", coins);
    store->SetFloat("MainTimer", 12.5f);
}

// One condition of the machine, put on after a good save exists and taken off again later in the
// test. A false from apply fails the test; a false from undo is allowed and selects the checks for
// a game that exits while the condition still holds.
struct MachineState {
    const char* name;
    std::function<bool(ScratchDisk&, const fs::path& save)> apply;  // false: cannot be set up here
    std::function<bool(ScratchDisk&, const fs::path& save)> undo;
    const char* reason;  // words the report gives as the cause
};

const MachineState kStates[] = {
    {"full disk",
     [](ScratchDisk& disk, const fs::path&) {
         disk.Fill();
         return true;
     },
     [](ScratchDisk& disk, const fs::path&) {
         disk.Unfill();
         return true;
     },
     ""},
    {"read-only folder", [](ScratchDisk& disk, const fs::path&) { return disk.SetReadOnly(true); },
     [](ScratchDisk& disk, const fs::path&) { return disk.SetReadOnly(false); }, "read-only"},
    {"read-only file", [](ScratchDisk& disk, const fs::path& save) { return disk.SetFileReadOnly(save); },
     [](ScratchDisk& disk, const fs::path& save) { return disk.SetFileWritable(save); }, "read-only"},
};

class SaveUnderMachineState : public ::testing::TestWithParam<MachineState> {};

// Runs a whole session against a good save that cannot be written: load it, fail to save twice,
// then either lift the condition and see the kept values land, or exit with it still in force. In
// both endings the save stays at its path and nothing is moved aside.
TEST_P(SaveUnderMachineState, IsPlayedLeftInPlaceAndSavedOnceItCanBe) {
    ScratchDisk disk;
    if (!disk.Unusable().empty()) {
        GTEST_SKIP() << disk.Unusable();
    }
    const fs::path file = disk / "prefs.db";
    MakeSave(file);
    // Read before the condition is applied, as the reference for the checks that not a byte of the
    // save changes.
    const std::string before = ReadFile(file);
    ASSERT_TRUE(GetParam().apply(disk, file)) << "could not set up " << GetParam().name;

    ReportLog log;
    auto store = PrefsStore::Open(file, log.Sink());
    EXPECT_EQ(store->GetInt("Coins"), 5) << "the saved park is played";
    EXPECT_EQ(store->GetFloat("MainTimer"), 12.5f);
    // Opening alone produces this line, before anything is set. The same count is checked again
    // after two failed flushes, so repeated failures must stay silent.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Says(log.lines[0], SaveFile::Quote(file))) << log.lines[0];
    EXPECT_TRUE(Says(log.lines[0], "playing the saved park")) << log.lines[0];
    EXPECT_TRUE(Says(log.lines[0], GetParam().reason)) << log.lines[0];
    EXPECT_FALSE(Says(log.lines[0], "SQLite database")) << log.lines[0];

    store->SetInt("Coins", 6);
    store->EndFrame();
    EXPECT_FALSE(store->Flush());
    // Listed after the first failed Flush, so the comparison below is about the second attempt: a
    // retry must not add files to those already there.
    const auto names = disk.Names();
    store->SetInt("Coins", 7);
    store->EndFrame();
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(disk.Names(), names) << "a retry that cannot write leaves nothing behind";
    EXPECT_EQ(ReadFile(file), before) << "nothing is written over the save";
    EXPECT_EQ(log.lines.size(), 1u);

    if (GetParam().undo(disk, file)) {
        // No frame is handed over after the condition is lifted, so this Flush has to write what
        // memory kept. The reader then finds 7, the last value set, and the 12.5 that was in the
        // save from the start.
        EXPECT_TRUE(store->Flush());
        store.reset();
        EXPECT_TRUE(Says(log.lines.back(), "saving works again")) << log.lines.back();
        SaveReader reader(file);
        EXPECT_EQ(reader.Int("Coins"), 7);
        EXPECT_EQ(reader.Real("MainTimer"), 12.5);
    } else {
        // The condition could not be lifted, so this is an exit with unsaved changes: the last
        // attempt fails too, the file keeps its old bytes and the player is told.
        store.reset();
        EXPECT_EQ(ReadFile(file), before);
        EXPECT_TRUE(Says(log.lines.back(), "could not save the last changes")) << log.lines.back();
        EXPECT_FALSE(Says(log.lines.back(), "appeared")) << log.lines.back();
    }
    EXPECT_FALSE(AnyAside(disk.Path()));
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveUnderMachineState, ::testing::ValuesIn(kStates), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

TEST(SaveKept, AtExitInAFolderStillReadOnlyThePlayerHearsWhyAndTheSaveIsAsItWas) {
    ScratchDisk disk;
    if (!disk.Unusable().empty()) {
        GTEST_SKIP() << disk.Unusable();
    }
    const fs::path file = disk / "prefs.db";
    MakeSave(file);
    const std::string before = ReadFile(file);
    ASSERT_TRUE(disk.SetReadOnly(true));
    ReportLog log;
    {
        auto store = PrefsStore::Open(file, log.Sink());
        // No EndFrame follows, so the store's destructor has to hand this change over, try to save
        // it and report the failure. That gives the second line; the first came from Open.
        store->SetInt("Coins", 6);
    }
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(Says(log.lines[1], "could not save the last changes (the folder")) << log.lines[1];
    EXPECT_TRUE(Says(log.lines[1], "read-only")) << log.lines[1];
    EXPECT_FALSE(Says(log.lines[1], "appeared")) << log.lines[1];
    ASSERT_TRUE(disk.SetReadOnly(false));
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_FALSE(AnyAside(disk.Path()));
}

TEST(SaveKept, ASaveWithFramesInItsWalIsReadWholeOnAFullDisk) {
    ScratchDisk disk;
    if (!disk.Unusable().empty()) {
        GTEST_SKIP() << disk.Unusable();
    }
    const fs::path file = disk / "prefs.db";
    {
        // As a kill -9 leaves it: the last commits only in the -wal, no checkpoint.
        TempFolder folder;
        // This store works in a folder of its own with room to write, and its files are copied
        // while it is still open. Closing the last connection would make SQLite checkpoint the
        // -wal into the database and delete it, leaving nothing to test.
        auto store = PrefsStore::Open(folder / "prefs.db", [](const std::string&) {});
        store->SetInt("Coins", 9);
        store->EndFrame();
        ASSERT_TRUE(store->Flush());
        fs::copy_file(folder / "prefs.db", file);
        fs::copy_file(folder / "prefs.db-wal", disk / "prefs.db-wal");
        // Guards the setup: with an empty -wal, the 9 expected below could only come from the main
        // file, and the test would prove nothing about reading the -wal.
        ASSERT_GT(fs::file_size(disk / "prefs.db-wal"), 0u);
    }
    // The disk is filled after the copies, which need space themselves. SQLite normally creates a
    // -shm file to read a database in WAL mode, and a full disk has no room for it, yet the 9 must
    // still be found.
    disk.Fill();
    ReportLog log;
    auto store = PrefsStore::Open(file, log.Sink());
    EXPECT_EQ(store->GetInt("Coins"), 9);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_TRUE(Says(log.lines[0], "playing the saved park")) << log.lines[0];
    store.reset();
    EXPECT_FALSE(AnyAside(disk.Path()));
}

TEST(SaveKept, WithNoSaveAtAllRetriesOnAFullDiskLeaveNothingBehind) {
    ScratchDisk disk;
    if (!disk.Unusable().empty()) {
        GTEST_SKIP() << disk.Unusable();
    }
    const fs::path file = disk / "prefs.db";
    // Filled before Open, so there is no save at any point until the disk has room again. Each of
    // the five attempts must clean up whatever it began, or the empty listing in the loop would
    // fail.
    disk.Fill();
    ReportLog log;
    auto store = PrefsStore::Open(file, log.Sink());
    for (int i = 0; i < 5; ++i) {
        store->SetInt("Coins", i);
        store->EndFrame();
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(disk.Names(), std::vector<std::string>{}) << "after retry " << i;
    }
    disk.Unfill();
    EXPECT_TRUE(store->Flush());
    store.reset();
    // i runs from 0 to 4 and each round replaces Coins, so the single Flush that succeeds writes
    // 4.
    EXPECT_EQ(SaveReader(file).Int("Coins"), 4);
    EXPECT_FALSE(AnyAside(disk.Path()));
}

// Things at the save's path that cannot be read: left exactly as they are, the game plays from memory.
struct Unreadable {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

// The folder is given an entry so that it is not empty. Opening a pipe for reading normally blocks
// until someone opens it for writing, so the type has to be known before a plain open, or the game
// would hang at start.
const Unreadable kUnreadable[] = {
    {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, "folder"},
    {"a pipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
};

class SaveUnreadable : public ::testing::TestWithParam<Unreadable> {};

TEST_P(SaveUnreadable, IsLeftAsItIsAndTheGamePlaysFromMemory) {
    TempFolder folder;
    const fs::path file = folder / "prefs.db";
    GetParam().make(file);
    // symlink_status examines the path without opening it, which matters for the pipe. The type is
    // compared instead of the content, since neither case has file content to read.
    const auto type = fs::symlink_status(file).type();
    ReportLog log;
    {
        auto store = PrefsStore::Open(file, log.Sink());
        store->SetInt("Coins", 3);
        store->EndFrame();
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(store->GetInt("Coins"), 3);
    }
    EXPECT_EQ(fs::symlink_status(file).type(), type);
    EXPECT_FALSE(AnyAside(folder.Path()));
    // One line comes from Open and one from the destructor; the failed Flush between them adds
    // none.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(Says(log.lines[0], GetParam().reason)) << log.lines[0];
    EXPECT_TRUE(Says(log.lines[0], "left as it is")) << log.lines[0];
    EXPECT_TRUE(Says(log.lines[1], "could not save the last changes")) << log.lines[1];
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveUnreadable, ::testing::ValuesIn(kUnreadable), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

TEST(SaveKept, ASaveThePlayerCannotReadIsReportedAndLeftAsItIs) {
    TempFolder folder;
    // The code below runs without root, so the folder is opened to everyone. Otherwise the folder
    // could refuse access before the mode of the file itself was tried.
    fs::permissions(folder.Path(), fs::perms::all);
    const fs::path file = folder / "prefs.db";
    MakeSave(file);
    const std::string before = ReadFile(file);
    fs::permissions(file, fs::perms::none);
    // Root can read a file whatever its mode, so taking all permissions away has an effect only
    // without root. The lambda returns 1 on a wrong report, after printing it, and the expectation
    // on the result is made outside.
    const int result = testing::RunWithoutRoot([&] {
        ReportLog log;
        {
            auto store = PrefsStore::Open(file, log.Sink());
            store->SetInt("Coins", 1);
        }
        if (log.lines.empty() || !Says(log.lines[0], "cannot be read (Permission denied)") ||
            !Says(log.lines[0], "left as it is") || Says(log.lines[0], "moved")) {
            std::fprintf(stderr, "report: %s\n", log.lines.empty() ? "none" : log.lines[0].c_str());
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
    // Gives the owner access again, without which ReadFile would fail when the tests are not run
    // as root.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_FALSE(AnyAside(folder.Path()));
}

TEST(SaveKept, ASaveLockedByAnotherProgramIsNotMovedAsideOrWritten) {
    TempFolder folder;
    const fs::path file = folder / "prefs.db";
    MakeSave(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE locking mode keeps the lock after COMMIT, until the connection closes; a normal
    // transaction would release it and the store could load the save. The update to 8 makes the
    // other program's value differ from both the 5 of MakeSave and the 1 set below.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE prefs SET value = 8 WHERE key = 'Coins'; COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ReportLog log;
    {
        auto store = PrefsStore::Open(file, log.Sink());
        EXPECT_FALSE(store->HasKey("Coins"));
        store->SetInt("Coins", 1);
        store->EndFrame();
        EXPECT_FALSE(store->Flush());
        sqlite3_close(other);  // the other program lets go; this session's park is still not the saved one
        // The lock is gone, so the file could be written now, but this session never loaded it.
        // Writing would replace the saved 8 with a 1 from an unrelated park, so Flush must keep
        // failing.
        EXPECT_FALSE(store->Flush());
    }
    ASSERT_FALSE(log.lines.empty());
    EXPECT_TRUE(Says(log.lines[0], "locked")) << log.lines[0];
    EXPECT_FALSE(AnyAside(folder.Path()));
    EXPECT_EQ(SaveReader(file).Int("Coins"), 8);
}

TEST(SaveKept, AWalLeftByAnotherDatabaseIsMovedAsideAndTheSaveLoads) {
    TempFolder folder;
    const fs::path file = folder / "prefs.db";
    MakeSave(file);
    {
        // Another database's -wal, with frames, as a copy of someone's files would leave it.
        TempFolder elsewhere;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((elsewhere / "other.db").c_str(), &db), SQLITE_OK);
        // Turning automatic checkpoints off keeps the frames in the -wal, and the copy is made
        // before sqlite3_close, which would checkpoint and delete it.
        ASSERT_EQ(
            sqlite3_exec(db,
                         "PRAGMA page_size = 1024; PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                         "CREATE TABLE notes(text); INSERT INTO notes VALUES('theirs');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        fs::copy_file(elsewhere / "other.db-wal", fs::path(file) += "-wal");
        sqlite3_close(db);
    }
    const std::string foreign = ReadFile(fs::path(file) += "-wal");
    ReportLog log;
    {
        auto store = PrefsStore::Open(file, log.Sink());
        EXPECT_EQ(store->GetInt("Coins"), 5);
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Says(log.lines[0], "-wal")) << log.lines[0];
    EXPECT_FALSE(Says(log.lines[0], "another program")) << log.lines[0];
    // Becomes true only when a file named after the -wal itself, not after the save, holds the
    // same bytes as the foreign one. A -wal that was deleted or altered leaves it false.
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        if (entry.path().filename().string().starts_with("prefs.db-wal.corrupt-")) {
            kept = ReadFile(entry.path()) == foreign;
        }
    }
    EXPECT_TRUE(kept) << "the other database's -wal is kept aside";
    EXPECT_EQ(SaveReader(file).Int("Coins"), 5);
}

TEST(SaveKept, ASaveRebuiltFromADumpLoadsAndGetsItsIdBack) {
    TempFolder folder;
    const fs::path file = folder / "prefs.db";
    // What `sqlite3 save .dump | sqlite3 new` makes: the same table and rows, application_id 0.
    testing::ExecOn(file,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('Coins', 5);"
                    "INSERT INTO prefs VALUES('MainTimer', 2.5);");
    ReportLog log;
    {
        // An id of 0 is not enough to refuse a file: ForeignDatabase with 0 is turned away for its
        // scores table, while this one has prefs with a unique key. Nothing is set here, so
        // opening and closing alone must restore the id, and without a report.
        auto store = PrefsStore::Open(file, log.Sink());
        EXPECT_EQ(store->GetInt("Coins"), 5);
        EXPECT_EQ(store->GetFloat("MainTimer"), 2.5f);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    SaveReader reader(file);
    EXPECT_EQ(reader.Pragma("application_id"), SaveFile::kApplicationId);
    EXPECT_EQ(reader.Int("Coins"), 5);
}

}  // namespace
}  // namespace platform
