// The designer's files of the game core: tables, level templates and HUD states. Each bad fixture is the
// default content with one mistake, and must give exactly the one line that names file, place and rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "content/ContentLoader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Checks the content loader's messages by damaging the default files in a temporary directory and
// comparing the resulting lines as exact text. LoadWith takes a fresh default of one file, applies
// a change to the parsed JSON, writes it into the directory and loads the whole directory. The
// other files stay as the test last left them, so table-driven tests copy the defaults back
// between cases. Expected lines are built from the full file path, the place inside the JSON and
// the broken rule.
json ReadDefault(const char* name) {
    std::ifstream in(fs::path(PARKLOOP_SOURCE_DIR) / "content" / name);
    return json::parse(in);
}

// Gives each test a private copy of the default content, so damage never reaches the source tree.
class CoreContent : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time in separate
        // directories.
        dir = fs::temp_directory_path() / ("parkloop-content-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(fs::path(PARKLOOP_SOURCE_DIR) / "content")) {
            // Only JSON files directly in the content folder are copied; the iterator does not
            // descend into subfolders.
            if (e.path().extension() == ".json")
                fs::copy_file(e.path(), dir / e.path().filename());
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    // Changes never pile up in the named file, since each call starts from the source default.
    // Damage to a different file from an earlier call does remain and is loaded too.
    std::vector<std::string> LoadWith(const char* file, const std::function<void(json&)>& change) {
        json doc = ReadDefault(file);
        change(doc);
        // The stream is a temporary, so the file is flushed and closed before the loader opens it.
        std::ofstream(dir / file) << doc.dump(2);
        content::Diagnostics d;
        // The loaded content is dropped on purpose: callers judge the messages alone.
        content::LoadGameContent(dir, d);
        return d.Lines();
    }
    // Messages start with the path as the loader was given it, so expectations need the full path
    // in dir, not the bare file name.
    std::string In(const char* file) { return (dir / file).string(); }
};
}  // namespace

TEST_F(CoreContent, DefaultContentLoadsCleanly) {
    content::Diagnostics d;
    auto c = content::LoadGameContent(dir, d);
    // Shows the first message if loading fails. The check for an empty list keeps the failure text
    // itself from indexing past the end.
    ASSERT_TRUE(c) << (d.Lines().empty() ? "" : d.Lines()[0]);
    EXPECT_FALSE(c->tables.guestLevelsInfo.empty());
    EXPECT_FALSE(c->levels.empty());
    EXPECT_EQ(c->app.gameEntrySceneName, "Game");
}

