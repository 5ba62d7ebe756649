/*
 * Turns the field tables of the content readers into two outputs: a JSON Schema for one kind of
 * file and a Markdown reference for all kinds. FileKinds ties each kind to its root table, and
 * CollectTables finds the tables below that root. For the schema, RecordSchema calls FieldSchema
 * for each field; for the reference, WriteTable makes one row per field from the TypeWords,
 * RangeWords and DefaultWords helpers. Both go through the same NoMin, NoMax and Bound, so they
 * agree on which limits to state and how to write them.
 */
#include "content/ContentSchema.h"

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

#include "content/GameFileReader.h"
#include "content/HudFileReader.h"
#include "content/LevelsFileReader.h"
#include "content/ParkReader.h"

namespace content {

namespace {

using ordered = nlohmann::ordered_json;

// The limits the field builders use when a table gives none: not worth saying.
bool NoMin(const Field& f) {
    // The int limit counts as no limit only for types other than Number: a minimum of -2147483648
    // goes unsaid on an Int but is stated on a Number, whose own "no limit" is the lowest float.
    return !std::isfinite(f.min) ||
           (f.type != FieldType::Number && f.min <= std::numeric_limits<int>::min()) ||
           (f.type == FieldType::Number && f.min <= -std::numeric_limits<float>::max());
}
bool NoMax(const Field& f) {
    return !std::isfinite(f.max) ||
           (f.type != FieldType::Number && f.max >= std::numeric_limits<int>::max()) ||
           (f.type == FieldType::Number && f.max >= std::numeric_limits<float>::max());
}

/// A bound as JSON: an integer for a whole number, else a double.
ordered Bound(double v) {
    // Makes 3.0 print as 3 while 0.5 stays a double. The 9e15 guard lies just under 2^53, so the
    // cast is exact and cannot overflow; an infinite value fails it and stays a double.
    if (std::floor(v) == v && std::abs(v) < 9e15)
        return static_cast<long long>(v);
    return v;
}

/// The records below `table`, each once, in the order they first appear.
void CollectTables(const Table& table, std::vector<const Table*>& out) {
    // Tables named by fields come before the related ones. Each new table is added ahead of its
    // own children: if the root names B and C, and B names D, the result is B, D, C. The root
    // itself is not added unless a table below refers to it.
    std::vector<const Table*> below;
    for (const Field& f : table.fields) {
        if (f.table)
            below.push_back(f.table);
    }
    below.insert(below.end(), table.related.begin(), table.related.end());
    for (const Table* next : below) {
        bool seen = false;
        for (const Table* t : out) {
            // Tables are told apart by address. Two different ones with the same name would
            // overwrite each other under $defs, so that throws. Finding a table already in the
            // list also ends the recursion when tables refer to each other.
            if (t == next)
                seen = true;
            else if (t->name == next->name)
                throw std::logic_error("two tables are called " + t->name);
        }
        if (!seen) {
            out.push_back(next);
            CollectTables(*next, out);
        }
    }
}

// The name must be a key that JsonSchema puts under $defs: a collected table, or vec2, vec3 or
// color.
ordered Ref(const std::string& name) {
    return ordered{{"$ref", "#/$defs/" + name}};
}

// Works in three steps whose order matters: the plain schema for the type, then the other accepted
// forms around it, then description and default. Adding the last two after the wrapping keeps them
// beside oneOf, where they speak for the whole field and not for one of its forms.
ordered FieldSchema(const Field& f) {
    ordered s;
    switch (f.type) {
        case FieldType::Int:
        case FieldType::Number:
            s["type"] = f.type == FieldType::Int ? "integer" : "number";
            if (!NoMin(f))
                s["minimum"] = Bound(f.min);
            if (!NoMax(f))
                s["maximum"] = Bound(f.max);
            break;
        case FieldType::Bool:
            s["type"] = "boolean";
            break;
        case FieldType::Text:
            s["type"] = "string";
            // A fixed list of names already decides whether empty text is allowed, so minLength is
            // only set for free text.
            if (!f.names.empty())
                s["enum"] = f.names;
            else if (!f.allowEmpty)
                s["minLength"] = 1;
            break;
        case FieldType::Vec2:
            s = Ref("vec2");
            break;
        case FieldType::Vec3:
            s = Ref("vec3");
            break;
        case FieldType::Color:
            s = Ref("color");
            break;
        case FieldType::Record:
            s = Ref(f.table->name);
            break;
        case FieldType::List:
            s["type"] = "array";
            s["items"] = Ref(f.table->name);
            if (f.minItems > 0)
                s["minItems"] = f.minItems;
            break;
        case FieldType::Texts:
            s["type"] = "array";
            s["items"] = ordered{{"type", "string"}};
            if (f.minItems > 0)
                s["minItems"] = f.minItems;
            break;
        // The range limits each number, while minItems limits the length of the list, so they go
        // on different levels.
        case FieldType::Ints: {
            ordered item = {{"type", "integer"}};
            if (!NoMin(f))
                item["minimum"] = Bound(f.min);
            if (!NoMax(f))
                item["maximum"] = Bound(f.max);
            s["type"] = "array";
            s["items"] = item;
            if (f.minItems > 0)
                s["minItems"] = f.minItems;
            break;
        }
        case FieldType::Map:
            s["type"] = "object";
            // A map has free keys, so only its values are described: records when there is a
            // table, otherwise whole numbers within the field's range.
            if (f.table) {
                s["additionalProperties"] = Ref(f.table->name);
            } else {
                ordered value = {{"type", "integer"}};
                if (!NoMin(f))
                    value["minimum"] = Bound(f.min);
                if (!NoMax(f))
                    value["maximum"] = Bound(f.max);
                s["additionalProperties"] = value;
            }
            break;
        case FieldType::Object:
            s["type"] = "object";
            break;
        case FieldType::Vec3s:
            s["type"] = "array";
            s["items"] = Ref("vec3");
            if (f.minItems > 0)
                s["minItems"] = f.minItems;
            break;
    }
    // The other ways of writing the value (of a Map value, of each element of a List).
    auto alternatives = [&f](ordered one) {
        // Calling array() outright makes a one-element array; bare braces around a single value
        // could be read as a copy of it. With orName set, the result is a oneOf of the plain form
        // and a non-empty string.
        ordered any = ordered::array({one});
        if (f.orName)
            any.push_back(ordered{{"type", "string"}, {"minLength", 1}});
        if (f.orVec3)
            any.push_back(Ref("vec3"));
        return any.size() == 1 ? one : ordered{{"oneOf", any}};
    };
    // In a List or Map the choice belongs to each element, so the inner schema is wrapped and the
    // container stays an array or object.
    if (f.orName || f.orVec3) {
        if (f.type == FieldType::List)
            s["items"] = alternatives(s["items"]);
        else if (f.type == FieldType::Map)
            s["additionalProperties"] = alternatives(s["additionalProperties"]);
        else
            s = alternatives(s);
    }
    std::string description = f.meaning;
    // A meaning "Top speed." with the note "same as the park" becomes "Top speed. Default: same as
    // the park.".
    if (!f.defaultNote.empty())
        description += (description.empty() ? "" : " ") + std::string("Default: ") + f.defaultNote + ".";
    if (!description.empty())
        s["description"] = description;
    // The fallback is plain json, so it passes through text to become the ordered type used here.
    if (!f.fallback.is_null())
        s["default"] = ordered::parse(f.fallback.dump());
    return s;
}

// Lists the fields in table order and closes the record with additionalProperties false, so a
// misspelt key is flagged. A field must therefore be in the table before a file may use it.
ordered RecordSchema(const Table& table) {
    ordered s;
    s["type"] = "object";
    if (!table.meaning.empty())
        s["description"] = table.meaning;
    ordered properties = ordered::object();
    ordered required = ordered::array();
    for (const Field& f : table.fields) {
        properties[f.name] = FieldSchema(f);
        if (f.required)
            required.push_back(f.name);
    }
    s["properties"] = properties;
    if (!required.empty())
        s["required"] = required;
    s["additionalProperties"] = false;
    // Entries of allOf must hold in addition to the properties above, which leaves room for rules
    // that one field's schema cannot express.
    if (!table.schemaRules.empty())
        s["allOf"] = ordered::parse(table.schemaRules.dump());
    return s;
}

// Equal lower and upper item counts fix the length: Numbers(2) refuses both [1] and [1, 2, 3].
ordered Numbers(std::size_t count) {
    return ordered{
        {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", count}, {"maxItems", count}};
}

// --- the reference ---
std::string Anchor(const std::string& heading) {
    // Has to match the id a Markdown viewer derives from the heading, or the links in the type
    // column lead nowhere. Letters are lowered, spaces become dashes and other punctuation is
    // dropped: "game.json: Ride" gives "gamejson-ride".
    std::string out;
    for (char c : heading) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ')
            out += '-';
    }
    return out;
}

std::string Heading(const FileKind& kind, const Table& table) {
    // The file name in front keeps headings apart when two files use the same table, so each gets
    // its own anchor.
    return table.name == kind.file ? kind.file : kind.file + ": " + table.name;
}

std::string Link(const FileKind& kind, const Table& table) {
    return "[" + table.name + "](#" + Anchor(Heading(kind, table)) + ")";
}

// A bare pipe would end the table cell early and shift the rest of the row.
std::string Cell(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '<')
            out += "&lt;";  // "<name>" would read as a tag
        else
            out += c;
    }
    return out;
}

std::string Value(const nlohmann::json& v) {
    if (v.is_string())
        return "`\"" + v.get<std::string>() + "\"`";
    return "`" + v.dump() + "`";
}

std::string Number(double v) {
    return Bound(v).dump();
}

// Links take the kind being written, so a table shared by several files is linked to its copy in
// the same file's section.
std::string TypeWords(const FileKind& kind, const Field& f) {
    switch (f.type) {
        case FieldType::Int:
            return "whole number";
        case FieldType::Number:
            return "number";
        case FieldType::Bool:
            return "true or false";
        case FieldType::Text:
            return "text";
        case FieldType::Vec2:
            return "[x, y]";
        case FieldType::Vec3:
            return "[x, y, z]";
        case FieldType::Color:
            return "colour";
        case FieldType::Record:
            return Link(kind, *f.table);
        case FieldType::List:
            return "list of " + Link(kind, *f.table);
        case FieldType::Texts:
            return "list of texts";
        case FieldType::Ints:
            return "list of whole numbers";
        case FieldType::Map:
            return f.table ? "names to " + Link(kind, *f.table) : "names to whole numbers";
        case FieldType::Object:
            return "object";
        case FieldType::Vec3s:
            return "list of [x, y, z]";
    }
    return "";
}

std::string BaseRangeWords(const Field& f);

std::string RangeWords(const Field& f) {
    // Adds the other accepted forms to the range: a Number from 0 to 5 with orName reads "0 to 5;
    // or a name". For a List with at least 2 items it reads "at least 2; or a name each", since
    // the choice is made per element.
    std::string words = BaseRangeWords(f);
    if (f.orName || f.orVec3) {
        std::string also = f.orName ? "or a name" : "";
        if (f.orVec3)
            also += std::string(also.empty() ? "" : ", ") + "or [x, y, z]";
        words += (words.empty() ? "" : "; ") + also + (f.type == FieldType::List ? " each" : "");
    }
    return words;
}

std::string BaseRangeWords(const Field& f) {
    switch (f.type) {
        case FieldType::Int:
        case FieldType::Number:
        case FieldType::Ints:
        case FieldType::Map:
            // The range of a Map is about whole-number values; with a table the values are
            // records, whose limits stand in their own section.
            if (f.type == FieldType::Map && f.table)
                return "";
            if (!NoMin(f) && !NoMax(f))
                return Number(f.min) + " to " + Number(f.max);
            if (!NoMin(f))
                return "at least " + Number(f.min);
            if (!NoMax(f))
                return "at most " + Number(f.max);
            return "";
        case FieldType::Text: {
            if (f.names.empty())
                return f.allowEmpty ? "" : "not empty";
            std::string names;
            for (const std::string& n : f.names) names += (names.empty() ? "" : ", ") + ("`" + n + "`");
            return names;
        }
        case FieldType::Color:
            return "`\"#rrggbb\"`, `\"#rrggbbaa\"`, [r, g, b] or [r, g, b, a], each 0 to 1";
        case FieldType::List:
        case FieldType::Texts:
            return f.minItems > 0 ? "at least " + std::to_string(f.minItems) : "";
        default:
            return "";
    }
}

// The first match wins: required, then a fallback value, then a note. A field with both a fallback
// and a note shows only the fallback here, while the schema carries both.
std::string DefaultWords(const Field& f) {
    if (f.required)
        return "required";
    if (!f.fallback.is_null())
        return "default " + Value(f.fallback);
    if (!f.defaultNote.empty())
        return "default: " + f.defaultNote;
    return "optional";
}

void WriteTable(std::ostringstream& out, const FileKind& kind, const Table& table) {
    out << "### " << Heading(kind, table) << "\n\n";
    if (!table.meaning.empty())
        out << table.meaning << "\n\n";
    out << "| Field | Type | Range or names | Required or default | Meaning |\n";
    out << "|---|---|---|---|---|\n";
    for (const Field& f : table.fields) {
        out << "| `" << f.name << "` | " << Cell(TypeWords(kind, f)) << " | " << Cell(RangeWords(f)) << " | "
            << Cell(DefaultWords(f)) << " | " << Cell(f.meaning) << " |\n";
    }
    // The blank line ends the Markdown table, so that the next heading is not taken as part of it.
    out << "\n";
}

}  // namespace

