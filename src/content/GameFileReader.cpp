/*
 * Describes the fields of the game file as nested tables and reads a parsed file through them into
 * GameContent. GameFileTable is the root and refers to the section tables, which refer to the
 * record tables, so asking for the root builds the ones below it. ReadGameFile walks the same tree
 * with TableReader, so each key it asks for has to be a field of the table at that level. Rules
 * that a single field cannot carry, such as which button types a list takes and whether a level
 * label matches its position, are checked in the reading code.
 */
#include "content/GameFileReader.h"

#include "content/MaterialReader.h"
#include "content/TableReader.h"
#include "game/core/UpgradeButtonType.h"

namespace content {

namespace {

// Upper bound for the whole-number coin fields. It is a double because Int takes its range as
// doubles, and at one billion it still fits a 32-bit int, whose largest value is 2147483647.
constexpr double kMaxCoins = 1'000'000'000;

// --- the tables ---
const Table& AppTable() {
    // Built on the first call and kept for the whole run. Fields store the addresses of tables, so
    // each table function has to return the same lasting object every time.
    static const Table t{
        "app",
        "Start-up settings of the executable.",
        {
            Int("targetFramerate", 1, 1000).Default(60).Means("Frames a second the window aims at."),
            Text("gameEntrySceneName")
                .Default("Game")
                .Means("The scene the boot scene loads when it is done."),
            Number("loadingScreenTime", 0, 60)
                .Default(1.0)
                .Means("How long the loading screen shows before the game scene loads [s of game time]."),
        }};
    return t;
}

// The defaults here match the initial values in GameManagerDesign. ReadGameFile assigns every one
// of those members, so the table's default is what counts for a missing field; change both
// together.
const Table& GameManagerTable() {
    static const Table t{
        "gameManager",
        "Settings of the game manager.",
        {
            Number("mainTimer", 0, 1e9)
                .Default(0.0)
                .Means("Play time the main clock starts from [s of real time]."),
            Number("delayBetweenSendLevelStart", 0, 1e7)
                .Default(60.0)
                .Means("Time between two level-start analytics events [s of real time]."),
            Int("coinsAddByLvl", 0, kMaxCoins).Default(0).Means("Coins added when a level is won [coins]."),
        }};
    return t;
}

const std::vector<std::string>& UpgradeButtonTypeNames() {
    static const std::vector<std::string> names = {"UBT_MAN", "UBT_MERGEMAN", "UBT_CELL", "UBT_MERGECELL"};
    return names;
}

// Used by both the guest list and the seat lists, so OneOf accepts all four types here and
// ReadUpgrades narrows them per list. By the formula in the text, startValue 100 and
// startValueOffset 1.5 give prices 100, 150 and 225 for n = 1, 2 and 3.
const Table& UpgradeTable() {
    static const Table t{
        "upgrade",
        "The price curve of one upgrade button: price(n) = startValue x startValueOffset^(n - 1), "
        "truncated, for counter level n.",
        {
            Text("title").Default("").MayBeEmpty().Means(
                "Label; `parkloop content normalize` sets it to the type's name."),
            Text("upgradeButtonType")
                .OneOf(UpgradeButtonTypeNames())
                .Means(
                    "The button: add a guest (UBT_MAN), merge guests (UBT_MERGEMAN), add a seat (UBT_CELL), "
                    "merge seats (UBT_MERGECELL). gameData.UpgradeButtons takes the guest buttons, an "
                    "attraction's UpgradeButtons the seat buttons."),
            Number("startValue", 0, 1e9).Means("Price at counter level 1 [coins]."),
            Number("startValueOffset", 0, 100).Means("Growth factor of the price per counter level."),
        }};
    return t;
}

// The material has no default and is therefore required, while the other fields may be left out.
const Table& GuestLevelTable() {
    static const Table t{
        "guestLevel",
        "One guest level; the first record is level 1.",
        {
            Text("title").Default("").MayBeEmpty().Means(
                "Label; `parkloop content normalize` sets it to \"Level \" + the level."),
            Int("level", 0, 1'000'000)
                .Default(0)
                .Means("The level of this record, its place in the list (the first is 1); a label that "
                       "`parkloop content normalize` writes, and one that disagrees is a mistake."),
            Int("price", 0, kMaxCoins).Default(0).Means("A value a guest copies with its level [coins]."),
            Record("material", MaterialTable())
                .Means("Look of a guest of this level and of its seated figure."),
        }};
    return t;
}

// By the formula in the text, a level 2 guest leaving a level 3 seat with StartIncome 10 earns 2 x
// (3 + 1) x 10 = 80 coins.
const Table& AttractionInfoTable() {
    static const Table t{
        "attractionInfo",
        "The design-table entry of one attraction, by position: entry i is for attraction i of every park.",
        {
            Text("title").Default("").MayBeEmpty().Means(
                "Label; `parkloop content normalize` sets it to \"Attraction \" + (position + 1)."),
            Int("StartIncome", 0, kMaxCoins)
                .Means("Income base of a ride: a level-g guest leaving a level-c seat earns g x (c + 1) x "
                       "StartIncome "
                       "[coins]."),
            Int("PriceNextAttraction", 0, kMaxCoins)
                .Means("Price of buying the next attraction while this one is the highest opened [coins]."),
            List("UpgradeButtons", UpgradeTable())
                .Means("Price curves of the seat buttons (UBT_CELL, UBT_MERGECELL) while this attraction is "
                       "in view."),
        }};
    return t;
}

// The two lists with AtLeast need a matching CheckCount call in ReadGameFile after their loops;
// UpgradeButtons sets no minimum.
const Table& GameDataTable() {
    static const Table t{
        "gameData",
        "The design tables.",
        {
            Int("StartBalance", 0, kMaxCoins).Default(0).Means("Coins of a new player [coins]."),
            List("guestLevelsInfo", GuestLevelTable())
                .AtLeast(1, "at least 1 guest level is needed")
                .Means("The guest levels, level 1 first."),
            List("UpgradeButtons", UpgradeTable())
                .Means("Price curves of the guest buttons (UBT_MAN, UBT_MERGEMAN)."),
            List("AttractionsInfo", AttractionInfoTable())
                .AtLeast(1, "at least 1 attraction is needed")
                .Means("One entry per attraction, in the order of the parks' attractions."),
        }};
    return t;
}

// --- reading ---
game::UpgradeInfo ReadUpgrade(const TableReader& r) {
    game::UpgradeInfo u;
    u.title = r.Text("title");
    // A name that does not convert leaves the type at the initial value UpgradeInfo gives it, and
    // ReadUpgrades then tests that value like any other.
    if (auto t = game::UpgradeButtonTypeFromName(r.Text("upgradeButtonType")))
        u.upgradeButtonType = *t;
    u.startValue = r.Number("startValue");
    u.startValueOffset = r.Number("startValueOffset");
    return u;
}

// Reads the list under `key` in file order and reports each record whose type is not in `allowed`.
// No branch skips the append for such a record, so the result alone does not show that the types
// were right; the reported mistake does.
std::vector<game::UpgradeInfo> ReadUpgrades(const TableReader& parent, const std::string& key,
                                            std::initializer_list<game::UpgradeButtonType> allowed) {
    std::vector<game::UpgradeInfo> out;
    for (const TableReader& r : parent.List(key)) {
        game::UpgradeInfo u = ReadUpgrade(r);
        bool ok = false;
        for (auto a : allowed) ok = ok || a == u.upgradeButtonType;
        if (!ok) {
            // The rule text is put together from `allowed`, joined with " or ", so it follows
            // whatever types the caller passes.
            std::string names;
            for (auto a : allowed)
                names += (names.empty() ? "" : " or ") + std::string(game::UpgradeButtonTypeName(a));
            r.Fail("upgradeButtonType", "must be " + names + " in this list");
        }
        out.push_back(u);
    }
    return out;
}

}  // namespace

// The three sections carry neither Default nor Optional, so each must be present even if the
// fields inside could all be left out, as in "app".
const Table& GameFileTable() {
    static const Table t{"game.json",
                         "Start-up settings, the game manager and the design tables.",
                         {
                             Text("$schema").Optional().Means(
                                 "The JSON Schema of this file, for editors: \"schema/game.json\"."),
                             Record("app", AppTable()).Means("Start-up settings of the executable."),
                             Record("gameManager", GameManagerTable()).Means("Settings of the game manager."),
                             Record("gameData", GameDataTable()).Means("The design tables."),
                         }};
    return t;
}

// Fills `c` section by section. Guest levels and attractions are appended to the lists already in
// `c`, so those must start out empty; otherwise the expected level numbers would be shifted by the
// records already there.
void ReadGameFile(const Reader& reader, GameContent& c) {
    const TableReader root(reader, GameFileTable());
    root.Text("$schema");  // for editors; only its type is checked
    const TableReader app = root.Record("app");
    c.app.targetFramerate = app.Int("targetFramerate");
    c.app.gameEntrySceneName = app.Text("gameEntrySceneName");
    c.app.loadingScreenTime = app.Number("loadingScreenTime");

    const TableReader gm = root.Record("gameManager");
    c.gameManager.mainTimer = gm.Number("mainTimer");
    c.gameManager.delayBetweenSendLevelStart = gm.Number("delayBetweenSendLevelStart");
    c.gameManager.coinsAddByLvl = gm.Int("coinsAddByLvl");

    const TableReader data = root.Record("gameData");
    c.tables.StartBalance = data.Int("StartBalance");
    for (const TableReader& r : data.List("guestLevelsInfo")) {
        game::LevelGuestInfo info;
        info.title = r.Text("title");
        info.level = r.Int("level");
        // The level of a record is its place in the list (the first is level 1); the number is a label
        // that normalizing writes. A label that disagrees would be played as written, so it is named.
        const int expected = static_cast<int>(c.tables.guestLevelsInfo.size()) + 1;
        // The raw JSON is needed next to info.level, because the int alone does not tell a written
        // number from a default.
        const nlohmann::json& value = r.At().Value();
        // The order of the tests matters: a missing label is fine and must not be looked up, since
        // operator[] on a const json needs an existing key, and get<double> throws for a value
        // that is not a number. Comparing with info.level keeps the check to labels read exactly
        // as written, so 2.5 is not also called stale. For example, a third record labelled 2
        // finds two levels stored, expects 3 and is reported.
        if (r.Has("level") && value["level"].is_number() && value["level"].get<double>() == info.level &&
            info.level != expected) {
            r.Fail("level", "is " + std::to_string(info.level) + ", but this record is guest level " +
                                std::to_string(expected) +
                                ": the labels are stale; run `parkloop content normalize " + r.At().File() +
                                "`");
        }
        info.price = r.Int("price");
        info.material = ReadMaterial(r.Record("material"));
        // One append per record keeps the list size in step with the position, which the next
        // record's expected level is counted from.
        c.tables.guestLevelsInfo.push_back(info);
    }
    // Runs after the loop because it needs the final number of records; the minimum itself is set
    // in GameDataTable.
    data.CheckCount("guestLevelsInfo", c.tables.guestLevelsInfo.size());
    c.tables.UpgradeButtons = ReadUpgrades(
        data, "UpgradeButtons", {game::UpgradeButtonType::UBT_MAN, game::UpgradeButtonType::UBT_MERGEMAN});
    // Entries keep their file order, since an attraction is matched to its entry by position.
    for (const TableReader& r : data.List("AttractionsInfo")) {
        game::AttractionInfo info;
        info.title = r.Text("title");
        info.StartIncome = r.Int("StartIncome");
        info.PriceNextAttraction = r.Int("PriceNextAttraction");
        // The same reader as for the guest buttons, but here only the two seat types pass; a
        // UBT_MAN record in an attraction's list is reported.
        info.UpgradeButtons = ReadUpgrades(
            r, "UpgradeButtons", {game::UpgradeButtonType::UBT_CELL, game::UpgradeButtonType::UBT_MERGECELL});
        c.tables.AttractionsInfo.push_back(info);
    }
    data.CheckCount("AttractionsInfo", c.tables.AttractionsInfo.size());
}

}  // namespace content
