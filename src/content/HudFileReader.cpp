/*
 * Declares the fields of hud.json as tables and reads the file into c.hud through them, so reading
 * uses the same names and defaults the schema is made from. ReadHudFile walks the widget tree
 * depth first, and ReadWidget calls itself for children. A widget may name another that comes
 * later in the file, so such names are queued on the way, in one list for CheckReferences and
 * another for CheckHudReferences, and looked up once the tree is complete. Mistakes are reported
 * through Fail and reading goes on, so one pass can report several.
 */
#include "content/HudFileReader.h"

#include <limits>
#include <map>
#include <set>

#include "content/HudBuilder.h"
#include "content/HudElementFields.h"
#include "content/HudReader.h"
#include "content/TableReader.h"
#include "game/core/UpgradeButtonType.h"

namespace content {

namespace {

// --- the tables ---
const std::vector<std::string>& ElementNames() {
    // The HUD classes come from the field tables, so a class added there is accepted in "element"
    // without an edit here. The two names put in front are the ones that list leaves out.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out = {"UIElement", "UIControlButtons"};
        for (const std::string& k : HudElementKindNames()) out.push_back(k);
        return out;
    }();
    return names;
}

const Table& ImageTable() {
    // A static inside a function is built at the first call, so a table can use another through
    // its function without depending on the order in which globals are set up.
    static const Table t{
        "image",
        "An image on the widget.",
        {
            Color("color")
                .Default({1, 1, 1, 1})
                .Means("Tint of the sprite, or the colour of a plain "
                       "rectangle."),
            Text("sprite").Default("").MayBeEmpty().Means("Name of the sprite; none for a plain "
                                                          "rectangle."),
        }};
    return t;
}

const Table& TextTable() {
    static const Table t{"text",
                         "A text label on the widget.",
                         {
                             Text("text").Default("").MayBeEmpty().Means("The text shown."),
                             Number("size", 1, 500).Default(32.0).Means("Font size [reference px]."),
                             Color("color").Default({1, 1, 1, 1}).Means("Colour of the text."),
                         }};
    return t;
}

const Table& ButtonTable() {
    static const Table t{
        "button",
        "A button on the widget, clicked through the same hit test as a touch.",
        {
            Text("onClick").Default("").MayBeEmpty().Means(
                "The handler, \"UIManager.AddCoins\" or with a bool argument "
                "\"UIManager.OnTestWinLoseClick(true)\"; none for a button a HUD class binds."),
            Bool("interactable").Default(true).Means("Whether the button answers at start."),
            Text("key").Optional().Means("A key that presses the button (for example 1, B, Space, F1)."),
        }};
    return t;
}

const Table& SliderTable() {
    // That max is at least min is a relation between two fields, which the limits of a single
    // field cannot state; ReadWidget enforces it when it reads max.
    static const Table t{"slider",
                         "A slider on the widget; its value starts at min.",
                         {
                             Number("min").Default(0.0).Means("The value at the left end."),
                             Number("max").Default(1.0).Means("The value at the right end; at least min."),
                         }};
    return t;
}

const Table& ControlButtonsTable() {
    static const Table t{
        "controlButtons",
        "The upgrade panel's designer values (on a widget whose element is UIControlButtons).",
        {
            Bool("isTestPriceZero").Default(false).Means("Debug: every upgrade costs nothing."),
            Texts("buttons").Means("Names of the widgets with an upgradeButton, in refresh order."),
            Text("nextAttraction")
                .Optional()
                .MayBeEmpty()
                .Means("Name of the next-attraction control; none when "
                       "missing."),
        }};
    return t;
}

const Table& UpgradeButtonTable() {
    // Two rules here reach beyond one field and are checked in ReadWidget: the widget needs a
    // button of its own, and icons need an icon widget to be shown in.
    static const Table t{
        "upgradeButton",
        "An upgrade button (the widget's own button is pressed).",
        {
            Text("buttonType")
                .OneOf({"UBT_MAN", "UBT_MERGEMAN", "UBT_CELL", "UBT_MERGECELL"})
                .Means("Which upgrade: add a guest, merge guests, add a seat, merge seats."),
            Bool("useMaxLevel").Default(false).Means("Whether the button stops at maxLevel and shows MAX."),
            Int("maxLevel", 0).Default(0).Means("The last level that can be bought when useMaxLevel is set."),
            Text("priceText").Means("Name of the widget with the price label (a text)."),
            Text("icon").Optional().MayBeEmpty().Means("Name of the widget with the icon (an image)."),
            Texts("icons").Optional().Means("One sprite per attraction index, shown in the icon."),
        }};
    return t;
}

const Table& TutorialInfoTable() {
    static const Table t{
        "tutorialInfo",
        "The tutorial's arrows, one per step, bobbing over the step's button.",
        {
            Text("addMan").Means("Name of the arrow widget of the add-guest step."),
            Text("mergeMan").Means("Name of the arrow widget of the merge-guests step."),
            Text("addCell").Means("Name of the arrow widget of the add-seat step."),
            Text("mergeCell").Means("Name of the arrow widget of the merge-seats step."),
            Number("bobHeight", 0, 500).Default(0.0).Means("How far the arrows bob [reference px]."),
            Number("bobPeriod", 0.05, 60).Default(1.0).Means("Time of one bob [s]."),
        }};
    return t;
}

/// The "fields" of each HUD class, as schema rules on the widget: the block follows the element.
nlohmann::json ElementRules() {
    // These rules repeat for editors what ReadWidget checks on reading, so a change to which
    // element takes which block has to be made in both places.
    nlohmann::json rules = nlohmann::json::array();
    std::vector<std::string> kinds = HudElementKindNames();
    // Entry i of kinds belongs to entry i of tables: the two lists must keep the same order and
    // length, or a class would be tied to another class's fields.
    const std::vector<const Table*>& tables = ElementFieldTables();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // The reference is built from the table's name, so "UICoins fields" becomes
        // "#/$defs/UICoins fields"; it resolves only if the schema defines that table under
        // exactly this name.
        nlohmann::json then = {{"properties", {{"fields", {{"$ref", "#/$defs/" + tables[i]->name}}}}}};
        bool needsFields = false;
        // One required field is enough to make the whole block required. A class whose fields are
        // all optional may leave "fields" out.
        for (const Field& f : tables[i]->fields) needsFields = needsFields || f.required;
        if (needsFields)
            then["required"] = {"fields"};
        // In JSON Schema "properties" also holds for an object that lacks the property. Without
        // the "required" part, a widget with no element would match the condition of each class at
        // once.
        rules.push_back(
            {{"if", {{"properties", {{"element", {{"const", kinds[i]}}}}}, {"required", {"element"}}}},
             {"then", then}});
    }
    // Only a HUD class takes fields; only UIControlButtons takes (and needs) the controlButtons block.
    rules.push_back(
        {{"if", {{"not", {{"properties", {{"element", {{"enum", kinds}}}}}, {"required", {"element"}}}}}},
         {"then", {{"not", {{"required", {"fields"}}}}}}});
    // "not required" means that the key must be absent. A UIControlButtons widget without the
    // block fails the "then" branch, and a UICoins widget with one fails the "else" branch.
    rules.push_back(
        {{"if", {{"properties", {{"element", {{"const", "UIControlButtons"}}}}}, {"required", {"element"}}}},
         {"then", {{"required", {"controlButtons"}}}},
         {"else", {{"not", {{"required", {"controlButtons"}}}}}}});
    // An upgrade button is pressed through the widget's own button.
    rules.push_back({{"if", {{"required", {"upgradeButton"}}}}, {"then", {{"required", {"button"}}}}});
    return rules;
}

