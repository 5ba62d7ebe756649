#include "content/ContentLoader.h"

#include <algorithm>
#include <map>
#include <set>

#include "content/GameFileReader.h"
#include "content/HudBuilder.h"
#include "content/HudReader.h"
#include "content/LevelsFileReader.h"
#include "content/MaterialReader.h"
#include "content/ParkReader.h"
#include "content/Reader.h"
#include "game/core/UpgradeButtonType.h"

#ifndef PARKLOOP_CONTENT_DIR
#define PARKLOOP_CONTENT_DIR "content"
#endif

namespace content {

namespace {

// A widget named in another widget's block, checked once every widget is read.
struct WidgetReference {
    Reader at;
    std::string key;
    std::string name;
    /// What the named widget must carry: "text", "image", "upgradeButton" or nothing.
    std::string needs;
};

std::string ReadReference(const Reader& r, const std::string& key, bool required, const std::string& needs,
                          std::vector<WidgetReference>& references) {
    std::string name =
        r.String(key, required ? std::nullopt : std::optional<std::string>(std::string()), !required);
    if (!name.empty())
        references.push_back({r, key, name, needs});
    return name;
}

WidgetDesign ReadWidget(const Reader& r, std::set<std::string>& names,
                        std::vector<WidgetReference>& references, std::vector<PendingRef>& pending) {
    r.AllowOnly({"name", "element", "active", "anchorMin", "anchorMax", "pivot", "position", "size", "image",
                 "text", "button", "slider", "fields", "animator", "controlButtons", "upgradeButton",
                 "tutorialInfo", "children"});
    WidgetDesign w;
    w.name = r.String("name");
    if (!w.name.empty() && !names.insert(w.name).second)
        r.Fail("name", Quoted(w.name) + " is used twice");
    w.element = r.String("element", std::string(), true);
    if (!w.element.empty() && w.element != "UIElement" && w.element != "UIControlButtons" &&
        !IsHudElementKind(w.element))
        r.Fail("element",
               "must be UIElement, UIControlButtons or a HUD class of the game (UICoins, UIGameSpeed, ...)");
    if (IsHudElementKind(w.element))
        w.fields = ReadElementFields(r, w.element, pending);
    else if (r.Has("fields"))
        r.Fail("fields", "belong to a widget whose element is a HUD class of the game");
    w.animator = r.String("animator", std::string(), true);
    if (!w.animator.empty())
        pending.push_back({r.File(), r.Path().empty() ? "animator" : r.Path() + ".animator", w.animator,
                           RefNeeds::Controller});
    w.active = r.Bool("active", true);
    w.anchorMin = r.Vec2("anchorMin", glm::vec2(0.5f));
    w.anchorMax = r.Vec2("anchorMax", w.anchorMin);
    w.pivot = r.Vec2("pivot", glm::vec2(0.5f));
    w.position = r.Vec2("position", glm::vec2(0.0f));
    w.size = r.Vec2("size", glm::vec2(0.0f));
    if (r.Has("image")) {
        Reader img = r.Member("image");
        img.AllowOnly({"color", "sprite"});
        w.hasImage = true;
        w.imageColor = img.Color("color", glm::vec4(1.0f));
        w.sprite = img.String("sprite", std::string(), true);
    }
    if (r.Has("text")) {
        Reader t = r.Member("text");
        t.AllowOnly({"text", "size", "color"});
        w.hasText = true;
        w.text = t.String("text", std::string(), true);
        w.fontSize = t.Float("size", 32.0f, 1.0f, 500.0f);
        w.textColor = t.Color("color", glm::vec4(1.0f));
    }
    if (r.Has("button")) {
        Reader b = r.Member("button");
        b.AllowOnly({"onClick", "interactable", "key"});
        w.hasButton = true;
        w.onClick = b.String("onClick", std::string(), true);
        if (!w.onClick.empty() && !IsKnownClickHandler(w.onClick)) {
            b.Fail("onClick", Quoted(w.onClick) + " is not a button handler of the game");
        }
        w.interactable = b.Bool("interactable", true);
        if (b.Has("key")) {
            const std::string key = b.String("key");
            w.key = platform::KeyFromName(key);
            if (!key.empty() && !w.key)
                b.Fail("key", "\"" + key + "\" is not a key name (for example 1, B, Space, F1)");
        }
    }
    if (r.Has("slider")) {
        Reader sl = r.Member("slider");
        sl.AllowOnly({"min", "max"});
        w.hasSlider = true;
        w.sliderMin = sl.Float("min", 0.0f);
        w.sliderMax = sl.Float("max", 1.0f, w.sliderMin);
    }
    if (r.Has("controlButtons")) {
        Reader c = r.Member("controlButtons");
        c.AllowOnly({"isTestPriceZero", "buttons", "nextAttraction"});
        if (w.element != "UIControlButtons")
            r.Fail("controlButtons", "belongs on a widget whose element is UIControlButtons");
        w.controlButtons.isTestPriceZero = c.Bool("isTestPriceZero", false);
        for (const Reader& b : c.Array("buttons")) {
            if (!b.Value().is_string()) {
                b.Fail("must be the name of a widget with an upgradeButton");
                continue;
            }
            std::string name = b.Value().get<std::string>();
            references.push_back({b, "", name, "upgradeButton"});
            w.controlButtons.buttons.push_back(name);
        }
        w.controlButtons.nextAttraction = ReadReference(c, "nextAttraction", false, "", references);
    } else if (w.element == "UIControlButtons") {
        r.Fail("controlButtons", "a UIControlButtons widget needs its controlButtons block");
    }
    if (r.Has("upgradeButton")) {
        Reader u = r.Member("upgradeButton");
        u.AllowOnly({"buttonType", "useMaxLevel", "maxLevel", "priceText", "icon", "icons"});
        w.hasUpgradeButton = true;
        if (!w.hasButton)
            r.Fail("upgradeButton", "needs a button on the same widget");
        const std::string type = u.String("buttonType");
        if (auto t = game::UpgradeButtonTypeFromName(type))
            w.upgradeButton.buttonType = *t;
        else if (!type.empty())
            u.Fail("buttonType", "must be one of UBT_MAN, UBT_MERGEMAN, UBT_CELL, UBT_MERGECELL");
        w.upgradeButton.useMaxLevel = u.Bool("useMaxLevel", false);
        w.upgradeButton.maxLevel = u.Int("maxLevel", 0, 0);
        w.upgradeButton.priceText = ReadReference(u, "priceText", true, "text", references);
        w.upgradeButton.icon = ReadReference(u, "icon", false, "image", references);
        for (const Reader& i : u.Array("icons", false)) {
            if (!i.Value().is_string() || i.Value().get<std::string>().empty()) {
                i.Fail("must be a sprite name");
                continue;
            }
            w.upgradeButton.icons.push_back(i.Value().get<std::string>());
        }
        if (!w.upgradeButton.icons.empty() && w.upgradeButton.icon.empty())
            u.Fail("icons", "need an icon widget to show them");
    }
    if (r.Has("tutorialInfo")) {
        Reader t = r.Member("tutorialInfo");
        t.AllowOnly({"addMan", "mergeMan", "addCell", "mergeCell", "bobHeight", "bobPeriod"});
        w.hasTutorialInfo = true;
        w.tutorialInfo.addMan = ReadReference(t, "addMan", true, "", references);
        w.tutorialInfo.mergeMan = ReadReference(t, "mergeMan", true, "", references);
        w.tutorialInfo.addCell = ReadReference(t, "addCell", true, "", references);
        w.tutorialInfo.mergeCell = ReadReference(t, "mergeCell", true, "", references);
        w.tutorialInfo.bobHeight = t.Float("bobHeight", 0.0f, 0.0f, 500.0f);
        w.tutorialInfo.bobPeriod = t.Float("bobPeriod", 1.0f, 0.05f, 60.0f);
    }
    for (const Reader& child : r.Array("children", false))
        w.children.push_back(ReadWidget(child, names, references, pending));
    return w;
}

void IndexWidgets(const std::vector<WidgetDesign>& widgets, std::map<std::string, const WidgetDesign*>& out) {
    for (const WidgetDesign& w : widgets) {
        out[w.name] = &w;
        IndexWidgets(w.children, out);
    }
}

void CheckReferences(const std::vector<WidgetDesign>& widgets,
                     const std::vector<WidgetReference>& references) {
    std::map<std::string, const WidgetDesign*> byName;
    IndexWidgets(widgets, byName);
    for (const WidgetReference& ref : references) {
        auto fail = [&ref](const std::string& rule) {
            if (ref.key.empty())
                ref.at.Fail(rule);
            else
                ref.at.Fail(ref.key, rule);
        };
        auto it = byName.find(ref.name);
        if (it == byName.end()) {
            fail("names no widget called \"" + ref.name + "\"");
            continue;
        }
        const WidgetDesign& target = *it->second;
        if (ref.needs == "text" && !target.hasText)
            fail("\"" + ref.name + "\" has no text");
        else if (ref.needs == "image" && !target.hasImage)
            fail("\"" + ref.name + "\" has no image");
        else if (ref.needs == "upgradeButton" && !target.hasUpgradeButton)
            fail("\"" + ref.name + "\" has no upgradeButton");
    }
}

void ReadHudFile(const Reader& root, GameContent& c) {
    root.AllowOnly({"$schema", "referenceSize", "widgets", "stateViews", "animators"});
    c.hud.referenceSize = root.Vec2("referenceSize", glm::vec2(1080.0f, 1920.0f));
    if (c.hud.referenceSize.x < 1.0f || c.hud.referenceSize.y < 1.0f) {
        root.Fail("referenceSize", "must be positive");
        c.hud.referenceSize = glm::vec2(1080.0f, 1920.0f);
    }
    std::set<std::string> names;
    std::vector<WidgetReference> references;
    std::vector<PendingRef> pending;
    for (const Reader& r : root.Array("widgets"))
        c.hud.widgets.push_back(ReadWidget(r, names, references, pending));
    CheckReferences(c.hud.widgets, references);
    ReadHudAnimators(root, c.hud);
    CheckHudReferences(c.hud, pending, root.Diag());

    std::set<game::UIState> seen;
    for (const Reader& r : root.Array("stateViews")) {
        r.AllowOnly({"title", "uIState", "activeElements"});
        StateViewDesign view;
        view.title = r.String("title", std::string(), true);
        std::string state = r.String("uIState");
        if (auto s = game::UIStateFromName(state)) {
            view.uIState = *s;
            seen.insert(*s);
        } else if (!state.empty()) {
            r.Fail("uIState", "must be one of Start, ActionPhase, Lose, Finish");
        }
        for (const Reader& e : r.Array("activeElements")) {
            if (!e.Value().is_string()) {
                e.Fail("must be the name of a widget");
                continue;
            }
            std::string name = e.Value().get<std::string>();
            if (!names.count(name))
                e.Fail("names no widget called " + Quoted(name));
            view.activeElements.push_back(name);
        }
        c.hud.stateViews.push_back(view);
    }
    // The game asks for these three; the switcher has nothing to show for a state without a record.
    for (game::UIState needed : {game::UIState::ActionPhase, game::UIState::Lose, game::UIState::Finish}) {
        if (!seen.count(needed)) {
            root.Fail("stateViews", "a record for " + std::string(game::UIStateName(needed)) + " is needed");
        }
    }
}

void ReadParkFileInto(const Reader& root, GameContent& c) {
    ReadParkFile(root, c.park);
}

/// The rules between files: each level template names a park that exists, and the design tables hold
/// one attraction entry for every attraction of every park (a ride pays from the entry at its index).
void CheckAcrossFiles(const std::filesystem::path& directory, GameContent& c, Diagnostics& diagnostics) {
    const std::string levelsFile = (directory / "levels.json").string();
    const std::string parkFile = (directory / "park.json").string();
    const std::string gameFile = (directory / "game.json").string();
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