TEST_F(CoreContent, EachMistakeIsNamedWithFilePlaceAndRule) {
    // One mistake: the file to damage, the edit, and the message expected after the path.
    struct Case {
        const char* file;
        std::function<void(json&)> change;
        std::string where;  // after "<dir>/<file>: "
    };
    // Places are tied to the order of the default files: widgets[8] has to be the coin display and
    // widgets[12] the one with _listPrices. Inserting a widget before them shifts these indexes.
    // The edits use the mutable operator[], which adds an absent key instead of failing, so a key
    // renamed in the defaults needs renaming here as well.
    const Case cases[] = {
        {"game.json", [](json& j) { j["gameData"]["StartBalance"] = -5; },
         "gameData.StartBalance: must be between 0 and 1000000000"},
        {"game.json", [](json& j) { j["gameData"]["StartBalance"] = "lots"; },
         "gameData.StartBalance: must be a whole number"},
        {"game.json", [](json& j) { j["gameData"]["guestLevelsInfo"] = json::array(); },
         "gameData.guestLevelsInfo: at least 1 guest level is needed"},
        {"game.json",
         [](json& j) {
             // Indexes in messages count from 0, so this edits the second attraction's first
             // button and is reported as AttractionsInfo[1].UpgradeButtons[0].
             j["gameData"]["AttractionsInfo"][1]["UpgradeButtons"][0]["upgradeButtonType"] = "UBT_CAT";
         },
         "gameData.AttractionsInfo[1].UpgradeButtons[0].upgradeButtonType: must be one of UBT_MAN, "
         "UBT_MERGEMAN, UBT_CELL, UBT_MERGECELL"},
        {"game.json", [](json& j) { j["gameData"]["UpgradeButtons"][0]["upgradeButtonType"] = "UBT_CELL"; },
         "gameData.UpgradeButtons[0].upgradeButtonType: must be UBT_MAN or UBT_MERGEMAN in this list"},
        {"game.json", [](json& j) { j["gameData"]["AttractionsInfo"][0].erase("StartIncome"); },
         "gameData.AttractionsInfo[0].StartIncome: is missing"},
        {"game.json", [](json& j) { j["gameData"]["guestLevelsInfo"][0]["material"]["color"] = "pink"; },
         "gameData.guestLevelsInfo[0].material.color: must be a colour like \"#ffcc00\" or [1, 0.8, 0]"},
        {"game.json", [](json& j) { j["app"]["targetFramerate"] = 0; },
         "app.targetFramerate: must be between 1 and 1000"},
        {"levels.json", [](json& j) { j["levels"] = json::array(); },
         "levels: at least 1 regular level is needed"},
        {"levels.json", [](json& j) { j["tutorials"][0]["_index"] = 1.5; },
         "tutorials[0]._index: must be a whole number"},
        {"hud.json", [](json& j) { j["stateViews"][0]["activeElements"][0] = "NoSuchPanel"; },
         "stateViews[0].activeElements[0]: names no widget called \"NoSuchPanel\""},
        {"hud.json", [](json& j) { j["stateViews"][1]["uIState"] = "Paused"; },
         "stateViews[1].uIState: must be one of Start, ActionPhase, Lose, Finish"},
        {"hud.json",
         [](json& j) { j["widgets"][0]["children"][0]["button"]["onClick"] = "UIManager.Explode"; },
         "widgets[0].children[0].button.onClick: \"UIManager.Explode\" is not a button handler of the game"},
        // The game's HUD classes and their fields.
        {"hud.json", [](json& j) { j["widgets"][0]["fields"]["_maxGameSpeed"] = 0.5; },
         "widgets[0].fields._maxGameSpeed: must be between 1 and 100"},
        {"hud.json", [](json& j) { j["widgets"][0]["fields"].erase("_timeWhileSaveMaxGameSpeed"); },
         "widgets[0].fields._timeWhileSaveMaxGameSpeed: is missing (UIGameSpeed needs it)"},
        {"hud.json", [](json& j) { j["widgets"][8]["fields"]["_textCoins"] = "CoinsText"; },
         "widgets[8].fields._textCoins: unknown field of UICoins (_textCoinsCnt, _coins)"},
        {"hud.json", [](json& j) { j["widgets"][8]["fields"]["_textCoinsCnt"] = "CoinsIcon"; },
         "widgets[8].fields._textCoinsCnt: \"CoinsIcon\" has no text"},
        {"hud.json", [](json& j) { j["widgets"][8]["fields"]["_textCoinsCnt"] = "Nowhere"; },
         "widgets[8].fields._textCoinsCnt: names no widget called \"Nowhere\""},
        {"hud.json", [](json& j) { j["widgets"][8]["animator"] = "Wobble"; },
         "widgets[8].animator: names no animator called \"Wobble\" (see \"animators\")"},
        {"hud.json", [](json& j) { j["widgets"][8]["element"] = "UICoinz"; },
         "widgets[8].element: must be UIElement, UIControlButtons or a HUD class of the game (UICoins, "
         "UIGameSpeed, ...)"},
        {"hud.json", [](json& j) { j["widgets"][12]["fields"]["_listPrices"][2] = -3; },
         "widgets[12].fields._listPrices[2]: must be a whole number from 0 to 2147483647"},
        {"hud.json",
         [](json& j) { j["animators"]["ScaleCoins"]["clips"][0]["tracks"][0]["property"] = "size"; },
         "animators.ScaleCoins.clips[0].tracks[0].property: \"size\" is not a track property (localPosition, "
         "localRotation, localEulerAngles, localScale, active, alpha)"},
    };
    for (const Case& c : cases) {
        // Start each case from the defaults again.
        for (const char* f : {"game.json", "levels.json", "hud.json"}) {
            // LoadWith renews only the file it changes. Without this copy, a levels.json case
            // would still load the game.json broken by a case before it and collect that file's
            // messages too.
            fs::copy_file(fs::path(PARKLOOP_SOURCE_DIR) / "content" / f, dir / f,
                          fs::copy_options::overwrite_existing);
        }
        auto lines = LoadWith(c.file, c.change);
        std::string expected = In(c.file) + ": " + c.where;
        // The line may stand anywhere in the list and further messages are tolerated, but its text
        // must match in full.
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << "expected: " << expected << "\ngot: " << (lines.empty() ? "(nothing)" : lines[0]);
    }
}