const Table& WidgetTable() {
    // The table contains itself through "children", so t has to exist before its fields can refer
    // to it. It therefore starts with an empty field list and is filled in a second step, which is
    // also why it is not const.
    static Table t{"widget", "One widget of the HUD and its children.", {}};
    // Initialising this static runs the lambda once, on the first call; later calls return the
    // filled table.
    static const bool filled = [] {
        t.fields = {
            Text("name").Means("Unique name, for references, screen states and scripted clicks."),
            Text("element")
                .Default("")
                .MayBeEmpty()
                .OneOf(ElementNames(),
                       "must be UIElement, UIControlButtons or a HUD class of the game (UICoins, "
                       "UIGameSpeed, ...)")
                .Means("The game widget class that drives it; none for a plain layout node."),
            Bool("active").Default(true).Means("Whether the widget shows at start."),
            Vec2("anchorMin")
                .Default({0.5, 0.5})
                .Means("Top-left anchor, 0..1 of the parent (origin top left, y down)."),
            Vec2("anchorMax").DefaultIs("anchorMin").Means("Bottom-right anchor, 0..1 of the parent."),
            Vec2("pivot")
                .Default({0.5, 0.5})
                .Means(
                    "The widget's own point that sits at its position, 0..1 of its size ((0, 0) top left)."),
            Vec2("position").Default({0, 0}).Means("Offset of the pivot from the anchors [reference px]."),
            Vec2("size").Default({0, 0}).Means("Size minus the size the anchors span [reference px]."),
            Record("image", ImageTable()).Optional().Means("An image on the widget."),
            Record("text", TextTable()).Optional().Means("A text label on the widget."),
            Record("button", ButtonTable()).Optional().Means("A button on the widget."),
            Record("slider", SliderTable()).Optional().Means("A slider on the widget."),
            Object("fields").Optional().Means(
                "The designer values of the HUD class in element (see the \"<class> fields\" tables)."),
            Text("animator")
                .Default("")
                .MayBeEmpty()
                .Means("Name of an animator of \"animators\" that plays on "
                       "this widget."),
            Record("controlButtons", ControlButtonsTable())
                .Optional()
                .Means("The upgrade panel's values; needed by a UIControlButtons widget."),
            Record("upgradeButton", UpgradeButtonTable())
                .Optional()
                .Means("An upgrade button on this widget."),
            Record("tutorialInfo", TutorialInfoTable())
                .Optional()
                .Means("The tutorial arrows on this widget."),
            List("children", t).Optional().Means("Widgets inside this one, drawn after it."),
        };
        // The class tables are reached only by name from the rules, not through a Record field, so
        // they are listed as related to the widget table as well.
        t.schemaRules = ElementRules();
        t.related = ElementFieldTables();
        return true;
    }();
    (void)filled;
    return t;
}

