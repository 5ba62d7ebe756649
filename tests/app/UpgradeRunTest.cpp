// The upgrade panel in real runs of the executable: a new player clicks the buttons by name, and
// --print-hud and the save show what was bought and what it cost. Expected prices are worked out here
// from the content's own curves.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/HudReport.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the game executable headless with scripted input and checks its printed HUD lines, its
// summary line and its SQLite save against prices worked out from the content JSON. Parkloop
// writes the script, starts the process, waits for it to end and parses the output; Stored then
// reads single values from the save that run left behind. Tests have a directory each, but runs
// within one test share the save, so a second Parkloop call continues where the first stopped.
json ReadContent(const fs::path& dir, const char* name) {
    std::ifstream in(dir / name);
    return json::parse(in);
}

/// startValue x startValueOffset^(level - 1) in single precision, truncated.
int CurvePrice(const json& curve, int level) {
    // Both values are narrowed to float before any arithmetic. With doubles, a product close to a
    // whole number could truncate to the neighbouring price and disagree with a single-precision
    // result.
    const float start = curve["startValue"].get<float>();
    const float factor = curve["startValueOffset"].get<float>();
    // With a start of 10 and a factor of 1.5, level 1 gives 10 x 1 = 10 and level 3 gives 10 x
    // 2.25 = 22.5, cut to 22.
    return static_cast<int>(start * std::pow(factor, static_cast<float>(level - 1)));
}

// What one run left behind. An exitCode of -1 means the command could not be started or did not
// exit normally.
struct RunOutput {
    int exitCode = -1;
    std::string out, err;
    // The key=value words of the last line that is not a HUD line. Reading an absent key with []
    // yields an empty string, so a missing entry shows up as a failed comparison.
    std::map<std::string, std::string> summary;
    /// name -> {text, interactable ("" for a widget without a button)}
    std::map<std::string, std::pair<std::string, std::string>> hud;
};

class UpgradeRun : public ::testing::Test {
protected:
    fs::path dir;
    // The source tree's own content. A test that needs other settings edits a copy under dir.
    fs::path contentDir = fs::path(PARKLOOP_SOURCE_DIR) / "content";
    json game;

