/*
 * Rewrites labels that follow from other data in a content file: titles from a type name, a state
 * name or a row's position, and guest level numbers from the position. NormalizeFile reads and
 * parses the file, has NormalizeLabels edit the tree in memory and replaces the file only if
 * something changed. One counter is passed by reference down to Set, which does the edits and the
 * counting.
 */
#include "content/Normalize.h"

#include <optional>

#include "content/Diagnostics.h"
#include "content/JsonText.h"
#include "content/ReplaceFile.h"
#include "content/TextFile.h"

#include "game/core/GameData.h"
#include "game/core/UIState.h"
#include "game/core/UpgradeButtonType.h"

namespace content {

namespace {
using Json = nlohmann::ordered_json;

// Writes only a missing or different value, so a second run over the same document counts nothing.
// The object check comes first because operator[] with a key throws on an array or a number and
// would turn a null into an object.
void Set(Json& object, const char* key, const Json& value, int& changed) {
    if (!object.is_object())
        return;
    if (!object.contains(key) || object[key] != value) {
        object[key] = value;
        ++changed;
    }
}

void NormalizeUpgrades(Json& list, int& changed) {
    if (!list.is_array())
        return;
    for (Json& u : list) {
        if (!u.is_object() || !u.contains("upgradeButtonType") || !u["upgradeButtonType"].is_string())
            continue;
        // Only a known type gives a label; a misspelt one is left for the validator to report.
        if (auto type = game::UpgradeButtonTypeFromName(u["upgradeButtonType"].get<std::string>())) {
            Set(u, "title", std::string(game::UpgradeButtonTypeName(*type)), changed);
        }
    }
}

void NormalizeTables(Json& data, int& changed) {
    if (!data.is_object())
        return;
    if (data.contains("AttractionsInfo") && data["AttractionsInfo"].is_array()) {
        Json& list = data["AttractionsInfo"];
        // A title here follows from the row's position, not from anything in the row, so moving a
        // row gives it the label of its new place.
        for (std::size_t i = 0; i < list.size(); ++i) {
            Set(list[i], "title", game::GameData::AttractionTitle(i), changed);
            if (list[i].is_object() && list[i].contains("UpgradeButtons"))
                NormalizeUpgrades(list[i]["UpgradeButtons"], changed);
        }
    }
    if (data.contains("UpgradeButtons"))
        NormalizeUpgrades(data["UpgradeButtons"], changed);
    if (data.contains("guestLevelsInfo") && data["guestLevelsInfo"].is_array()) {
        Json& list = data["guestLevelsInfo"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Levels are numbered from 1, so row 0 gets level 1. The JSON library compares numbers
            // by value, so a 1 read as unsigned equals this int and is not counted as a change.
            Set(list[i], "level", static_cast<int>(i) + 1, changed);
            Set(list[i], "title", game::GameData::GuestLevelTitle(i), changed);
        }
    }
}

void NormalizeStateViews(Json& views, int& changed) {
    if (!views.is_array())
        return;
    for (Json& v : views) {
        if (!v.is_object() || !v.contains("uIState") || !v["uIState"].is_string())
            continue;
        if (auto state = game::UIStateFromName(v["uIState"].get<std::string>())) {
            Set(v, "title", std::string(game::UIStateName(*state)), changed);
        }
    }
}
}  // namespace

int NormalizeLabels(Json& doc) {
    int changed = 0;
    if (!doc.is_object())
        return 0;
    if (doc.contains("gameData"))
        NormalizeTables(doc["gameData"], changed);
    // A document may also hold the tables at its root, without a "gameData" wrapper. Having both
    // is allowed, and the changes add up.
    if (doc.contains("AttractionsInfo") || doc.contains("guestLevelsInfo"))
        NormalizeTables(doc, changed);
    if (doc.contains("stateViews"))
        NormalizeStateViews(doc["stateViews"], changed);
    return changed;
}

NormalizeResult NormalizeFile(const std::filesystem::path& file) {
    NormalizeResult result;
    Diagnostics diagnostics;
    std::optional<std::string> text = ReadTextFile(file, file.string(), diagnostics);
    if (!text) {
        result.message = diagnostics.Lines().front() + "; left unchanged";
        return result;
    }
    JsonTextError error;
    std::optional<Json> parsed = ParseJsonText<Json>(*text, error);
    if (!parsed) {
        // The location is empty when parsing ran out of memory, and then its separator is left out
        // too.
        result.message = file.string() + ": " + (error.where.empty() ? "" : error.where + ": ") + error.rule +
                         "; left unchanged";
        return result;
    }
    Json& doc = *parsed;
    if (!doc.is_object() || !(doc.contains("gameData") || doc.contains("AttractionsInfo") ||
                              doc.contains("guestLevelsInfo") || doc.contains("stateViews"))) {
        result.message = file.string() + ": has no design tables or screen states to label; left unchanged";
        return result;
    }
    result.changed = NormalizeLabels(doc);
    std::string notes;
    // With no label to change the file is not written at all, so its own spacing and line breaks
    // stay as they are.
    if (result.changed > 0) {
        std::string text;
        try {
            // The ordered JSON type keeps the keys in the file's order. dump throws on a string
            // that is not valid UTF-8, which is reported below before the file is touched.
            text = doc.dump(2) + "\n";
        } catch (const nlohmann::json::exception& e) {
            result.message =
                file.string() + ": could not write the new labels (" + e.what() + "); left unchanged";
            return result;
        }
        ReplaceResult written = ReplaceFile(file, text);
        if (!written.ok) {
            result.message =
                file.string() + ": could not write the new labels (" + written.error + "); left unchanged";
            return result;
        }
        notes = written.notes;
    }
    result.ok = true;
    result.message = file.string() + ": " + std::to_string(result.changed) + " label(s) updated" + notes;
    return result;
}

}  // namespace content
