// How frames reach the disk: whole, coalesced, soon, and still there after a crash.
#include "platform/store/PrefsWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "StoreTestSupport.h"
#include "platform/store/PrefsStore.h"

namespace platform {
namespace {

using testing::SaveReader;
using testing::TempFolder;
using testing::WaitUntil;

TEST(PrefsWriter, AFrameNotYetEndedIsNeverWrittenAndAnEndedOneIsWrittenWhole) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    auto store = PrefsStore::Open(file);
    SaveReader reader(file);

    store->SetInt("A", 1);
    ASSERT_TRUE(store->Flush());  // commits what was handed over: nothing of the open frame
    EXPECT_EQ(reader.IntPair("A", "B"),
              std::make_pair(std::optional<long long>(), std::optional<long long>()));

    store->SetInt("B", 1);
    store->EndFrame();
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(reader.IntPair("A", "B"),
              std::make_pair(std::optional<long long>(1), std::optional<long long>(1)));
}

TEST(PrefsWriter, AReaderNeverSeesHalfAFrameWhileTheWriterRuns) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    auto store = PrefsStore::Open(file);
    constexpr int kKeysPerFrame = 64;
    std::vector<std::string> keys;
    for (int i = 0; i < kKeysPerFrame; ++i) {
        keys.push_back("Frame " + std::to_string(i));
    }

    // The watcher looks at the file the way a crash would leave it, after every commit it can catch:
    // either none of a frame's keys or all of them, all holding the same frame's number.
    std::atomic<bool> stop{false};
    std::atomic<int> looks{0};
    std::atomic<int> halfFrames{0};
    std::thread watcher([&] {
        SaveReader reader(file);
        while (!stop) {
            const auto row = reader.FirstRow(
                "SELECT count(*), ifnull(min(value), 0), ifnull(max(value), 0) FROM prefs WHERE key LIKE "
                "'Frame %'");
            if (row.size() != 3 || (row[0] != 0 && row[0] != kKeysPerFrame) || row[1] != row[2]) {
                ++halfFrames;
            }
            ++looks;
        }
    });

    // Frames go back to back, so the writer's own commits keep landing while a frame is being handed over.
    const auto enough = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frame = 0;
    while (store->Stats().commits < 12 && std::chrono::steady_clock::now() < enough) {
        ++frame;
        for (const std::string& key : keys) {
            store->SetInt(key, frame);
        }
        store->EndFrame();
    }
    ASSERT_TRUE(store->Flush());
    const int looksAtEnd = looks;
    ASSERT_TRUE(WaitUntil([&] { return looks > looksAtEnd; }));
    stop = true;
    watcher.join();
    EXPECT_GE(store->Stats().commits, 12u);
    EXPECT_EQ(halfFrames, 0);
    EXPECT_EQ(SaveReader(file).Int("Frame 0"), frame);
}

TEST(PrefsWriter, RepeatedWritesOfAKeyAreCoalescedIntoOneRowPerCommit) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    auto store = PrefsStore::Open(file);
    for (int frame = 1; frame <= 600; ++frame) {
        store->SetFloat("MainTimer", frame / 60.0f);
        store->EndFrame();
    }
    ASSERT_TRUE(store->Flush());
    const PrefsStats stats = store->Stats();
    EXPECT_EQ(stats.framesHanded, 600u);
    EXPECT_GE(stats.commits, 1u);
    EXPECT_EQ(stats.rowsWritten, stats.commits);  // each commit wrote the one key once, whatever it coalesced
    EXPECT_EQ(SaveReader(file).Real("MainTimer"), 10.0);
}

TEST(PrefsWriter, EndedFramesReachTheFileWithoutAFlush) {
    TempFolder folder;
    const auto file = folder / "prefs.db";
    auto store = PrefsStore::Open(file);
    store->SetInt("Coins", 5);
    store->EndFrame();
    SaveReader reader(file);
    // The bound only keeps a broken writer from hanging the test; the writer's own period is far shorter.
    EXPECT_TRUE(WaitUntil([&] { return reader.Int("Coins") == 5; }));
}

// A kill -9 skips every destructor: what the writer committed must still be there, and never half a frame.
TEST(PrefsWriterDeathTest, AKilledGameKeepsWhatWasCommittedAndNeverHalfAFrame) {
    GTEST_FLAG_SET(death_test_style, "fast");
    TempFolder folder;
    const auto file = folder / "prefs.db";
    constexpr int kCommittedFrames = 50;
    constexpr int kLastFrame = 120;

    EXPECT_EXIT(
        {
            auto store = PrefsStore::Open(file);
            for (int frame = 1; frame <= kLastFrame; ++frame) {
                store->SetInt("A", frame);
                store->SetInt("B", frame);
                store->EndFrame();
                if (frame == kCommittedFrames) {
                    SaveReader reader(file);
                    if (!WaitUntil([&] { return reader.Int("A") == kCommittedFrames; })) {
                        _exit(3);
                    }
                }
                usleep(2000);
            }
            raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    SaveReader reader(file);
    const auto [a, b] = reader.IntPair("A", "B");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a, b);
    EXPECT_GE(*a, kCommittedFrames);
    EXPECT_LE(*a, kLastFrame);

    auto store = PrefsStore::Open(file);
    EXPECT_EQ(store->GetInt("A"), *a);
    EXPECT_EQ(store->GetInt("B"), *a);
}

}  // namespace
}  // namespace platform