const Table& StateViewTable() {
    static const Table t{
        "stateView",
        "What one screen state shows: the HUD classes named are shown, every other screen element hidden.",
        {
            Text("title").Default("").MayBeEmpty().Means(
                "Label; `parkloop content normalize` sets it to the state's name."),
            Text("uIState").OneOf({"Start", "ActionPhase", "Lose", "Finish"}).Means("The screen state."),
            Texts("activeElements").Means("Names of the widgets shown in this state."),
        }};
    return t;
}

// --- reading ---
// A widget named in another widget's block, checked once every widget is read.
struct WidgetReference {
    // Together with key this is the place an error is reported at. The key is empty when the
    // reader already stands on the offending value, as for an entry of "buttons".
    Reader at;
    std::string key;
    std::string name;
    /// What the named widget must carry: "text", "image", "upgradeButton" or nothing.
    std::string needs;
};

// Returns the name as read and queues it for CheckReferences. An empty name is not queued, so
// leaving an optional reference such as "icon" empty causes no lookup error.
std::string ReadReference(const TableReader& r, const std::string& key, const std::string& needs,
                          std::vector<WidgetReference>& references) {
    std::string name = r.Text(key);
    if (!name.empty())
        references.push_back({r.At(), key, name, needs});
    return name;
}

// The three collections are shared by the whole recursion, so a name must be unique across the
// tree and not just among siblings. The order of the steps matters inside too: some blocks are
// checked against the element, button or anchor read before them.
WidgetDesign ReadWidget(const TableReader& r, std::set<std::string>& names,
                        std::vector<WidgetReference>& references, std::vector<PendingRef>& pending) {
    WidgetDesign w;
    w.name = r.Text("name");
    // The insert fails when the name is already in the set, so the later widget in file order gets
    // the error. It still stays in the tree. Empty names are not compared with each other.
    if (!w.name.empty() && !names.insert(w.name).second)
        r.Fail("name", Quoted(w.name) + " is used twice");
    w.element = r.Text("element");
    // The element decides which table the block is read with, so it has to be read first.
    // References found in the fields go to pending, not to references.
    if (IsHudElementKind(w.element))
        w.fields = ReadElementFields(r.At(), w.element, pending);
    else if (r.Has("fields"))
        r.Fail("fields", "belong to a widget whose element is a HUD class of the game");
    w.animator = r.Text("animator");
    // An animator is looked up among the controllers, which are read only after the widgets. File
    // and path are kept as plain text because the later check reports straight to the diagnostics;
    // a widget with an empty path gives just "animator".
    if (!w.animator.empty())
        pending.push_back({r.At().File(), r.At().Path().empty() ? "animator" : r.At().Path() + ".animator",
                           w.animator, RefNeeds::Controller});
    w.active = r.Bool("active");
    w.anchorMin = r.Vec2("anchorMin");
    // The fallback is the anchorMin just read, so the order of these two lines matters. With equal
    // anchors the span is zero and "size" is the full size; with anchors (0, 0) and (1, 1), a size
    // of (0, 0) fills the parent.
    w.anchorMax = r.Vec2("anchorMax", w.anchorMin);
    w.pivot = r.Vec2("pivot");
    w.position = r.Vec2("position");
    w.size = r.Vec2("size");
    if (r.Has("image")) {
        const TableReader img = r.Record("image");
        w.hasImage = true;
        w.imageColor = img.Color("color");
        w.sprite = img.Text("sprite");
    }
    if (r.Has("text")) {
        const TableReader t = r.Record("text");
        w.hasText = true;
        w.text = t.Text("text");
        w.fontSize = t.Number("size");
        w.textColor = t.Color("color");
    }
    if (r.Has("button")) {
        const TableReader b = r.Record("button");
        w.hasButton = true;
        w.onClick = b.Text("onClick");
        // An empty handler is allowed, for a button that a HUD class binds itself. An unknown one
        // is reported but stays in the design.
        if (!w.onClick.empty() && !IsKnownClickHandler(w.onClick)) {
            b.Fail("onClick", Quoted(w.onClick) + " is not a button handler of the game");
        }
        w.interactable = b.Bool("interactable");
        // The field has no default, so it is read only when present. A name that gives no key is
        // an error, while an empty text is let through without one.
        if (b.Has("key")) {
            const std::string key = b.Text("key");
            w.key = platform::KeyFromName(key);
            if (!key.empty() && !w.key)
                b.Fail("key", "\"" + key + "\" is not a key name (for example 1, B, Space, F1)");
        }
    }
    if (r.Has("slider")) {
        const TableReader sl = r.Record("slider");
        w.hasSlider = true;
        w.sliderMin = sl.Number("min");
        // The min just read is the lower limit here, so it must be read first: with a min of 2, a
        // max of 1.5 is out of range.
        w.sliderMax = sl.Number("max", 1.0f, w.sliderMin, std::numeric_limits<float>::max());
    }
    if (r.Has("controlButtons")) {
        const TableReader c = r.Record("controlButtons");
        // A misplaced block is reported and then read all the same, so mistakes inside it show up
        // in the same run.
        if (w.element != "UIControlButtons")
            r.Fail("controlButtons", "belongs on a widget whose element is UIControlButtons");
        w.controlButtons.isTestPriceZero = c.Bool("isTestPriceZero");
        for (const Reader& b : c.Elements("buttons")) {
            // The entries are plain values without a table of their own, so the type is tested by
            // hand; get<std::string>() would throw on a number or an object.
            if (!b.Value().is_string()) {
                b.Fail("must be the name of a widget with an upgradeButton");
                continue;
            }
            std::string name = b.Value().get<std::string>();
            // The reader already stands on the entry, so the key is empty. Unlike ReadReference,
            // this queues an empty name too.
            references.push_back({b, "", name, "upgradeButton"});
            w.controlButtons.buttons.push_back(name);
        }
        // With no need given, the named widget only has to exist.
        w.controlButtons.nextAttraction = ReadReference(c, "nextAttraction", "", references);
    } else if (w.element == "UIControlButtons") {
        r.Fail("controlButtons", "a UIControlButtons widget needs its controlButtons block");
    }
    if (r.Has("upgradeButton")) {
        const TableReader u = r.Record("upgradeButton");
        w.hasUpgradeButton = true;
        // hasButton is set by the button block above, so that block must be read before this one.
        if (!w.hasButton)
            r.Fail("upgradeButton", "needs a button on the same widget");
        // A name that is not an upgrade type leaves buttonType at its initial value.
        if (auto t = game::UpgradeButtonTypeFromName(u.Text("buttonType")))
            w.upgradeButton.buttonType = *t;
        w.upgradeButton.useMaxLevel = u.Bool("useMaxLevel");
        w.upgradeButton.maxLevel = u.Int("maxLevel");
        // The price label must carry a text and the icon an image; both are checked once the tree
        // is complete.
        w.upgradeButton.priceText = ReadReference(u, "priceText", "text", references);
        w.upgradeButton.icon = ReadReference(u, "icon", "image", references);
        for (const Reader& i : u.Elements("icons")) {
            if (!i.Value().is_string() || i.Value().get<std::string>().empty()) {
                i.Fail("must be a sprite name");
                continue;
            }
            w.upgradeButton.icons.push_back(i.Value().get<std::string>());
        }
        // The check goes one way only: an icon without a list of sprites is fine, but sprites
        // without an icon widget would have nowhere to be shown.
        if (!w.upgradeButton.icons.empty() && w.upgradeButton.icon.empty())
            u.Fail("icons", "need an icon widget to show them");
    }
    if (r.Has("tutorialInfo")) {
        const TableReader t = r.Record("tutorialInfo");
        w.hasTutorialInfo = true;
        w.tutorialInfo.addMan = ReadReference(t, "addMan", "", references);
        w.tutorialInfo.mergeMan = ReadReference(t, "mergeMan", "", references);
        w.tutorialInfo.addCell = ReadReference(t, "addCell", "", references);
        w.tutorialInfo.mergeCell = ReadReference(t, "mergeCell", "", references);
        w.tutorialInfo.bobHeight = t.Number("bobHeight");
        w.tutorialInfo.bobPeriod = t.Number("bobPeriod");
    }
    // The parent's name is already in the set at this point, so a child that repeats it is
    // reported.
    for (const TableReader& child : r.List("children"))
        w.children.push_back(ReadWidget(child, names, references, pending));
    return w;
}

