/*
 * Defines which fields each HUD element class accepts and reads them from a widget's JSON. The
 * table in Kinds drives everything: ElementFieldTables turns it into descriptions of the format,
 * the kind queries search it, and ReadElementFields checks and sorts the values by type. Names of
 * other widgets cannot be checked while reading, so they are put on the caller's pending list
 * along with their place in the file and what the target must have. HudElementBuilder.cpp later
 * looks the values up under the same field names.
 */
#include "content/HudElementFields.h"

#include <limits>
#include <map>
#include <memory>

#include "content/FieldTable.h"
#include "content/Reader.h"

namespace content {

namespace {

// Each type has a case in ElementFieldTables, which describes it, and one in ReadElementFields,
// which reads it. A new type needs both.
enum class ElementFieldType { Ref, Number, Text, Vec2, IntList, Markers };

// Entries are filled by position, so a number has to spell out the settings before its range,
// including a reference need that is not used for it. An entry with just a name and a type is
// required.
struct ElementField {
    const char* name;
    ElementFieldType type;
    RefNeeds needs = RefNeeds::Widget;
    bool required = true;
    // The range applies to numbers alone. Lists of whole numbers have their own fixed range from 0
    // to the largest int.
    float min = 0.0f;
    float max = std::numeric_limits<float>::max();
};

struct Kind {
    const char* name;
    // True for the classes that AddHudElement enters in the element map; the two have to be kept
    // in step.
    bool screenElement;
    std::vector<ElementField> fields;
};

// Built on first use, so other static tables can be made from it regardless of initialisation
// order. It is never changed afterwards, which keeps pointers to its entries valid.
const std::vector<Kind>& Kinds() {
    using T = ElementFieldType;
    using N = RefNeeds;
    // In the UICoins row, _textCoinsCnt must name a widget with a text and is required, while the
    // trailing false makes _coins optional. Field names have to match those AddHudElement asks
    // for, letter by letter, since a mismatch there shows up only as an absent value.
    static const std::vector<Kind> kinds = {
        {"UICoins", true, {{"_textCoinsCnt", T::Ref, N::Text}, {"_coins", T::Ref, N::Widget, false}}},
        {"MoneySpend", true, {{"_moneySpendCount", T::Ref, N::Popup}}},
        {"MoneySpendCount",
         false,
         {{"_moneySpendCountText", T::Ref, N::Text}, {"_animator", T::Ref, N::Animator, false}}},
        {"UIFlyText", true, {{"_animator", T::Ref, N::Animator}}},
        {"UIBuyAttraction",
         false,
         {{"_priceText", T::Ref, N::Text},
          {"_button", T::Ref, N::Button},
          {"_nameText", T::Ref, N::Text, false}}},
        {"UIChangeAttraction",
         true,
         {{"_leftButton", T::Ref, N::Button},
          {"_rightButton", T::Ref, N::Button},
          {"_nextAttraction", T::Ref, N::Widget, false},
          {"_controlButtons", T::Ref, N::Widget, false}}},
        {"UIGameSpeed",
         true,
         {{"_TapToSpeedText", T::Ref, N::Text},
          {"_timeSetMaxGameSpeed", T::Number, N::Widget, true, 0.0f, 60.0f},
          {"_maxGameSpeed", T::Number, N::Widget, true, 1.0f, 100.0f},
          {"_timeWhileSaveMaxGameSpeed", T::Number, N::Widget, true, 0.0f, 600.0f},
          {"_delayBetweenShowTutorText", T::Number, N::Widget, true, 0.0f, 3600.0f},
          {"_timeHowMuchCanShowTutor", T::Number, N::Widget, true, 0.0f, 1.0e9f}}},
        {"UIWinScreen",
         true,
         {{"_animator", T::Ref, N::Animator, false},
          {"_btnCollect", T::Ref, N::Widget},
          {"_canvas", T::Ref, N::Widget},
          {"_coin", T::Ref, N::Widget},
          {"_needPos", T::Ref, N::Widget},
          {"_coinsSpeeds", T::Vec2}}},
        {"UILoseScreen", true, {{"_animator", T::Ref, N::Animator, false}}},
        {"UITrophyRoad", true, {{"_uniqueLevel", T::Ref, N::Animator, false}, {"_listLevels", T::Markers}}},
        {"UIProgress", true, {{"_slider", T::Ref, N::Slider}}},
        {"UILevelTitle", true, {{"titleText", T::Ref, N::Text}, {"prefix", T::Text}}},
        {"UIUpgrade",
         true,
         {{"_listPrices", T::IntList},
          {"_button", T::Ref, N::Button},
          {"_textCurUpgrade", T::Ref, N::Text},
          {"_objCanUpgrade", T::Ref, N::Widget},
          {"_btnGray", T::Ref, N::Widget},
          {"_objMax", T::Ref, N::Widget},
          {"_textPrice", T::Ref, N::Text}}},
        {"UIButtonSkin", false, {}},
        {"UISettings",
         false,
         {{"_panel", T::Ref, N::Widget},
          {"_hapticsText", T::Ref, N::Text},
          {"_fullScreenText", T::Ref, N::Text},
          {"_versionText", T::Ref, N::Text}}},
        {"UIDebugOverlay", false, {{"_buttons", T::Ref, N::Widget}}},
    };
    return kinds;
}

// Returns null for a name outside the table. That includes "UIElement" and "UIControlButtons",
// which BuildWidget handles itself.
const Kind* FindKind(const std::string& name) {
    for (const Kind& k : Kinds()) {
        if (name == k.name)
            return &k;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> HudElementKindNames() {
    std::vector<std::string> names;
    for (const Kind& k : Kinds()) names.push_back(k.name);
    return names;
}

namespace {
/// What a field means, for the reference; the reading above needs only its type.
std::string Meaning(const ElementField& f) {
    // Looked up by field name without its class, so two classes using the same name would share
    // one text. Despite its name, the map also covers the text, list and marker fields.
    static const std::map<std::string, std::string> numbers = {
        {"_timeSetMaxGameSpeed", "Length of the ramp up and of the ramp down [s of real time]."},
        {"_maxGameSpeed", "The boost time scale."},
        {"_timeWhileSaveMaxGameSpeed", "Length of the hold at boost speed [s of real time]."},
        {"_delayBetweenShowTutorText", "Pause without taps after which the hint shows [s of game time]."},
        {"_timeHowMuchCanShowTutor", "The hint is offered only while the play-time clock is below this [s]."},
        {"_coinsSpeeds", "x the lowest, y the highest coin speed [screen px per s]."},
        {"_listPrices", "Price of each step [coins]."},
        {"prefix", "Text before the level number (\"Level \")."},
        {"_listLevels",
         "The markers of the road: the widgets of the complete, current and next look of each."},
    };
    // A text written for the field wins. Otherwise a reference is described by what its target
    // needs, and a field of another type without an entry gets an empty meaning.
    if (auto it = numbers.find(f.name); it != numbers.end())
        return it->second;
    if (f.type != ElementFieldType::Ref)
        return std::string();
    switch (f.needs) {
        case RefNeeds::Widget:
            return "Name of a widget.";
        case RefNeeds::Text:
            return "Name of a widget with a text.";
        case RefNeeds::Button:
            return "Name of a widget with a button.";
        case RefNeeds::Slider:
            return "Name of a widget with a slider.";
        case RefNeeds::Animator:
            return "Name of a widget with an animator.";
        case RefNeeds::Popup:
            return "Name of a MoneySpendCount widget.";
        case RefNeeds::Controller:
            return "Name of an animator of \"animators\".";
    }
    return std::string();
}

const Table& MarkerTable() {
    // Static because the marker field in ElementFieldTables is built from a reference to it. Its
    // three keys are the same ones ReadElementFields allows.
    static const Table t{"marker",
                         "One marker of the trophy road.",
                         {content::Text("complete").Means("Name of the widget of its complete look."),
                          content::Text("current").Means("Name of the widget of its current look."),
                          content::Text("next").Means("Name of the widget of its next look.")}};
    return t;
}
}  // namespace

const std::vector<const Table*>& ElementFieldTables() {
    // Each table is allocated on its own, so its address stays the same while the outer list
    // grows. The view below hands out those addresses for the rest of the program.
    static const std::vector<std::unique_ptr<Table>> tables = [] {
        std::vector<std::unique_ptr<Table>> out;
        for (const Kind& k : Kinds()) {
            auto t = std::make_unique<Table>();
            t->name = std::string(k.name) + " fields";
            t->meaning = std::string("The \"fields\" of a widget whose element is ") + k.name + ".";
            for (const ElementField& f : k.fields) {
                content::Field field;
                // Each case should describe the same limits that ReadElementFields enforces, or
                // the description and the reader drift apart.
                switch (f.type) {
                    case ElementFieldType::Ref:
                        field = content::Text(f.name);
                        break;
                    case ElementFieldType::Number:
                        // The limits come from the same entry the reader uses: _maxGameSpeed is
                        // described and checked as 1 to 100.
                        field = content::Number(f.name, f.min, f.max);
                        break;
                    case ElementFieldType::Text:
                        field = content::Text(f.name).MayBeEmpty();
                        break;
                    case ElementFieldType::Vec2:
                        field = content::Vec2(f.name);
                        break;
                    case ElementFieldType::IntList:
                        field = content::Ints(f.name, 0, std::numeric_limits<int>::max())
                                    .AtLeast(1, "needs at least 1 entry");
                        break;
                    case ElementFieldType::Markers:
                        field = content::List(f.name, MarkerTable());
                        break;
                }
                if (!f.required)
                    field.Optional();
                field.Means(Meaning(f));
                t->fields.push_back(std::move(field));
            }
            out.push_back(std::move(t));
        }
        return out;
    }();
    // Initialised after the tables, since it points into them. It keeps their order and gives
    // callers read-only access.
    static const std::vector<const Table*> view = [] {
        std::vector<const Table*> out;
        for (const auto& t : tables) out.push_back(t.get());
        return out;
    }();
    return view;
}

bool IsHudElementKind(const std::string& kind) {
    return FindKind(kind) != nullptr;
}

bool IsScreenElementKind(const std::string& kind) {
    const Kind* k = FindKind(kind);
    // An unknown kind counts as no screen element, so callers need not test for the kind first.
    return k && k->screenElement;
}

ElementFields ReadElementFields(const Reader& widget, const std::string& kindName,
                                std::vector<PendingRef>& pending) {
    // Problems are reported through the reader and the loop goes on with the next field, so the
    // result may be partial.
    ElementFields out;
    const Kind* kind = FindKind(kindName);
    if (!kind)
        return out;
    // A class without fields, such as UIButtonSkin, may leave the member out. If it is present it
    // is still read, so that stray keys in it are reported.
    if (kind->fields.empty() && !widget.Has("fields"))
        return out;
    Reader r = widget.Member("fields");
    if (!r.IsObject())
        return out;
    // Unknown keys are checked before any value is read. A misspelt required field is thus
    // reported twice: here as unknown, and in the next loop as missing.
    for (auto it = r.Value().begin(); it != r.Value().end(); ++it) {
        bool known = false;
        for (const ElementField& f : kind->fields) known = known || it.key() == f.name;
        if (!known) {
            // The message lists what is accepted. A wrong key on MoneySpendCount gives
            // "(_moneySpendCountText, _animator)", and one on UIButtonSkin gives "(it takes
            // none)".
            std::string list;
            for (const ElementField& f : kind->fields)
                list += (list.empty() ? "" : ", ") + std::string(f.name);
            r.Fail(it.key(),
                   "unknown field of " + kindName + (list.empty() ? " (it takes none)" : " (" + list + ")"));
        }
    }
    // Records the full path of the value, joining the reader's path and the key with a dot. With
    // an empty key the path is used alone.
    auto reference = [&](const Reader& at, const std::string& key, const std::string& name, RefNeeds needs) {
        pending.push_back({at.File(), key.empty() ? at.Path() : at.Path() + "." + key, name, needs});
    };
    for (const ElementField& f : kind->fields) {
        // An absent optional field leaves no entry at all, which is what lets the builder tell it
        // apart from a given value.
        if (!r.Has(f.name)) {
            if (f.required)
                r.Fail(f.name, "is missing (" + kindName + " needs it)");
            continue;
        }
        switch (f.type) {
            case ElementFieldType::Ref: {
                std::string name = r.String(f.name, std::string());
                // An empty name is neither stored nor queued, so there is nothing to resolve
                // later.
                if (!name.empty()) {
                    out.refs[f.name] = name;
                    reference(r, f.name, name, f.needs);
                }
                break;
            }
            case ElementFieldType::Number:
                out.numbers[f.name] = r.Float(f.name, std::nullopt, f.min, f.max);
                break;
            case ElementFieldType::Text:
                out.texts[f.name] = r.String(f.name, std::string(), true);
                break;
            case ElementFieldType::Vec2:
                out.vec2s[f.name] = r.Vec2(f.name, glm::vec2(0.0f));
                break;
            case ElementFieldType::IntList: {
                std::vector<Reader> items = r.Array(f.name);
                if (items.empty())
                    r.Fail(f.name, "needs at least 1 entry");
                for (const Reader& item : items) {
                    const auto& v = item.Value();
                    // The order matters: the type test comes first so that the conversions run on
                    // whole numbers only. Comparing as long long keeps a value like 3000000000
                    // intact, so it is rejected for exceeding 2147483647 before the narrowing to
                    // int below.
                    if (!v.is_number_integer() || v.get<long long>() < 0 ||
                        v.get<long long>() > std::numeric_limits<int>::max()) {
                        item.Fail("must be a whole number from 0 to " +
                                  std::to_string(std::numeric_limits<int>::max()));
                        // A rejected item is left out and the rest are still checked: 10, -5, 30
                        // reports the middle one and stores 10 and 30.
                        continue;
                    }
                    // The list comes into being with its first valid item. When there is none, the
                    // builder finds no entry and the class keeps its own default.
                    out.intLists[f.name].push_back(v.get<int>());
                }
                break;
            }
            case ElementFieldType::Markers:
                for (const Reader& item : r.Array(f.name)) {
                    item.AllowOnly({"complete", "current", "next"});
                    // The order of these three is a contract with AddHudElement, which picks the
                    // looks by index 0, 1 and 2.
                    std::array<std::string, 3> m{item.String("complete"), item.String("current"),
                                                 item.String("next")};
                    // Must follow the order of the names above, so that each queued reference
                    // carries the path of its own key.
                    const char* keys[3] = {"complete", "current", "next"};
                    for (int i = 0; i < 3; ++i) {
                        // An empty name is not queued, but the marker is stored below with all
                        // three places, so the remaining looks keep their index.
                        if (!m[static_cast<std::size_t>(i)].empty())
                            reference(item, keys[i], m[static_cast<std::size_t>(i)], RefNeeds::Widget);
                    }
                    out.markers.push_back(m);
                }
                break;
        }
    }
    return out;
}

}  // namespace content
