// Runs the real executable headless, as a player or a script would, against a save in a temp folder.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "game/core/StoreKeys.h"

namespace fs = std::filesystem;

namespace {
// What one run left behind. `summary` holds the key=value pairs of the first line of `out`, and
// `exitCode` stays -1 when there is no normal exit to report.
struct RunResult {
    int exitCode = -1;
    std::string out, err;
    std::map<std::string, std::string> summary;
};

// A file that cannot be opened gives an empty string, so it is the caller's comparison that fails.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a folder of its own for the save, the input file and the captured stderr, and
// runs the executable against it.
class HeadlessRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // folders; clearing it first removes what an earlier process with the same id may have
        // left.
        dir = fs::temp_directory_path() / ("parkloop-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the executable through the shell and waits for it to end. `args` is pasted in as it is,
    // so callers put the quotes around paths themselves. popen reads only stdout, which is why
    // stderr goes through a file; each run overwrites that file, and it counts as an entry of
    // `dir`.
    RunResult Parkloop(const std::string& args) {
        RunResult r;
        fs::path err = dir / "stderr.txt";
        std::string cmd = std::string("'") + PARKLOOP_BINARY + "' " + args + " 2>'" + err.string() + "'";
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[4096];
        while (p && std::fgets(buf, sizeof buf, p)) r.out += buf;
        // pclose returns a wait status, not the exit code, so the code has to be taken out with
        // the macros. The -1 used when popen failed does not count as a normal exit and gives
        // exitCode -1.
        int status = p ? ::pclose(p) : -1;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = Slurp(err);
        // Only the first line is parsed. Without a newline find gives npos, and substr then takes
        // the whole output.
        std::istringstream line(r.out.substr(0, r.out.find('\n')));
        std::string pair;
        while (line >> pair) {
            // Splits at the first '=': "guest_levels=1:5" is stored as "guest_levels" with the
            // value "1:5". Words without '=' are skipped.
            auto eq = pair.find('=');
            if (eq != std::string::npos)
                r.summary[pair.substr(0, eq)] = pair.substr(eq + 1);
        }
        return r;
    }
    // Already quoted for the shell, so it fits only into Parkloop's arguments; code that opens the
    // file itself uses dir / "save.sqlite3".
    std::string Save() { return "'" + (dir / "save.sqlite3").string() + "'"; }
    // Replaces a file of that name. The stream is a temporary, closed at the end of the statement,
    // so the text is on disk before the next run reads it. A folder within `name` must exist
    // already.
    void WriteFile(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

// Takes the number from the checked-in content, so the tests follow when the balance is changed.
// It is a plain text search: the first "StartBalance" key counts, and stoi skips the blanks after
// the colon and stops at the first character that is no digit.
int StartBalance() {
    std::ifstream in(std::string(PARKLOOP_SOURCE_DIR) + "/content/game.json");
    std::stringstream s;
    s << in.rdbuf();
    std::string t = s.str();
    auto at = t.find("\"StartBalance\"");
    return std::stoi(t.substr(t.find(':', at) + 1));
}
}  // namespace

// The first run gets the start balance and 1000 from the Space key. The second run has no input,
// so the same sum there shows that the coins came from the save and that the start balance was not
// added again.
TEST_F(HeadlessRun, StartBalanceOnceAndADebugGiftSurvivesTheRestart) {
    // Each line of an input file is a time in seconds, an event and what the event applies to.
    WriteFile("in.txt", "2 key Space  # after the loading screen\n");
    RunResult first = Parkloop("--headless --seconds 5 --seed 7 --save " + Save() + " --input '" +
                               (dir / "in.txt").string() + "'");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    for (const char* key : {"level", "coins", "frames", "sim_ms_mean", "sim_ms_max"}) {
        EXPECT_TRUE(first.summary.count(key)) << key << " missing from: " << first.out;
    }
    const int expected = StartBalance() + 1000;
    EXPECT_EQ(first.summary["coins"], std::to_string(expected));
    EXPECT_EQ(first.summary["frames"], "300") << "5 s at the content's 60 frames per second";
    EXPECT_EQ(first.summary["level"], "0");

    RunResult second = Parkloop("--headless --seconds 5 --save " + Save());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.summary["coins"], std::to_string(expected)) << "granted once, kept across the restart";

    // The save is readable with plain SQLite: one table, ints as INTEGER.
    sqlite3* db = nullptr;
    // Without the create flag a missing save fails to open, where a plain sqlite3_open would
    // create an empty database and hide the cause.
    ASSERT_EQ(sqlite3_open_v2((dir / "save.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT typeof(value), value FROM prefs WHERE key='Coins'", -1, &st, nullptr),
        SQLITE_OK);
    // Columns may be read only while the statement stands on a row, so the test stops here if the
    // key was not saved.
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "integer");
    EXPECT_EQ(sqlite3_column_int(st, 1), expected);
    // Statements go before the connection: sqlite3_close refuses to close while one is still open.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Five presses of C, half a second apart, bring one guest each. The two minutes leave time for at
// least one ride to finish and pay, which the checks on rides and coins need.
TEST_F(HeadlessRun, FiveBoughtGuestsRideAndComeBackOnTheBusAfterARestart) {
    WriteFile("in.txt", "1.5 key C\n2 key C\n2.5 key C\n3 key C\n3.5 key C\n");
    RunResult first = Parkloop("--headless --seconds 120 --seed 2 --save " + Save() + " --input '" +
                               (dir / "in.txt").string() + "'");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.summary["guests"], "5") << first.out;
    // A key missing from the summary reads as an empty string, on which stoi throws; GoogleTest
    // reports the exception as a failure of this test.
    EXPECT_GT(std::stoi(first.summary["rides"]), 0) << first.out;
    EXPECT_GT(std::stoi(first.summary["coins_earned"]), 0) << first.out;
    EXPECT_EQ(std::stoi(first.summary["coins"]), StartBalance() + std::stoi(first.summary["coins_earned"]))
        << "the free guests cost nothing; every ride paid into the balance";
    EXPECT_EQ(first.summary["attractions_open"], "1");
    // Written as level:count, so "1:5" is five guests of level 1.
    EXPECT_EQ(first.summary["guest_levels"], "1:5") << first.out;
    EXPECT_EQ(first.summary["merges_guests"], "0");
    EXPECT_EQ(first.summary["merges_cells"], "0");

    // Every key the game wrote is one its key filter loads again: a key missing there would be lost.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "save.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM prefs", -1, &st, nullptr), SQLITE_OK);
    int keys = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const auto known = game::keys::Filter().TypeOf(key);
        // The filter must agree on the type as well as the key: a value stored as REAL has to be
        // known as Float, any other as Int.
        EXPECT_EQ(known, type == "real" ? platform::PrefsKeyFilter::Type::Float
                                        : platform::PrefsKeyFilter::Type::Int)
            << key << " (" << type << ")";
        ++keys;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // With an empty table the loop above would check nothing and pass, so a minimum number of rows
    // is asked for.
    EXPECT_GT(keys, 10);

    // No input this time: the five guests can come only from the save.
    RunResult second = Parkloop("--headless --seconds 30 --seed 2 --save " + Save());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.summary["guests"], "5") << "the saved guests come back: " << second.out;
    EXPECT_GT(std::stoi(second.summary["rides"]), 0) << second.out;
}