// The map holds pointers into the vectors, so it may be built only when the tree is finished and
// is valid only while no widget is added or moved. If a name occurs twice, the one visited last
// wins, and children are visited after their parent.
void IndexWidgets(const std::vector<WidgetDesign>& widgets, std::map<std::string, const WidgetDesign*>& out) {
    for (const WidgetDesign& w : widgets) {
        out[w.name] = &w;
        IndexWidgets(w.children, out);
    }
}

// Must run after the last widget is read. A panel that lists a button defined further down the
// file would otherwise be reported as naming no widget.
void CheckReferences(const std::vector<WidgetDesign>& widgets,
                     const std::vector<WidgetReference>& references) {
    std::map<std::string, const WidgetDesign*> byName;
    IndexWidgets(widgets, byName);
    for (const WidgetReference& ref : references) {
        // Picks the place of the error: the reader's own position for an empty key, or else the
        // field of that name below it.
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
        // An empty need matches none of these branches, so for such a reference finding the widget
        // is enough.
        if (ref.needs == "text" && !target.hasText)
            fail("\"" + ref.name + "\" has no text");
        else if (ref.needs == "image" && !target.hasImage)
            fail("\"" + ref.name + "\" has no image");
        else if (ref.needs == "upgradeButton" && !target.hasUpgradeButton)
            fail("\"" + ref.name + "\" has no upgradeButton");
    }
}

}  // namespace

