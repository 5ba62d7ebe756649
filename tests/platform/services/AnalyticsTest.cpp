/*
 * Checks analytics events from creation to the JSON line on disk. Some tests go through a World's
 * Analytics system, which stamps events, counts them and keeps the latest in memory; others feed
 * AnalyticsLog directly to drive rotation, failed writes and recovery. File tests share a fixture
 * that gives each one an empty folder, and they follow events by sequence number to prove that
 * none is lost, repeated or reordered. Error reports are read by capturing stderr, so the capture
 * must begin before the call that fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/services/Analytics.h"
#include "platform/services/AnalyticsLog.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
class AnalyticsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps tests of one run out of each other's folder. The seed can repeat
        // between runs, so leftovers of an interrupted run are removed before the folder is
        // created.
        _dir = fs::temp_directory_path() /
               ("parkloop-analytics-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // A file that cannot be opened gives an empty list, the same as an empty file. Blank lines are
    // kept as empty strings, so the size counts them too.
    static std::vector<std::string> Lines(const fs::path& p) {
        std::ifstream in(p);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    fs::path _dir;
};
}  // namespace

TEST(Analytics, LevelStartCarriesItsFourFieldsInOrder) {
    World w;
    Analytics& a = w.GetSystem<Analytics>();
    a.LevelStart("start", true, "", "");
    ASSERT_EQ(a.RecentEvents().size(), 1u);
    const AnalyticsEvent& e = a.RecentEvents().back();
    EXPECT_EQ(e.name, "level_start");
    ASSERT_EQ(e.fields.size(), 4u);
    EXPECT_EQ(e.fields[0].first, "level");
    EXPECT_EQ(e.fields[0].second, AnalyticsValue(std::string("start")));
    EXPECT_EQ(e.fields[1].first, "fps_measuring");
    EXPECT_EQ(e.fields[1].second, AnalyticsValue(true));
    EXPECT_EQ(e.fields[2].first, "skin");
    EXPECT_EQ(e.fields[2].second, AnalyticsValue(std::string()));
    EXPECT_EQ(e.fields[3].first, "game_type");
    EXPECT_EQ(e.fields[3].second, AnalyticsValue(std::string()));
    // Comparing the whole text pins the key order and shows that empty texts are written, not left
    // out. The time is 0.0 because the world has not stepped.
    EXPECT_EQ(AnalyticsLog::ToJsonLine(e),
              R"({"seq":1,"time":0.0,"event":"level_start","params":{"level":"start","fps_measuring":true,)"
              R"("skin":"","game_type":""}})");
}

TEST(Analytics, StringLiteralFieldsStayTexts) {
    AnalyticsEvent e("x");
    // A string literal converts to bool more readily than to std::string, so without care in Add
    // "text" would be stored as true. The int 3 is widened to 64 bits.
    e.Add("a", "text").Add("b", 3).Add("c", 2.5).Add("d", false);
    EXPECT_TRUE(std::holds_alternative<std::string>(*e.Find("a")));
    EXPECT_EQ(*e.Find("b"), AnalyticsValue(std::int64_t{3}));
    EXPECT_EQ(*e.Find("c"), AnalyticsValue(2.5));
    EXPECT_EQ(*e.Find("d"), AnalyticsValue(false));
    EXPECT_EQ(e.Find("missing"), nullptr);
}

TEST(Analytics, EventsAreStampedAndOnlyTheLatestStayInMemory) {
    World w;
    Analytics& a = w.GetSystem<Analytics>();
    w.Step(0.05);
    w.Step(0.05);
    const std::size_t total = Analytics::RecentCapacity + 6;
    for (std::size_t i = 0; i < total; ++i)
        a.Send(AnalyticsEvent(i % 2 ? "odd" : "even").Add("i", static_cast<int>(i)));
    EXPECT_EQ(a.SentCount(), total);
    // The counts cover every event sent, including those no longer in memory. Odd indices below
    // total number total / 2, rounded down.
    EXPECT_EQ(a.SentCount("odd"), total / 2);
    EXPECT_EQ(a.SentCount("never"), 0u);
    ASSERT_EQ(a.RecentEvents().size(), Analytics::RecentCapacity);
    // Sequence numbers start at 1, so dropping 1 to 6 leaves 7 at the front.
    EXPECT_EQ(a.RecentEvents().front().sequence, 7u);  // the first six were dropped
    EXPECT_EQ(a.RecentEvents().back().sequence, total);
    EXPECT_NEAR(a.RecentEvents().back().realTime, 0.1, 1e-9);
}

TEST_F(AnalyticsFiles, LogFileGetsOneJsonLinePerEventAppended) {
    const fs::path log = _dir / "events.jsonl";
    {
        // The block destroys the World before the file is opened again or read.
        World w;
        Analytics& a = w.GetSystem<Analytics>();
        a.SetLogPath(log);
        a.LevelStart("start", true, "", "");
        a.Send(AnalyticsEvent("purchase").Add("price", 12).Add("what", "guest"));
    }
    {
        World w;  // a later run appends, it does not overwrite
        w.GetSystem<Analytics>().SetLogPath(log);
        w.GetSystem<Analytics>().LevelStart("start", true, "", "");
    }
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 3u);
    // ordered_json keeps the keys as they stand in the file; plain json would sort them and hide a
    // wrong order.
    const auto first = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(first["event"], "level_start");
    std::vector<std::string> keys;
    for (const auto& [k, v] : first["params"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "fps_measuring", "skin", "game_type"}));
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["params"]["price"], 12);
    EXPECT_EQ(second["params"]["what"], "guest");
    // Numbering restarts with each World, so a sequence number is not unique within an appended
    // file.
    EXPECT_EQ(nlohmann::json::parse(lines[2])["seq"], 1);
}

TEST_F(AnalyticsFiles, UnwritablePathIsReportedOnceAndEventsStayInMemory) {
    World w;
    Analytics& a = w.GetSystem<Analytics>();
    a.SetLogPath(_dir / "no-such-folder" / "events.jsonl");
    ::testing::internal::CaptureStderr();
    a.LevelStart("start", true, "", "");
    a.LevelStart("start", true, "", "");
    // The capture ends while the world is still alive, so output from its destruction is not
    // counted.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no-such-folder"), std::string::npos) << err;
    EXPECT_EQ(a.RecentEvents().size(), 2u);
}

TEST(Analytics, FullDiskIsReportedOnceWithoutCrashing) {
    // This device can be opened, but writes to it fail as on a full disk, which exercises a
    // failure after the open succeeded.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    AnalyticsLog log("/dev/full");
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) log.Receive(AnalyticsEvent("e"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
}

TEST(Analytics, InvalidUtf8TextIsWrittenNotThrown) {
    AnalyticsEvent e("bad");
    // The bytes ff and fe never occur in valid UTF-8, and the JSON library's default dump throws
    // on them. The line must still come out as valid JSON.
    e.Add("text", std::string_view("\xff\xfe ok"));
    std::string line;
    EXPECT_NO_THROW(line = AnalyticsLog::ToJsonLine(e));
    EXPECT_NE(line.find("ok"), std::string::npos);
    EXPECT_TRUE(nlohmann::json::accept(line));
}

namespace {
// Events given straight to AnalyticsLog bypass the stamping in Analytics, so the sequence is set
// by hand. The lines stay well under 200 bytes, which the rotation test relies on.
AnalyticsEvent Numbered(std::uint64_t sequence) {
    AnalyticsEvent e("level_start");
    e.sequence = sequence;
    e.Add("level", "start").Add("fps_measuring", true);
    return e;
}
std::uint64_t Seq(const std::string& line) {
    return nlohmann::json::parse(line)["seq"].get<std::uint64_t>();
}
}  // namespace

TEST_F(AnalyticsFiles, TheLogIsRotatedAtOneMebibyteKeepingOneOlderFile) {
    const fs::path path = _dir / "analytics.jsonl";
    const fs::path older = _dir / "analytics.jsonl.1";
    // Declared outside the blocks so that numbering runs on across both log objects.
    std::uint64_t sent = 0;
    {
        AnalyticsLog log(path);
        while (!fs::exists(older)) log.Receive(Numbered(++sent));
        // The line that did not fit began the new file; the older one holds everything before it.
        const auto before = Lines(older), now = Lines(path);
        EXPECT_LE(fs::file_size(older), AnalyticsLog::MaxFileBytes);
        // Rotation happens only when the next line would not fit, so the older file ends less than
        // one line short of the limit.
        EXPECT_GT(fs::file_size(older), AnalyticsLog::MaxFileBytes - 200);
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(Seq(before.front()), 1u);
        EXPECT_EQ(Seq(before.back()) + 1, Seq(now.front()));
        // Twice as much again: still two files, the older one replaced, none above the limit.
        for (std::uint64_t i = 0; i < 2 * before.size(); ++i) log.Receive(Numbered(++sent));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(_dir), fs::directory_iterator()), 2);
    EXPECT_LE(fs::file_size(path), AnalyticsLog::MaxFileBytes);
    EXPECT_LE(fs::file_size(older), AnalyticsLog::MaxFileBytes);
    const auto last = Lines(path);
    EXPECT_EQ(Seq(last.back()), sent);
    // No event falls between the two files, even after the older one has been replaced.
    EXPECT_EQ(Seq(Lines(older).back()) + 1, Seq(last.front()));

    // A later run that finds a full file starts by rotating it.
    {
        AnalyticsLog log(path);
        // Padding fills the file to exactly the limit, so any further line is too much. The
        // temporary stream closes at the end of the statement, before Receive runs.
        std::ofstream(path, std::ios::app)
            << std::string(AnalyticsLog::MaxFileBytes - fs::file_size(path), '\n');
        log.Receive(Numbered(++sent));
    }
    ASSERT_EQ(Lines(path).size(), 1u);
    EXPECT_EQ(Seq(Lines(path).front()), sent);
}

TEST_F(AnalyticsFiles, EventsWaitInMemoryBoundedAndAreWrittenWhenWritingWorksAgain) {
    const fs::path folder = _dir / "later";
    const fs::path path = folder / "analytics.jsonl";
    AnalyticsLog log(path);
    ::testing::internal::CaptureStderr();
    const std::uint64_t waiting = AnalyticsLog::MaxPendingEvents + 10;
    for (std::uint64_t i = 1; i <= waiting; ++i) log.Receive(Numbered(i));
    std::string err = ::testing::internal::GetCapturedStderr();
    // Exact equality also proves that 1034 failed events produced a single report.
    EXPECT_EQ(err, "analytics: cannot open " + path.string() +
                       ": No such file or directory; events wait in memory (the latest 1024) and are written "
                       "when writing works again\n");
    EXPECT_EQ(log.PendingCount(), AnalyticsLog::MaxPendingEvents);
    // 1034 events less the 1024 that fit leaves 10 dropped.
    EXPECT_EQ(log.DroppedCount(), 10u);
    EXPECT_FALSE(fs::exists(path));

    fs::create_directories(folder);
    ::testing::internal::CaptureStderr();
    // The new folder alone triggers nothing; the next event makes the log try again and flush what
    // waited.
    log.Receive(Numbered(waiting + 1));
    err = ::testing::internal::GetCapturedStderr();
    // The 1025 are the 1024 waiting events and the new one, which did not push out another: the
    // dropped count is still 10.
    EXPECT_EQ(err, "analytics: writing to " + path.string() +
                       " works again; 1025 waiting event(s) written, 10 older one(s) dropped\n");
    EXPECT_EQ(log.PendingCount(), 0u);
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), AnalyticsLog::MaxPendingEvents + 1);
    // The oldest ten were dropped; the rest came out in order, the new event last.
    EXPECT_EQ(Seq(lines.front()), 11u);
    for (std::size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(Seq(lines[i]), Seq(lines[i - 1]) + 1) << i;
    EXPECT_EQ(Seq(lines.back()), waiting + 1);
}

TEST_F(AnalyticsFiles, EventsThatCannotBeWrittenByTheEndAreReportedLost) {
    const fs::path path = _dir / "none" / "analytics.jsonl";
    ::testing::internal::CaptureStderr();
    {
        // Destroying the log at the end of this block produces the final report, so the capture
        // has to span the block.
        AnalyticsLog log(path);
        log.Receive(Numbered(1));
        log.Receive(Numbered(2));
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // A search is used because the captured text may also hold the earlier report of the failed
    // open.
    EXPECT_NE(err.find("analytics: 2 event(s) could not be written to " + path.string() + " and are lost\n"),
              std::string::npos)
        << err;
}
