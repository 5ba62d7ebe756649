// When the disk refuses, the game plays on from memory, says so once, and loses nothing once saving works.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "StoreTestSupport.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/SaveFile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ReportLog;
using testing::SaveReader;
using testing::TempFolder;

// Makes every write of this process to a file fail, as a full disk does. Works for root too, where chmod does
// not stop anything.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &_saved);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = _saved;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _saved{};
    void (*_oldHandler)(int);
};

bool Mentions(const std::string& line, const fs::path& file) {
    return line.find(SaveFile::Quote(file)) != std::string::npos;
}

TEST(SaveFailure, AFullDiskKeepsValuesInMemoryReportsOnceAndSavesThemLater) {
    TempFolder folder;
    const fs::path file = folder / "prefs.db";
    ReportLog log;
    auto store = PrefsStore::Open(file, log.Sink());
    store->SetInt("Coins", 1);
    store->EndFrame();
    ASSERT_TRUE(store->Flush());
    {
        FullDisk full;
        store->SetInt("Coins", 2);
        store->SetFloat("MainTimer", 1.5f);
        store->EndFrame();
        EXPECT_FALSE(store->Flush());
        store->SetInt("Coins", 3);
        store->EndFrame();
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(store->GetInt("Coins"), 3);
        EXPECT_GE(store->Stats().failedCommits, 2u);
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Mentions(log.lines[0], file)) << log.lines[0];

    EXPECT_TRUE(store->Flush());  // nothing new handed over: the retry alone writes what was kept
    store.reset();
    EXPECT_EQ(log.lines.size(), 2u);  // the player also hears that saving works again
    SaveReader reader(file);
    EXPECT_EQ(reader.Int("Coins"), 3);
    EXPECT_EQ(reader.Real("MainTimer"), 1.5);
}

TEST(SaveFailure, ASaveFolderThatCannotBeCreatedIsRetriedUntilItCan) {
    TempFolder folder;
    const fs::path blocker = folder / "saves";
    testing::WriteFile(blocker, "a file where the save folder should be");
    const fs::path file = blocker / "player" / "prefs.db";

    ReportLog log;
    auto store = PrefsStore::Open(file, log.Sink());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Mentions(log.lines[0], file)) << log.lines[0];
    EXPECT_FALSE(store->Stats().saving);

    store->SetInt("Coins", 7);
    store->EndFrame();
    EXPECT_FALSE(store->Flush());
    store->SetFloat("MainTimer", 0.5f);
    store->EndFrame();
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(store->GetInt("Coins"), 7);
    EXPECT_EQ(log.lines.size(), 1u);

    fs::remove(blocker);
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(store->Stats().saving);
    store.reset();
    SaveReader reader(file);
    EXPECT_EQ(reader.Pragma("application_id"), SaveFile::kApplicationId);
    EXPECT_EQ(reader.Int("Coins"), 7);
    EXPECT_EQ(reader.Real("MainTimer"), 0.5);
}

TEST(SaveFailure, ASaveFolderTakenAwayDuringPlayIsRebuiltWithEverything) {
    TempFolder folder;
    const fs::path saves = folder / "saves";
    const fs::path file = saves / "prefs.db";
    ReportLog log;
    auto store = PrefsStore::Open(file, log.Sink());
    store->SetInt("Coins", 1);
    store->SetFloat("MainTimer", 2.5f);
    store->EndFrame();
    ASSERT_TRUE(store->Flush());

    // The folder goes, and a plain file in its place keeps a new one from being made.
    fs::rename(saves, folder / "elsewhere");
    testing::WriteFile(saves, "not a folder");
    store->SetInt("Coins", 2);
    store->EndFrame();
    EXPECT_FALSE(store->Flush());
    store->SetInt("Gems", 5);
    store->EndFrame();
    EXPECT_FALSE(store->Flush());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Mentions(log.lines[0], file)) << log.lines[0];

    fs::remove(saves);
    EXPECT_TRUE(store->Flush());
    store.reset();
    SaveReader reader(file);
    EXPECT_EQ(reader.Int("Coins"), 2);
    EXPECT_EQ(reader.Real("MainTimer"), 2.5);  // written before the loss, and written again
    EXPECT_EQ(reader.Int("Gems"), 5);
    EXPECT_TRUE(fs::exists(folder / "elsewhere" / "prefs.db"));  // the moved folder is left alone
}

TEST(SaveFailure, APathEndingInAFolderIsNeverMovedAside) {
    TempFolder folder;
    testing::WriteFile(folder / "notes.txt", "the player's own file");
    for (const fs::path& path : {fs::path(folder.Path()) += "/", folder.Path() / "."}) {
        SCOPED_TRACE(path.string());
        ReportLog log;
        auto store = PrefsStore::Open(path, log.Sink());
        store->SetInt("Coins", 4);
        store->EndFrame();
        EXPECT_FALSE(store->Flush());
        EXPECT_EQ(store->GetInt("Coins"), 4);
        store.reset();
        EXPECT_EQ(log.lines.size(), 2u);  // cannot save; the last changes could not be saved
        EXPECT_EQ(testing::ReadFile(folder / "notes.txt"), "the player's own file");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace platform