const Table& HudFileTable() {
    // "animators" is declared only as an object, because its content is checked by
    // ReadHudAnimators rather than by a table.
    static const Table t{
        "hud.json",
        "The HUD: its widget tree, the screen states and the HUD's animators.",
        {
            Text("$schema").Optional().Means(
                "The JSON Schema of this file, for editors: \"schema/hud.json\"."),
            Vec2("referenceSize")
                .Default({1080, 1920})
                .Means(
                    "The screen size the widgets are placed for, scaled to the real screen [px]; at least 1 "
                    "each way."),
            List("widgets", WidgetTable()).Means("The widget tree, drawn in order."),
            List("stateViews", StateViewTable())
                .Means("What each screen state shows; ActionPhase, Lose and Finish need a record."),
            Object("animators")
                .Optional()
                .Means("The HUD's animator controllers by name (states, clips with tracks and events), "
                       "checked by the "
                       "animator reader; widgets name them in \"animator\"."),
        }};
    return t;
}

// Widgets and state views are appended to what c.hud holds, so it is expected to come in empty.
// The order is fixed by what each step needs: the tree before the reference checks, the animators
// before the pending ones, and the names before the state views.
void ReadHudFile(const Reader& reader, GameContent& c) {
    const TableReader root(reader, HudFileTable());
    root.Text("$schema");  // for editors; only its type is checked
    c.hud.referenceSize = root.Vec2("referenceSize");
    // One bad side resets both: a size of 0.5 by 1920 is reported and becomes 1080 by 1920, the
    // table's default, so neither side is left below 1.
    if (c.hud.referenceSize.x < 1.0f || c.hud.referenceSize.y < 1.0f) {
        root.Fail("referenceSize", "must be positive");
        c.hud.referenceSize = glm::vec2(1080.0f, 1920.0f);
    }
    std::set<std::string> names;
    std::vector<WidgetReference> references;
    std::vector<PendingRef> pending;
    for (const TableReader& r : root.List("widgets"))
        c.hud.widgets.push_back(ReadWidget(r, names, references, pending));
    CheckReferences(c.hud.widgets, references);
    // Has to come before CheckHudReferences, which looks up animator names in hud.animators; with
    // the two swapped, each widget's animator would be reported as unknown.
    ReadHudAnimators(root.At(), c.hud);
    CheckHudReferences(c.hud, pending, root.At().Diag());

    // Collects the states that have a record, for the completeness check at the end.
    std::set<game::UIState> seen;
    for (const TableReader& r : root.List("stateViews")) {
        StateViewDesign view;
        view.title = r.Text("title");
        // A name that is no state adds nothing to seen, so a misspelt "Lose" also brings the error
        // that a record for Lose is needed. The view itself is still appended.
        if (auto s = game::UIStateFromName(r.Text("uIState"))) {
            view.uIState = *s;
            seen.insert(*s);
        }
        for (const Reader& e : r.Elements("activeElements")) {
            if (!e.Value().is_string()) {
                e.Fail("must be the name of a widget");
                continue;
            }
            std::string name = e.Value().get<std::string>();
            // By now names holds the whole tree, so a plain lookup is enough. An unknown name is
            // reported and kept in the list.
            if (!names.count(name))
                e.Fail("names no widget called " + Quoted(name));
            view.activeElements.push_back(name);
        }
        c.hud.stateViews.push_back(view);
    }
    // The game asks for these three; the switcher has nothing to show for a state without a record.
    for (game::UIState needed : {game::UIState::ActionPhase, game::UIState::Lose, game::UIState::Finish}) {
        // Start is not demanded: a file with records for Start, Lose and Finish gets one error,
        // for ActionPhase.
        if (!seen.count(needed)) {
            root.Fail("stateViews", "a record for " + std::string(game::UIStateName(needed)) + " is needed");
        }
    }
}

}  // namespace content