// Each run has its own save file, because with a shared one the second run would start from what
// the first had stored.
TEST_F(HeadlessRun, SameSeedSaveAndInputGiveTheSameRun) {
    RunResult a = Parkloop("--headless --seconds 3 --seed 3 --save '" + (dir / "a.sqlite3").string() + "'");
    RunResult b = Parkloop("--headless --seconds 3 --seed 3 --save '" + (dir / "b.sqlite3").string() + "'");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    // These two values are left out of the comparison as they need not repeat from run to run;
    // everything else in the summary must match as text.
    a.summary.erase("sim_ms_mean");
    a.summary.erase("sim_ms_max");
    b.summary.erase("sim_ms_mean");
    b.summary.erase("sim_ms_max");
    EXPECT_EQ(a.summary, b.summary);
}

// A file that is no database must survive under another name with its bytes unchanged, while the
// game starts with the plain start balance.
TEST_F(HeadlessRun, CorruptSaveIsMovedAsideAndTheGameStartsFresh) {
    WriteFile("save.sqlite3", "this is not a database, but it is the player's and must not be deleted");
    RunResult r = Parkloop("--headless --seconds 2 --save " + Save());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["coins"], std::to_string(StartBalance()));
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        // rfind limited to position 0 tests for a prefix; whatever follows "corrupt-" in the name
        // is left open.
        if (e.path().filename().string().rfind("save.sqlite3.corrupt-", 0) == 0) {
            ++aside;
            EXPECT_EQ(Slurp(e.path()),
                      "this is not a database, but it is the player's and must not be deleted");
            EXPECT_NE(r.err.find(e.path().string()), std::string::npos)
                << "the player is told where it went: " << r.err;
        }
    }
    // Guards the loop as well: if no file had been moved aside, the checks inside it would never
    // have run.
    EXPECT_EQ(aside, 1);
}