TEST_F(CoreContent, AMissingStateRecordAndBrokenJsonAreReported) {
    // Index 2 is the third state record, the one for Finish. The damaged file stays in place for
    // the rest of this test.
    auto lines = LoadWith("hud.json", [](json& j) { j["stateViews"].erase(2); });
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), In("hud.json") + ": stateViews: a record for Finish is needed"),
        lines.end());
    std::ofstream(dir / "levels.json") << "{\n  \"levels\": [\n    {\"name\": \"a\",, }\n  ]\n}";
    content::Diagnostics d;
    EXPECT_FALSE(content::LoadGameContent(dir, d));
    // Only the line number is fixed. The column is left open, as it depends on where the JSON
    // parser notices the error.
    const std::string prefix = In("levels.json") + ": line 3, column ";
    EXPECT_NE(std::find_if(d.Lines().begin(), d.Lines().end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }),
              d.Lines().end());
    // hud.json and levels.json are still broken at this point, so the check on the first message
    // also requires game.json to be reported ahead of them.
    fs::remove(dir / "game.json");
    // A fresh collector, because the earlier one already holds messages from the load before.
    content::Diagnostics d2;
    EXPECT_FALSE(content::LoadGameContent(dir, d2));
    EXPECT_EQ(d2.Lines()[0], In("game.json") + ": cannot be read (missing or not readable)");
}

TEST_F(CoreContent, UpgradePanelMistakesAreNamedWithTheirPlace) {
    // The panel is found by name, so widgets added before it keep these cases as they are.
    const json hud = ReadDefault("hud.json");
    // If no widget has the name, p ends equal to the list size and the assertion stops the test
    // before p is used as an index.
    std::size_t p = 0;
    while (p < hud["widgets"].size() && hud["widgets"][p]["name"] != "UpgradePanel") ++p;
    ASSERT_LT(p, hud["widgets"].size()) << "the default HUD has an UpgradePanel";
    // With the panel at index 9, for example, every expected place would begin with "widgets[9]".
    const std::string at = "widgets[" + std::to_string(p) + "]";
    struct Case {
        // Receives the panel widget alone, not the whole document, so edits need no index for the
        // panel.
        std::function<void(json&)> change;
        std::string where;
    };
    // The order inside the panel still matters: children 0 to 3 are edited as upgrade buttons and
    // child 4 as the holder of tutorialInfo. Reordering them in the default file means updating
    // both the edits and the places.
    const Case cases[] = {
        {[](json& w) { w["element"] = "UIPanel"; }, at + ".element: must be UIElement, UIControlButtons or a "
                                                         "HUD class of the game (UICoins, UIGameSpeed, ...)"},
        {[](json& w) { w.erase("controlButtons"); },
         at + ".controlButtons: a UIControlButtons widget needs its controlButtons block"},
        {[](json& w) { w["controlButtons"]["buttons"][1] = "NoSuchButton"; },
         at + ".controlButtons.buttons[1]: names no widget called \"NoSuchButton\""},
        {[](json& w) { w["controlButtons"]["buttons"][0] = "SpawnBuyerTitle"; },
         at + ".controlButtons.buttons[0]: \"SpawnBuyerTitle\" has no upgradeButton"},
        {[](json& w) { w["controlButtons"]["isTestPriceZero"] = "yes"; },
         at + ".controlButtons.isTestPriceZero: must be true or false"},
        {[](json& w) { w["children"][0]["upgradeButton"]["buttonType"] = "UBT_DOG"; },
         at + ".children[0].upgradeButton.buttonType: must be one of UBT_MAN, UBT_MERGEMAN, UBT_CELL, "
              "UBT_MERGECELL"},
        {[](json& w) { w["children"][2]["upgradeButton"]["priceText"] = "SpawnCellIcon"; },
         at + ".children[2].upgradeButton.priceText: \"SpawnCellIcon\" has no text"},
        {[](json& w) { w["children"][2]["upgradeButton"]["icon"] = "SpawnCellPrice"; },
         at + ".children[2].upgradeButton.icon: \"SpawnCellPrice\" has no image"},
        {[](json& w) { w["children"][1].erase("button"); },
         at + ".children[1].upgradeButton: needs a button on the same widget"},
        {[](json& w) { w["children"][3]["button"]["key"] = "Five"; },
         at + ".children[3].button.key: \"Five\" is not a key name (for example 1, B, Space, F1)"},
        {[](json& w) { w["children"][0]["upgradeButton"]["maxLevel"] = -1; },
         at + ".children[0].upgradeButton.maxLevel: must be between 0 and 2147483647"},
        {[](json& w) { w["children"][4]["tutorialInfo"]["addCell"] = "Nowhere"; },
         at + ".children[4].tutorialInfo.addCell: names no widget called \"Nowhere\""},
    };
    for (const Case& c : cases) {
        // hud.json is the only file these cases touch, so it is the only one to put back.
        fs::copy_file(fs::path(PARKLOOP_SOURCE_DIR) / "content" / "hud.json", dir / "hud.json",
                      fs::copy_options::overwrite_existing);
        // Narrows the document to the panel. The index found earlier stays right because LoadWith
        // parses the same default file each time.
        auto lines = LoadWith("hud.json", [&](json& j) { c.change(j["widgets"][p]); });
        const std::string expected = In("hud.json") + ": " + c.where;
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << "expected: " << expected << "\ngot: " << (lines.empty() ? "(nothing)" : lines[0]);
    }
}