    void SetUp() override {
        // The process id and the test name keep parallel test processes out of each other's save
        // and script files.
        dir = fs::temp_directory_path() / ("parkloop-upgrades-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        game = ReadContent(contentDir, "game.json");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns a reference into game, so it stays valid as long as game is not reassigned. An
    // unknown type throws, which fails the test instead of handing back a wrong curve.
    const json& GuestCurve(const char* type) {
        for (const json& c : game["gameData"]["UpgradeButtons"])
            if (c["upgradeButtonType"] == type)
                return c;
        throw std::runtime_error(type);
    }
    // Seat curves belong to one attraction, chosen by its index from 0; guest curves are shared by
    // the whole game.
    const json& SeatCurve(int attraction, const char* type) {
        for (const json& c : game["gameData"]["AttractionsInfo"][attraction]["UpgradeButtons"])
            if (c["upgradeButtonType"] == type)
                return c;
        throw std::runtime_error(type);
    }
    int StartBalance() { return game["gameData"]["StartBalance"].get<int>(); }

    // Each call overwrites the script and the stderr file but leaves the save alone. args goes
    // into the shell command unquoted, so a caller must quote paths in it.
    RunOutput Parkloop(const std::string& args, const std::string& input) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the process starts.
        std::ofstream(dir / "in.txt") << input;
        RunOutput r;
        const fs::path err = dir / "stderr.txt";
        // popen captures only stdout, hence the redirection of stderr to a file. The fixed seed
        // keeps runs comparable.
        const std::string cmd = std::string("'") + PARKLOOP_BINARY +
                                "' --headless --print-hud --seed 3 --save '" +
                                (dir / "save.sqlite3").string() + "' --input '" + (dir / "in.txt").string() +
                                "' " + args + " 2>'" + err.string() + "'";
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[8192];
        std::string last;
        // A line must fit in 8191 characters to be parsed whole; fgets would deliver a longer one
        // in pieces.
        while (p && std::fgets(buf, sizeof buf, p)) {
            std::string line(buf);
            r.out += line;
            // rfind with position 0 tests for a prefix only, so "hud " further along a line does
            // not count.
            if (line.rfind("hud ", 0) == 0) {
                std::istringstream words(line.substr(4));
                std::string name;
                words >> name;
                // The 6 skips text=" itself, and the value runs to the next quote: text="MAX"
                // gives MAX.
                const auto q1 = line.find("text=\"") + 6;
                const auto q2 = line.find("\"", q1);
                // The state is the single character after the 14 of " interactable=", so 1 or 0.
                // No such word gives an empty string, which tells a plain label from a disabled
                // button.
                const auto i = line.find(" interactable=");
                r.hud[name] = {line.substr(q1, q2 - q1),
                               i == std::string::npos ? "" : line.substr(i + 14, 1)};
            } else {
                // Overwritten by each further line, so after the loop it holds the final one, the
                // summary.
                last = line;
            }
        }
        // pclose waits for the process, so the exit code, the stderr file and the save are final
        // from here on.
        const int status = p ? ::pclose(p) : -1;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream e(err);
        std::stringstream s;
        s << e.rdbuf();
        r.err = s.str();
        std::istringstream words(last);
        std::string pair;
        while (words >> pair) {
            // Splits at the first equals sign: "spent=0" becomes summary["spent"] = "0". Words
            // without one are passed over.
            const auto eq = pair.find('=');
            if (eq != std::string::npos)
                r.summary[pair.substr(0, eq)] = pair.substr(eq + 1);
        }
        return r;
    }

    /// The int under `key` in the save, or `missing`.
    int Stored(const std::string& key, int missing = -1) {
        sqlite3* db = nullptr;
        int value = missing;
        // Opened read-only, so looking for a save that does not exist cannot create an empty one;
        // the caller gets `missing` instead.
        if (sqlite3_open_v2((dir / "save.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "select value from prefs where key = ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                value = sqlite3_column_int(st, 0);
            // The statement has to go before the connection, because sqlite3_close refuses to
            // close while one is still open.
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return value;
    }
};

TEST_F(UpgradeRun, AFreshParkShowsTheFirstPricesOfTheCurvesAndWhichButtonsAnswer) {
    RunOutput r = Parkloop("--seconds 3", "");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.hud["SpawnBuyerPrice"].first, std::to_string(CurvePrice(GuestCurve("UBT_MAN"), 1)));
    EXPECT_EQ(r.hud["MergeStickmansPrice"].first, std::to_string(CurvePrice(GuestCurve("UBT_MERGEMAN"), 1)));
    EXPECT_EQ(r.hud["SpawnCellPrice"].first, std::to_string(CurvePrice(SeatCurve(0, "UBT_CELL"), 1)));
    EXPECT_EQ(r.hud["MergeCellsPrice"].first, std::to_string(CurvePrice(SeatCurve(0, "UBT_MERGECELL"), 1)));
    // The empty second string says the title is a label with no button of its own.
    EXPECT_EQ(r.hud["SpawnBuyerTitle"], std::make_pair(std::string("Add guest"), std::string()));
    EXPECT_EQ(r.hud["SpawnBuyer"].second, "1");
    EXPECT_EQ(r.hud["MergeStickmans"].second, "0") << "no guests to merge";
    EXPECT_EQ(r.hud["MergeCells"].second, "0") << "one seat only";
    EXPECT_EQ(r.summary["spent"], "0");
    EXPECT_EQ(r.summary["tutorial"], "add_guest");
    // The report ends with the summary line, the HUD lines come before it.
    EXPECT_EQ(r.out.rfind("hud ", 0), 0u);
}

TEST_F(UpgradeRun, ClicksBuyGuestsAndSeatsAtTheCurvesPricesAndTheSaveKeepsIt) {
    // Three guests and two seats on the start balance and one debug gift.
    RunOutput r = Parkloop("--seconds 8",
                           "2.0 click SpawnBuyer\n2.2 key 1\n2.4 click SpawnBuyer\n2.6 click SpawnCell\n"
                           "2.8 key Space\n3.0 key 3\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json& man = GuestCurve("UBT_MAN");
    const json& cell = SeatCurve(0, "UBT_CELL");
    // Keys 1 and 3 count as purchases like the clicks: three guests take levels 1 to 3 and two
    // seats take levels 1 and 2, which makes 4 and 3 the next levels to be priced.
    const int spent = CurvePrice(man, 1) + CurvePrice(man, 2) + CurvePrice(man, 3) + CurvePrice(cell, 1) +
                      CurvePrice(cell, 2);
    EXPECT_EQ(r.summary["spent"], std::to_string(spent));
    EXPECT_EQ(r.summary["guests"], "3");
    EXPECT_EQ(r.summary["tutorial"], "merge_guests");
    EXPECT_EQ(r.hud["SpawnBuyerPrice"].first, std::to_string(CurvePrice(man, 4)));
    EXPECT_EQ(r.hud["SpawnCellPrice"].first, std::to_string(CurvePrice(cell, 3)));
    // Income depends on how the simulation went, so it is taken from the run. The balance must
    // still add up: start plus the 1000 from Space plus income minus purchases.
    const long long earned = std::stoll(r.summary["coins_earned"]);
    EXPECT_EQ(std::stoll(r.summary["coins"]), StartBalance() + 1000 + earned - spent);

    // The stored level is the next one to buy. It starts at 1, so three purchases leave 4.
    EXPECT_EQ(Stored("SpawnBuyerLevel"), 4);
    EXPECT_EQ(Stored("SpawnCellLevel 0"), 3);
    EXPECT_EQ(Stored("Coins"), std::stoi(r.summary["coins"]));
    // A finished tutorial step is stored as 0 and the one in progress as 1.
    EXPECT_EQ(Stored("AddManTutor"), 0);
    EXPECT_EQ(Stored("AddCellTutor"), 0);
    EXPECT_EQ(Stored("MergeManTutor"), 1);
    // With 1 as the fallback, an absent row passes and a stored 0 fails.
    EXPECT_EQ(Stored("IsActiveTutor", 1), 1) << "never written before the end of the tutorial";

    // The next run on the same save shows the same prices.
    RunOutput again = Parkloop("--seconds 2", "");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.hud["SpawnBuyerPrice"].first, std::to_string(CurvePrice(man, 4)));
    EXPECT_EQ(again.summary["tutorial"], "merge_guests");
    // The summary counts spending per run, so purchases from the earlier run do not appear.
    EXPECT_EQ(again.summary["spent"], "0");
}

TEST_F(UpgradeRun, ANewPlayerClicksThroughTheFourTutorialStepsAndTheBalanceAddsUp) {
    // Clicks only, in the tutorial's order, plus one Space for the merges' coins: a guest, two seats (the
    // seat merge needs three), two more guests (the guest merge needs three), the guest merge once they
    // are off the bus, the seat merge once the merged guest is back.
    RunOutput r =
        Parkloop("--seconds 26",
                 "2.0 click SpawnBuyer\n2.2 click SpawnCell\n2.4 click SpawnCell\n2.6 click SpawnBuyer\n"
                 "2.8 key Space\n3.0 click SpawnBuyer\n9 click MergeStickmans\n20 click MergeCells\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.summary["tutorial"], "done") << r.out;
    EXPECT_EQ(r.summary["merges_guests"], "1");
    EXPECT_EQ(r.summary["merges_cells"], "1");

    const json& man = GuestCurve("UBT_MAN");
    const json& mergeMan = GuestCurve("UBT_MERGEMAN");
    const json& cell = SeatCurve(0, "UBT_CELL");
    const json& mergeCell = SeatCurve(0, "UBT_MERGECELL");
    // Seven purchases in all: three guests, two seats and one merge of each kind, the merges at
    // level 1 of their own curves.
    const long long prices = CurvePrice(man, 1) + CurvePrice(man, 2) + CurvePrice(man, 3) +
                             CurvePrice(cell, 1) + CurvePrice(cell, 2) + CurvePrice(mergeMan, 1) +
                             CurvePrice(mergeCell, 1);
    EXPECT_EQ(r.summary["spent"], std::to_string(prices));
    const long long payOuts = std::stoll(r.summary["coins_earned"]);
    const long long gifts = 1000;
    EXPECT_EQ(Stored("Coins"), StartBalance() + gifts + payOuts - prices);
    EXPECT_EQ(std::to_string(Stored("Coins")), r.summary["coins"]);

    // The tutorial is over for good, and the four levels are the ones the clicks raised.
    EXPECT_EQ(Stored("IsActiveTutor"), 0);
    // The fallback is -1, so this passes only if a 0 was really written.
    EXPECT_EQ(Stored("MergeCellTutor"), 0);
    EXPECT_EQ(Stored("SpawnBuyerLevel"), 4);
    EXPECT_EQ(Stored("SpawnCellLevel 0"), 3);
    EXPECT_EQ(Stored("MergeStickmansLevel"), 2);
    EXPECT_EQ(Stored("MergeCellsLevel 0"), 2);
    // One guest of level 2 where three of level 1 were; one seat of level 1 where three of level 0 were.
    EXPECT_EQ(Stored("BuyersCount 0"), 1);
    EXPECT_EQ(Stored("BuyerLevel 0 0"), 2);
    // Seat levels count from 0 and guest levels from 1, so one merge gives 1 here and 2 above.
    EXPECT_EQ(Stored("CellLevel 0 0"), 1);
    // A slot emptied by the merge may have no row or hold 0; the fallback of 0 accepts both.
    EXPECT_EQ(Stored("CellCreated 1 0", 0), 0);
    EXPECT_EQ(Stored("CellCreated 2 0", 0), 0);

    // The labels show the next prices of the curves; no arrow is left.
    EXPECT_EQ(r.hud["SpawnBuyerPrice"].first, std::to_string(CurvePrice(man, 4)));
    EXPECT_EQ(r.hud["SpawnCellPrice"].first, std::to_string(CurvePrice(cell, 3)));
    EXPECT_EQ(r.hud["MergeStickmansPrice"].first, std::to_string(CurvePrice(mergeMan, 2)));
    EXPECT_EQ(r.hud["MergeCellsPrice"].first, std::to_string(CurvePrice(mergeCell, 2)));
    EXPECT_EQ(r.hud["MergeStickmans"].second, "0") << "one guest left";
    EXPECT_EQ(r.hud["MergeCells"].second, "0") << "one seat left";
}

TEST_F(UpgradeRun, ACappedButtonShowsMaxAndDoesNotAnswer) {
    // A copy of the content whose add-seat button allows one purchase.
    const fs::path content = dir / "content";
    fs::create_directories(content);
    for (const auto& e : fs::directory_iterator(contentDir)) {
        if (e.is_regular_file())  // the designer's files, not content/schema/
            fs::copy_file(e.path(), content / e.path().filename());
    }
    json hud = ReadContent(content, "hud.json");
    for (json& w : hud["widgets"]) {
        for (json& child : w["children"]) {
            if (child["name"] == "SpawnCell") {
                // The level starts at 1, so a maximum of 2 is reached after a single purchase.
                child["upgradeButton"]["useMaxLevel"] = true;
                child["upgradeButton"]["maxLevel"] = 2;
            }
        }
    }
    std::ofstream(content / "hud.json") << hud.dump(2);
    // Space brings in coins first. The second click and key 3 come after the cap is reached and
    // must change neither the level nor the amount spent.
    RunOutput r = Parkloop("--seconds 4 --content '" + content.string() + "'",
                           "2.0 key Space\n2.2 click SpawnCell\n2.6 click SpawnCell\n3.0 key 3\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.hud["SpawnCellPrice"].first, "MAX");
    EXPECT_EQ(r.hud["SpawnCell"].second, "0");
    // game still holds the original curves, which fit here because only hud.json was altered in
    // the copy.
    EXPECT_EQ(r.summary["spent"], std::to_string(CurvePrice(SeatCurve(0, "UBT_CELL"), 1)));
    EXPECT_EQ(Stored("SpawnCellLevel 0"), 2);
}

TEST(HudReportText, EscapesWhatWouldBreakTheLine) {
    EXPECT_EQ(app::EscapeHudText("Add guest"), "Add guest");
    EXPECT_EQ(app::EscapeHudText("say \"hi\"\\"), "say \\\"hi\\\"\\\\");
    // Control characters without a short form become hexadecimal. A raw newline would split one
    // widget's report over two lines and break line-by-line reading.
    EXPECT_EQ(app::EscapeHudText("two\nlines\tand\x01"), "two\\nlines\\tand\\x01");
    EXPECT_EQ(app::EscapeHudText("Grüße"), "Grüße") << "text beyond ASCII passes as it is";
}

}  // namespace