// Exit code 2 stands for a command line that cannot be used, here an unknown option or a folder as
// the save; 1 stands for a content or input file with a mistake in it.
TEST_F(HeadlessRun, BadCommandLineContentAndInputStopWithOneLine) {
    RunResult badOption = Parkloop("--headless --speed 3");
    EXPECT_EQ(badOption.exitCode, 2);
    // The whole of stderr is compared, so an extra line of output would fail the test too.
    EXPECT_EQ(badOption.err, "parkloop: unknown option '--speed' (see parkloop --help)\n");

    // Works on a copy, since the next step spoils game.json and the checked-in content must stay
    // as it is.
    fs::create_directories(dir / "content");
    for (const char* f : {"game.json", "levels.json", "hud.json"}) {
        fs::copy_file(fs::path(PARKLOOP_SOURCE_DIR) / "content" / f, dir / "content" / f);
    }
    std::string game = Slurp(dir / "content" / "game.json");
    // One letter of the key is changed and its value kept, so the name is the only mistake. If the
    // key were not found, replace would throw.
    game.replace(game.find("\"StartBalance\""), std::string("\"StartBalance\"").size(), "\"StartBalanse\"");
    WriteFile("content/game.json", game);
    RunResult badContent = Parkloop("--headless --seconds 1 --save " + Save() + " --content '" +
                                    (dir / "content").string() + "'");
    EXPECT_EQ(badContent.exitCode, 1);
    EXPECT_NE(badContent.err.find("content/game.json: gameData.StartBalanse: is not a known setting here"),
              std::string::npos)
        << badContent.err;
    EXPECT_FALSE(fs::exists(dir / "save.sqlite3")) << "nothing is saved when the content is wrong";

    // The first line is valid and the second is not, which also checks that the message counts
    // lines from 1.
    WriteFile("in.txt", "1 key C\n2 jump\n");
    RunResult badInput =
        Parkloop("--headless --seconds 1 --save " + Save() + " --input '" + (dir / "in.txt").string() + "'");
    EXPECT_EQ(badInput.exitCode, 1);
    EXPECT_NE(badInput.err.find("in.txt: line 2: 'jump' is not an event"), std::string::npos) << badInput.err;

    // The save path is the test's own folder. Were it treated like a corrupt save and moved aside,
    // in.txt would no longer be found under `dir`.
    RunResult folder = Parkloop("--headless --seconds 1 --save '" + dir.string() + "'");
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_TRUE(fs::exists(dir / "in.txt")) << "a folder named as the save is left alone";
}

