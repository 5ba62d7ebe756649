/*
 * Reads the four content files into one GameContent and gathers their mistakes in the caller's
 * Diagnostics instead of stopping at the first. Each file's text comes from the caller or the
 * folder, is parsed, must be a JSON object and then goes to that file's reader. A file that fails
 * to parse is skipped and the others are still read. The rules between files run last, because
 * they compare what several readers have filled in.
 */
#include "content/ContentLoader.h"

#include <algorithm>
#include <map>
#include <set>

#include "content/GameFileReader.h"
#include "content/HudFileReader.h"
#include "content/LevelsFileReader.h"
#include "content/MaterialReader.h"
#include "content/ParkReader.h"
#include "content/Reader.h"
#include "game/core/UpgradeButtonType.h"

#ifndef PARKLOOP_CONTENT_DIR
// Without a value from the build the folder is relative, so it depends on the working directory.
#define PARKLOOP_CONTENT_DIR "content"
#endif

namespace content {

namespace {

// Gives ReadParkFile, which fills only the park part, the signature that the file list in
// LoadGameContent needs.
void ReadParkFileInto(const Reader& root, GameContent& c) {
    ReadParkFile(root, c.park);
}

/// The rules between files: each level template names a park that exists, and the design tables hold
/// one attraction entry for every attraction of every park (a ride pays from the entry at its index).
void CheckAcrossFiles(const std::filesystem::path& directory, GameContent& c, Diagnostics& diagnostics) {
    const std::string levelsFile = (directory / "levels.json").string();
    const std::string parkFile = (directory / "park.json").string();
    const std::string gameFile = (directory / "game.json").string();
    // Turns each level's park name into an index: a level that names the second park gets
    // parkIndex 1. An empty name is skipped and leaves parkIndex as it was; if two parks share a
    // name, the first one is taken.
    auto settle = [&](std::vector<LevelDesign>& list, const char* key) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            LevelDesign& level = list[i];
            if (level.park.empty())
                continue;
            auto it = std::find_if(c.park.parks.begin(), c.park.parks.end(),
                                   [&](const ParkDesign& p) { return p.name == level.park; });
            if (it == c.park.parks.end()) {
                diagnostics.Error(levelsFile, std::string(key) + "[" + std::to_string(i) + "].park",
                                  "names no park called " + Quoted(level.park) + " in " + parkFile);
            } else {
                level.parkIndex = static_cast<std::size_t>(it - c.park.parks.begin());
            }
        }
    };
    settle(c.tutorials, "tutorials");
    settle(c.levels, "levels");
    const std::size_t entries = c.tables.AttractionsInfo.size();
    for (std::size_t p = 0; p < c.park.parks.size(); ++p) {
        const std::size_t count = c.park.parks[p].attractions.size();
        // Each park is held against the same shared table, and spare entries are fine: with 7
        // entries, parks of 5 and 7 attractions pass and one of 8 fails.
        if (count > entries) {
            diagnostics.Error(parkFile, "parks[" + std::to_string(p) + "].attractions",
                              std::to_string(count) + " attractions, but gameData.AttractionsInfo in " +
                                  gameFile + " has " + std::to_string(entries) +
                                  ": one entry per attraction is needed");
        }
    }
}

}  // namespace

std::optional<GameContent> LoadGameContent(const std::filesystem::path& directory, Diagnostics& diagnostics) {
    return LoadGameContent(directory, {}, diagnostics);
}

std::optional<GameContent> LoadGameContent(const std::filesystem::path& directory,
                                           const std::map<std::string, std::string>& texts,
                                           Diagnostics& diagnostics) {
    GameContent c;
    c.directory = directory;
    struct File {
        const char* name;
        void (*read)(const Reader&, GameContent&);
    };
    for (const File& f : {File{"game.json", ReadGameFile}, File{"levels.json", ReadLevelsFile},
                          File{"hud.json", ReadHudFile}, File{"park.json", ReadParkFileInto}}) {
        // Serves both as the path to open and as the name in messages, so a file given as text is
        // reported as if it lay in the folder.
        std::string shown = (directory / f.name).string();
        auto text = texts.find(f.name);
        auto json = text != texts.end() ? ParseJsonDocument(text->second, shown, diagnostics)
                                        : ReadJsonFile(shown, shown, diagnostics);
        if (!json)
            continue;
        Reader root(*json, shown, "", diagnostics);
        if (!json->is_object()) {
            root.Fail("must be a JSON object");
            continue;
        }
        f.read(root, c);
    }
    // Only between files that read cleanly: a count from a half-read file would only add noise.
    if (diagnostics.Ok())
        CheckAcrossFiles(directory, c, diagnostics);
    if (!diagnostics.Ok())
        return std::nullopt;
    return c;
}

std::filesystem::path DefaultContentDirectory() {
    return PARKLOOP_CONTENT_DIR;
}

}  // namespace content
