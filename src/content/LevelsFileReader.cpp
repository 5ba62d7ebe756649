/*
 * Declares the fields of levels.json as static tables and reads the file through them into
 * GameContent. The tutorials and the regular levels share one row table and one row reader, so
 * they take the same fields. ReadLevelsFile opens the root with LevelsFileTable, fills both lists
 * in file order and then checks the count of regular levels.
 */
#include "content/LevelsFileReader.h"

#include "content/TableReader.h"

namespace content {

namespace {

const Table& LevelTable() {
    static const Table t{
        "level",
        "One level template.",
        {
            Text("name").Means("The level's name."),
            Int("_index", 0, 1'000'000)
                .Means("Identity of the level in the save's guest keys; never renumber one a player may have "
                       "saved."),
            Text("park").Optional().Means("Name of its park in park.json; the first park when missing."),
        }};
    return t;
}

// Reads the list under `key` row by row. The key must be one that the root's table declares with
// LevelTable, because the names and types asked for here are that table's. An empty list gives an
// empty vector; the minimum is checked by the caller.
std::vector<LevelDesign> ReadLevels(const TableReader& root, const std::string& key) {
    std::vector<LevelDesign> out;
    for (const TableReader& r : root.List(key)) {
        LevelDesign level;
        level.name = r.Text("name");
        level.index = r.Int("_index");
        level.park = r.Text("park");
        out.push_back(level);
    }
    return out;
}

}  // namespace

const Table& LevelsFileTable() {
    static const Table t{
        "levels.json",
        "The level templates: the tutorials are played once, then the regular levels repeat in a cycle.",
        {
            Text("$schema").Optional().Means(
                "The JSON Schema of this file, for editors: \"schema/levels.json\"."),
            List("tutorials", LevelTable()).Optional().Means("Played once, in order, by a new player."),
            List("levels", LevelTable())
                .AtLeast(1, "at least 1 regular level is needed")
                .Means("Played after the tutorials, in a cycle."),
        }};
    return t;
}

void ReadLevelsFile(const Reader& reader, GameContent& c) {
    const TableReader root(reader, LevelsFileTable());
    root.Text("$schema");  // for editors; only its type is checked
    c.tutorials = ReadLevels(root, "tutorials");
    c.levels = ReadLevels(root, "levels");
    // After the tutorials the regular levels repeat in a cycle, so there must be one to come back to.
    root.CheckCount("levels", c.levels.size());
}

}  // namespace content