TEST_F(HeadlessRun, ASavePathThatIsNoFileIsRefusedAndNeverTouched) {
    const fs::path pipe = dir / "pipe";
    // Opening a pipe can wait until something opens its other end, so an executable that tried to
    // open this one could hang instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    RunResult r = Parkloop("--headless --seconds 1 --save '" + pipe.string() + "'");
    ASSERT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.err,
              "parkloop: --save \"" + pipe.string() + "\" is a pipe, not a save file; name a regular file\n");
    // symlink_status does not follow links, so a link put in the pipe's place would not pass for
    // it.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
    // A third entry would be a save, or a file moved aside, that the refused run had made.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
        << "pipe and stderr.txt";

    // Only looked at, never opened or renamed: run once the pipe case has shown the refusal works.
    struct stat before {};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    RunResult device = Parkloop("--headless --seconds 1 --save /dev/null");
    EXPECT_EQ(device.exitCode, 2) << device.err;
    EXPECT_EQ(device.err,
              "parkloop: --save \"/dev/null\" is a device, not a save file; name a regular file\n");
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    // Type, device number and inode together show that the same node is still there, neither
    // replaced by a regular file nor made anew.
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // Each name has 200 characters, which common file systems accept for a single name. It is the
    // sum, 3 * 201 = 603 characters on top of `dir`, that makes the path too long.
    const fs::path deep = dir / std::string(200, 'a') / std::string(200, 'b') / std::string(200, 'c');
    RunResult tooLong = Parkloop("--headless --seconds 1 --save '" + deep.string() + "'");
    EXPECT_EQ(tooLong.exitCode, 2) << tooLong.err;
    EXPECT_NE(tooLong.err.find("--save \"" + deep.string() + "\" is too long"), std::string::npos)
        << tooLong.err;
    EXPECT_EQ(std::count(tooLong.err.begin(), tooLong.err.end(), '\n'), 1) << tooLong.err;
    // The outermost of the three folders would have to be made first, so its absence shows that
    // none was.
    EXPECT_FALSE(fs::exists(dir / std::string(200, 'a'))) << "nothing is made for a path that cannot be used";
}

// Labels are worked out from the data around them. The levels 7 and 0 become 1 and 2 by their
// place in the list, with titles to match; the attraction is numbered the same way, and the button
// and the state view take their type and state as titles.
TEST_F(HeadlessRun, NormalizeRewritesLabelsInPlace) {
    WriteFile("tables.json",
              R"({"gameData": {"guestLevelsInfo": [{"title": "x", "level": 7}, {"title": "y", "level": 0}],
        "AttractionsInfo": [{"title": "", "UpgradeButtons": [{"title": "?", "upgradeButtonType": "UBT_CELL"}]}]},
        "stateViews": [{"title": "", "uIState": "Lose"}]})");
    RunResult r = Parkloop("content normalize '" + (dir / "tables.json").string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string after = Slurp(dir / "tables.json");
    for (const char* expected :
         {"\"title\": \"Level 1\"", "\"level\": 1", "\"title\": \"Level 2\"", "\"level\": 2",
          "\"title\": \"Attraction 1\"", "\"title\": \"UBT_CELL\"", "\"title\": \"Lose\""}) {
        // Looks only for the text, anywhere in the file; it does not check which entry holds it.
        EXPECT_NE(after.find(expected), std::string::npos) << expected << " in " << after;
    }
    WriteFile("broken.json", "{ not json");
    RunResult bad = Parkloop("content normalize '" + (dir / "broken.json").string() + "'");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(Slurp(dir / "broken.json"), "{ not json") << "an invalid file is left as it was";
}

