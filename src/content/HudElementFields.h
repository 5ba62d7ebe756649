#pragma once
// The designer values of the game's HUD widget classes in content/hud.json: each widget that names a class
// in "element" gives that class's fields in a "fields" block, references to other widgets by name.
//
//   { "name": "CoinsCounter", "element": "UICoins",
//     "fields": { "_textCoinsCnt": "CoinsText", "_coins": "CoinsGroup" } }
//
// Which fields a class takes, and of what type, is the table in HudElementFields.cpp; a misspelt field,
// a wrong type or a name of no widget is a mistake of the file.
#include <array>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace content {

class Reader;
struct Table;

struct ElementFields {
    /// Field name to the name of the widget it refers to.
    std::map<std::string, std::string> refs;
    std::map<std::string, float> numbers;
    std::map<std::string, std::string> texts;
    std::map<std::string, glm::vec2> vec2s;
    std::map<std::string, std::vector<int>> intLists;
    /// The trophy road's markers: the widgets of the complete, current and next look of each.
    std::vector<std::array<std::string, 3>> markers;

    std::string Ref(const std::string& field) const {
        auto it = refs.find(field);
        return it == refs.end() ? std::string() : it->second;
    }
    float Number(const std::string& field, float fallback = 0.0f) const {
        auto it = numbers.find(field);
        return it == numbers.end() ? fallback : it->second;
    }
};

/// What a referenced widget must carry.
/// Controller: a name of the HUD's "animators", not of a widget.
enum class RefNeeds { Widget, Text, Button, Slider, Animator, Popup, Controller };

/// A reference to check once every widget is read.
struct PendingRef {
    std::string file, path;
    std::string name;
    RefNeeds needs = RefNeeds::Widget;
};

/// True for the game widget classes that "element" may name beyond the plain UIElement.
bool IsHudElementKind(const std::string& kind);
/// True when the class is a screen element the screen states can show and hide.
bool IsScreenElementKind(const std::string& kind);
/// The game widget classes "element" may name beyond UIElement and UIControlButtons, in table order.
std::vector<std::string> HudElementKindNames();
/// The "fields" block of each class as a table of fields (FieldTable.h), for the schema and the reference:
/// the table is called "<class> fields".
const std::vector<const Table*>& ElementFieldTables();
/// Reads the "fields" block of a widget whose element is `kind`.
ElementFields ReadElementFields(const Reader& widget, const std::string& kind,
                                std::vector<PendingRef>& pending);

}  // namespace content
