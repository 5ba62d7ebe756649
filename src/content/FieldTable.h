#pragma once
// The fields of one kind of record in a designer's file, as data: name, type, range or allowed names,
// required or default, and what the field means. The loader reads a record through its table
// (TableReader), the JSON Schemas in content/schema/ and the reference in docs/content.md are made from
// the same tables, so the rules a designer reads are the rules the loader checks.
//
// A table reads top to bottom like the record in the file:
//
//   const Table& App() {
//       static const Table t{"app", "Start-up settings of the executable.", {
//           Int("targetFramerate", 1, 1000).Default(60).Means("Frames a second the window aims at."),
//           Text("gameEntrySceneName").Default("Game").Means("The scene the boot scene loads."),
//       }};
//       return t;
//   }
//
// A new field is one line in its table plus the line that reads it; then regenerate the schemas and the
// reference (`parkloop content schema KIND`, `parkloop content reference`), which a test compares.
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

struct Table;

enum class FieldType {
    Int,     ///< a whole number (3.0 counts as 3)
    Number,  ///< any finite number
    Bool,    ///< true or false
    Text,    ///< a text, optionally one of a list of names
    Vec2,    ///< [x, y]
    Vec3,    ///< [x, y, z]
    Color,   ///< "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a] with components 0..1
    Record,  ///< an object described by its own table
    List,    ///< a list of records described by one table
    Texts,   ///< a list of texts (names of other things)
    Ints,    ///< a list of whole numbers in min..max
    Map,     ///< an object whose keys the designer names: values are records of `table`, or whole numbers
             ///< in min..max when there is no table
    Object,  ///< an object checked by a reader of its own (an animator controller), described in words
    Vec3s,   ///< a list of [x, y, z]
};

struct Field {
    std::string name;
    FieldType type = FieldType::Text;
    /// A missing required field is a mistake; an optional one reads as its default (or as absent).
    bool required = true;
    /// The value used when the field is missing; null when there is none (or it depends on other fields).
    nlohmann::json fallback;
    /// The default in words, when it depends on other fields ("anchorMin", "the name").
    std::string defaultNote;
    /// Range of an Int or Number, inclusive.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    /// Whether a Text may be "".
    bool allowEmpty = false;
    /// The names a Text may take (any text when empty), and the loader's words for another text.
    std::vector<std::string> names;
    std::string namesRule;
    /// The record of a Record field or of each element of a List.
    const Table* table = nullptr;
    /// The fewest elements a List or Texts needs, and the loader's words when there are fewer.
    std::size_t minItems = 0;
    std::string countRule;
    /// A Record, List element or Map value may also be written as a name (a text: a palette material).
    bool orName = false;
    /// A Record or List element may also be written as [x, y, z] (a point); a Number as [x, y, z] (a
    /// scale per axis).
    bool orVec3 = false;
    std::string meaning;

    // Chained setters, so that a table reads as a list of lines.
    Field& Default(nlohmann::json value) {
        fallback = std::move(value);
        required = false;
        return *this;
    }
    /// Optional with a default that depends on other fields, said in words.
    Field& DefaultIs(std::string note) {
        defaultNote = std::move(note);
        required = false;
        return *this;
    }
    /// Optional with no default: a missing field means "none".
    Field& Optional() {
        required = false;
        return *this;
    }
    Field& MayBeEmpty() {
        allowEmpty = true;
        return *this;
    }
    Field& AtLeast(std::size_t count, std::string rule) {
        minItems = count;
        countRule = std::move(rule);
        return *this;
    }
    Field& OneOf(std::vector<std::string> allowed, std::string rule = std::string()) {
        names = std::move(allowed);
        namesRule = std::move(rule);
        return *this;
    }
    Field& OrName() {
        orName = true;
        return *this;
    }
    Field& OrVec3() {
        orVec3 = true;
        return *this;
    }
    Field& Means(std::string text) {
        meaning = std::move(text);
        return *this;
    }
};

struct Table {
    Table() = default;
    Table(std::string tableName, std::string tableMeaning, std::vector<Field> tableFields)
        : name(std::move(tableName)), meaning(std::move(tableMeaning)), fields(std::move(tableFields)) {}

    /// Names the record in the schema's $defs and the reference's headings; unique within a file kind.
    std::string name;
    std::string meaning;
    std::vector<Field> fields;
    /// Rules across the record's fields a JSON Schema can say (its "allOf"), and the tables they name.
    nlohmann::json schemaRules = nlohmann::json::array();
    std::vector<const Table*> related;

    /// The field called `key`; a key not in the table is a mistake of the reading code, so it throws.
    const Field& Find(const std::string& key) const;
    std::vector<const char*> Names() const;
};

Field Int(std::string name, double min = std::numeric_limits<int>::min(),
          double max = std::numeric_limits<int>::max());
Field Number(std::string name, double min = -std::numeric_limits<float>::max(),
             double max = std::numeric_limits<float>::max());
Field Bool(std::string name);
Field Text(std::string name);
Field Vec2(std::string name);
Field Vec3(std::string name);
Field Color(std::string name);
Field Record(std::string name, const Table& table);
Field List(std::string name, const Table& table);
Field Texts(std::string name);
Field Ints(std::string name, double min, double max);
/// Designer-named records of `table`.
Field Map(std::string name, const Table& table);
/// Designer-named whole numbers in min..max.
Field IntMap(std::string name, double min, double max);
Field Object(std::string name);
Field Vec3s(std::string name);

/// "must be A, B or C" for up to three names, "must be one of A, B, C, D" for more.
std::string OneOfRule(const std::vector<std::string>& names);

}  // namespace content