// The printed schema must equal the checked-in file byte for byte, so a change to one needs the
// same change to the other.
TEST_F(HeadlessRun, ContentSchemaPrintsTheCheckedInSchemaAndRefusesAnUnknownKind) {
    RunResult r = Parkloop("content schema levels");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Slurp(fs::path(PARKLOOP_SOURCE_DIR) / "content" / "schema" / "levels.json"));
    RunResult bad = Parkloop("content schema lvels");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("parkloop: content schema: \"lvels\" is no kind of content file (game, levels"),
              std::string::npos)
        << bad.err;
    // The complaint goes to stderr alone, so stdout redirected into a schema file would not
    // collect it.
    EXPECT_EQ(bad.out, "");
}

// Follows one purchase through the summary, the HUD and the save, with expected prices read from
// the checked-in content.
TEST_F(HeadlessRun, BuyingTheNextAttractionTakesExactlyItsPriceAndTheArrowsKeepToTheList) {
    std::ifstream in(std::string(PARKLOOP_SOURCE_DIR) + "/content/game.json");
    std::stringstream text;
    text << in.rdbuf();
    const std::string t = text.str();
    // The first two prices in the file: price0 is paid by the one purchase here, and price1 is
    // what the next attraction costs afterwards. The second search starts one character further
    // on, or it would find the first key again.
    const auto first = t.find("\"PriceNextAttraction\"");
    const int price0 = std::stoi(t.substr(t.find(':', first) + 1));
    const auto second = t.find("\"PriceNextAttraction\"", first + 1);
    const int price1 = std::stoi(t.substr(t.find(':', second) + 1));
    // +1000 from the hidden debug button, a buy, then left twice (the second press is on the disabled
    // arrow) and right five times (the last press is on the disabled arrow of the last attraction).
    WriteFile(
        "in.txt",
        "2 click DebugCoinsButton\n3 click BuyAttraction\n4 click ChangeAttractionLeft\n"
        "5 click ChangeAttractionLeft\n6 click ChangeAttractionRight\n7 click ChangeAttractionRight\n"
        "8 click ChangeAttractionRight\n9 click ChangeAttractionRight\n10 click ChangeAttractionRight\n");
    RunResult run = Parkloop("--headless --seconds 11 --seed 3 --print-hud --save " + Save() + " --input '" +
                             (dir / "in.txt").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("click skipped"), std::string::npos) << run.err;
    // The summary is the last line; --print-hud's lines come before it.
    const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    // Parkloop filled the map from the first line, which is not the summary when --print-hud is
    // on, so it is emptied and filled again from the last line.
    run.summary.clear();
    std::istringstream pairs(last);
    for (std::string pair; pairs >> pair;) {
        if (auto eq = pair.find('='); eq != std::string::npos)
            run.summary[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    EXPECT_EQ(run.summary["attractions_open"], "2");
    // Counted from 0. The purchase leaves the view at 1; left takes it to 0 and the second left
    // does nothing; four rights reach 4 and the fifth does nothing.
    EXPECT_EQ(run.summary["attraction_in_view"], "4") << "the last of the five, bought or not";
    EXPECT_NE(run.out.find("hud CoinsText text=\"" + run.summary["coins"] + "\""), std::string::npos)
        << run.out;
    // At the last attraction there is still a way left but none right, so just one arrow is
    // interactable.
    EXPECT_NE(run.out.find("hud ChangeAttractionLeft text=\"\u25C0\" interactable=1"), std::string::npos);
    EXPECT_NE(run.out.find("hud ChangeAttractionRight text=\"\u25B6\" interactable=0"), std::string::npos);
    EXPECT_EQ(run.summary["attraction_price"], std::to_string(price1));
    EXPECT_EQ(run.summary["time_scale"], "1.000");
    ASSERT_TRUE(run.summary.count("popups"));
    const int earned = std::stoi(run.summary["coins_earned"]);
    // The 1000 from the debug button are not part of coins_earned and are added separately. price1
    // must not have been taken.
    EXPECT_EQ(std::stoi(run.summary["coins"]), StartBalance() + 1000 - price0 + earned);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "save.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key='OpenAttractionIndex'", -1, &st, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The stored index counts from 0, so 1 goes with the two open attractions in the summary.
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Space brings the coins that B spends. Tab comes one second before the end, so the raised time
// scale is still in force when the summary is written.
TEST_F(HeadlessRun, KeysPressTheHudButtonsThroughTheClickPath) {
    WriteFile("in.txt", "2 key Space\n3 key B\n4 key Left\n5 key Left\n6 key Tab\n");
    RunResult run = Parkloop("--headless --seconds 7 --seed 3 --save " + Save() + " --input '" +
                             (dir / "in.txt").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.summary["attractions_open"], "2") << "B bought the next attraction";
    EXPECT_EQ(run.summary["attraction_in_view"], "0") << "Left twice: once to 0, once on the disabled arrow";
    EXPECT_GT(std::stod(run.summary["time_scale"]), 1.0) << "Tab tapped for speed a second ago";
}

// Three guests of level 1 become one of level 2, and three seats become one. The same clicks are
// then cut short, to check that a merge whose show is still playing is neither lost nor half
// saved.
TEST_F(HeadlessRun, ClickedMergesLeaveOneLevel2GuestAndOneLevel1SeatInTheSaveAndARunEndingMidShowKeepsIt) {
    // Coins, three guests, two more seats; the guest merge once they are off the bus, the seat merge
    // once the merged guest is back (the slowest route, the balloon, sets it down about 8 s after the
    // press).
    WriteFile("in.txt",
              "3 key Space\n3.2 key Space\n4 click SpawnBuyer\n4.2 click SpawnBuyer\n4.4 click SpawnBuyer\n"
              "9 click MergeStickmans\n10 click SpawnCell\n10.2 click SpawnCell\n20 click MergeCells\n");
    const std::string input = " --input '" + (dir / "in.txt").string() + "'";
    RunResult run = Parkloop("--headless --seconds 26 --seed 4 --save " + Save() + input);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.summary["merges_guests"], "1") << run.out;
    EXPECT_EQ(run.summary["merges_cells"], "1") << run.out;
    EXPECT_EQ(run.summary["guest_levels"], "2:1") << run.out;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "save.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Reads one number from the save. A missing key gives -1, so an expected 0 passes only when
    // there is a row for it.
    auto stored = [db](const char* key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key=?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
        // SQLite counts bound parameters from 1 but result columns from 0.
        const int value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return value;
    };
    EXPECT_EQ(stored("BuyersCount 0"), 1);
    EXPECT_EQ(stored("BuyerLevel 0 0"), 2);
    EXPECT_EQ(stored("CellLevel 0 0"), 1);
    EXPECT_EQ(stored("CellCreated 0 0"), 1);
    // Seats 1 and 2 went into the merge, and their rows must say so, or a restart could bring them
    // back.
    EXPECT_EQ(stored("CellCreated 1 0"), 0);
    EXPECT_EQ(stored("CellCreated 2 0"), 0);
    sqlite3_close(db);

    // The same clicks on a fresh save, the run ending a second after the guest merge's press: the show
    // is completed before the run ends, and the save holds the merged guest.
    for (const char* file : {"save.sqlite3", "save.sqlite3-wal", "save.sqlite3-shm"}) fs::remove(dir / file);
    // The side files had to go as well, since SQLite may keep recent changes in the -wal file.
    // This run ends at 10 s: the guest merge pressed at 9 s falls within it, the seat merge at 20
    // s does not.
    RunResult cut = Parkloop("--headless --seconds 10 --seed 4 --save " + Save() + input);
    ASSERT_EQ(cut.exitCode, 0) << cut.err;
    EXPECT_EQ(cut.summary["merges_guests"], "1") << cut.out;
    EXPECT_EQ(cut.summary["guest_levels"], "2:1") << cut.out;
    // Started without input, so the level 2 guest can come only from what the cut run saved.
    RunResult again = Parkloop("--headless --seconds 2 --save " + Save());
    EXPECT_EQ(again.summary["guest_levels"], "2:1")
        << "the restarted park has the merged guest: " << again.out;
}