const std::vector<FileKind>& FileKinds() {
    // Built on the first call and kept until the program ends, so the pointers that FindFileKind
    // hands out stay valid.
    static const std::vector<FileKind> kinds = {
        {"game", "game.json", &GameFileTable()},
        {"levels", "levels.json", &LevelsFileTable()},
        {"hud", "hud.json", &HudFileTable()},
        {"park", "park.json", &ParkFileTable()},
    };
    return kinds;
}

const FileKind* FindFileKind(const std::string& name) {
    for (const FileKind& k : FileKinds()) {
        // Takes the short kind or the file name, "park" or "park.json", with exact case.
        if (name == k.kind || name == k.file)
            return &k;
    }
    return nullptr;
}

// The root table is written straight into the top level, and the tables below it go under $defs,
// where the references from FieldSchema find them.
nlohmann::ordered_json JsonSchema(const FileKind& kind) {
    const Table& root = *kind.root;
    ordered s;
    s["$schema"] = "https://json-schema.org/draft/2020-12/schema";
    s["title"] = "Parkloop content/" + kind.file;
    s["description"] = root.meaning + " Made by `parkloop content schema " + kind.kind +
                       "` from the loader's tables; see docs/content.md.";
    const ordered record = RecordSchema(root);
    for (auto it = record.begin(); it != record.end(); ++it) {
        // The description set above already holds the root's meaning plus a note on how the schema
        // is made; copying the record's own would overwrite it.
        if (it.key() != "description")
            s[it.key()] = it.value();
    }
    std::vector<const Table*> tables;
    CollectTables(root, tables);
    ordered defs = ordered::object();
    for (const Table* t : tables) defs[t->name] = RecordSchema(*t);
    // These shared shapes are defined in every schema, whether or not the kind uses them, so Ref
    // can name them without a check.
    defs["vec2"] = Numbers(2);
    defs["vec3"] = Numbers(3);
    // Exactly six or eight hex digits: "#ff8800" and "#ff880080" match, the short "#f80" does not.
    ordered hex = {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}};
    ordered components = {{"type", "array"},
                          {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}},
                          {"minItems", 3},
                          {"maxItems", 4}};
    defs["color"] = {
        {"description", "\"#rrggbb\", \"#rrggbbaa\", [r, g, b] or [r, g, b, a] with components 0..1."},
        {"oneOf", {hex, components}}};
    s["$defs"] = defs;
    return s;
}

std::string JsonSchemaText(const FileKind& kind) {
    // Indents by two spaces and ends with a newline, which dump leaves out.
    return JsonSchema(kind).dump(2) + "\n";
}

std::string ContentReference() {
    std::ostringstream out;
    out << "# Content reference\n\n"
           "Every field of the designer's files in `content/`, with its type, range or allowed names, "
           "default "
           "and meaning. This page is made by `parkloop content reference` from the tables the loader checks "
           "the files against (`src/content/*Reader.cpp`), like the JSON Schemas in `content/schema/` "
           "(`parkloop content schema KIND`); a test fails when either differs from the tables, so edit the "
           "tables and regenerate, never this page.\n\n"
           "A whole number may be written `3` or `3.0`. A field that is not listed is a mistake (so a "
           "misspelt "
           "key is never silently ignored). Rules between fields and files (names that must exist, duplicate "
           "indices, points off the ground) are checked by the loader and said in its messages.\n\n";
    for (const FileKind& kind : FileKinds()) {
        out << "## " << kind.file << "\n\n"
            << kind.root->meaning << " Schema: [content/schema/" << kind.kind << ".json](../content/schema/"
            << kind.kind << ".json).\n\n";
        WriteTable(out, kind, *kind.root);
        // A new list for each kind, so a table used by two files is written out in both sections.
        std::vector<const Table*> tables;
        CollectTables(*kind.root, tables);
        for (const Table* t : tables) WriteTable(out, kind, *t);
    }
    std::string text = out.str();
    // WriteTable closes with an empty line, so the text ends in two newlines and dropping one
    // leaves a normal end of file. The introduction keeps the text from being empty, which
    // pop_back requires.
    text.pop_back();  // one newline at the end
    return text;
}

}  // namespace content
