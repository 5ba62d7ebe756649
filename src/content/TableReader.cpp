/*
 * Answers typed reads by joining two parts: the table gives a field's type, default and limits,
 * and the wrapped Reader looks the value up and reports designer mistakes. The typed getters pass
 * through Get first, so a read with the wrong type throws before the file's value is touched.
 * Overloads that take a default or a range from the caller use it in place of the table's. Nested
 * records and list elements come back as new TableReaders on the field's own table, which repeats
 * the key check at each level.
 */
#include "content/TableReader.h"

#include <stdexcept>

namespace content {

namespace {
// A JSON null in the table means that no default is given. It becomes nullopt, which keeps "no
// default" apart from a real default such as 0 or false.
template <class T>
std::optional<T> FallbackOf(const Field& f) {
    if (f.fallback.is_null())
        return std::nullopt;
    return f.fallback.get<T>();
}

// The elements are indexed without a length check, so a default in the table must hold at least
// two numbers.
std::optional<glm::vec2> Vec2Of(const Field& f) {
    if (f.fallback.is_null())
        return std::nullopt;
    return glm::vec2(f.fallback[0].get<float>(), f.fallback[1].get<float>());
}

std::optional<glm::vec3> Vec3Of(const Field& f) {
    if (f.fallback.is_null())
        return std::nullopt;
    return glm::vec3(f.fallback[0].get<float>(), f.fallback[1].get<float>(), f.fallback[2].get<float>());
}

// Alpha may be left out of a default: [1, 0.5, 0] becomes (1, 0.5, 0, 1), while a fourth element
// is taken as given.
std::optional<glm::vec4> ColorOf(const Field& f) {
    if (f.fallback.is_null())
        return std::nullopt;
    const nlohmann::json& c = f.fallback;
    return glm::vec4(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                     c.size() > 3 ? c[3].get<float>() : 1.0f);
}
}  // namespace

// Only the table's address is kept, so the table must outlive this reader. The key check has to
// use _r, because the parameter has been moved from by then.
TableReader::TableReader(Reader reader, const Table& table) : _r(std::move(reader)), _table(&table) {
    _r.AllowOnly(table.Names());
}

// The match is exact: reading an Int field through Number throws, even though its value would fit
// a float. The returned reference points into the table.
const Field& TableReader::Get(const std::string& key, FieldType type) const {
    const Field& f = _table->Find(key);
    if (f.type != type)
        throw std::logic_error("the field " + _table->name + "." + key + " is read with another type");
    return f;
}

// The table's limits are cast to int, so those of an Int field must fit that type.
int TableReader::Int(const std::string& key) const {
    const Field& f = Get(key, FieldType::Int);
    return _r.Int(key, FallbackOf<int>(f), static_cast<int>(f.min), static_cast<int>(f.max));
}

// Get is called only for its checks and its result is dropped; the table's own default and limits
// play no part here.
int TableReader::Int(const std::string& key, std::optional<int> fallback, int min, int max) const {
    Get(key, FieldType::Int);
    return _r.Int(key, fallback, min, max);
}

float TableReader::Number(const std::string& key) const {
    const Field& f = Get(key, FieldType::Number);
    return _r.Float(key, FallbackOf<float>(f), static_cast<float>(f.min), static_cast<float>(f.max));
}

// Only the default is the caller's; the range still comes from the table.
float TableReader::Number(const std::string& key, float fallback) const {
    const Field& f = Get(key, FieldType::Number);
    return _r.Float(key, fallback, static_cast<float>(f.min), static_cast<float>(f.max));
}

float TableReader::Number(const std::string& key, std::optional<float> fallback, float min, float max) const {
    Get(key, FieldType::Number);
    return _r.Float(key, fallback, min, max);
}

bool TableReader::Bool(const std::string& key) const {
    return _r.Bool(key, FallbackOf<bool>(Get(key, FieldType::Bool)));
}

bool TableReader::Bool(const std::string& key, bool fallback) const {
    Get(key, FieldType::Bool);
    return _r.Bool(key, fallback);
}

// Settles the default, reads the text, then holds it against the field's list of names, if there
// is one.
std::string TableReader::Text(const std::string& key) const {
    const Field& f = Get(key, FieldType::Text);
    // An optional text without a default reads as "" when missing: "none".
    std::optional<std::string> fallback = FallbackOf<std::string>(f);
    // A required field without a default keeps nullopt, so its absence is not passed off as an
    // empty text.
    if (!f.required && !fallback)
        fallback = std::string();
    std::string s = _r.String(key, fallback, f.allowEmpty);
    // An empty text skips the name check; otherwise a missing optional field would be reported as
    // a wrong name.
    if (f.names.empty() || s.empty())
        return s;
    // The comparison is exact and case-sensitive: "Red" does not match "red".
    for (const std::string& name : f.names) {
        if (s == name)
            return s;
    }
    // The field's own wording of the rule wins; without one, the rule is made from the list of
    // names.
    _r.Fail(key, f.namesRule.empty() ? OneOfRule(f.names) : f.namesRule);
    return std::string();
}

glm::vec2 TableReader::Vec2(const std::string& key) const {
    return _r.Vec2(key, Vec2Of(Get(key, FieldType::Vec2)));
}

glm::vec2 TableReader::Vec2(const std::string& key, glm::vec2 fallback) const {
    Get(key, FieldType::Vec2);
    return _r.Vec2(key, fallback);
}

glm::vec3 TableReader::Vec3(const std::string& key) const {
    return _r.Vec3(key, Vec3Of(Get(key, FieldType::Vec3)));
}

glm::vec3 TableReader::Vec3(const std::string& key, glm::vec3 fallback) const {
    Get(key, FieldType::Vec3);
    return _r.Vec3(key, fallback);
}

glm::vec4 TableReader::Color(const std::string& key) const {
    return _r.Color(key, ColorOf(Get(key, FieldType::Color)));
}

glm::vec4 TableReader::Color(const std::string& key, glm::vec4 fallback) const {
    Get(key, FieldType::Color);
    return _r.Color(key, fallback);
}

// Uses Find instead of Get because three field types are accepted here, while Get compares with
// just one.
Reader TableReader::Member(const std::string& key) const {
    const Field& f = _table->Find(key);
    if (f.type != FieldType::Map && f.type != FieldType::Object && f.type != FieldType::Record)
        throw std::logic_error("the field " + _table->name + "." + key + " is not an object");
    return _r.Member(key, f.required);
}

// The field's table pointer is dereferenced, so a Record field must have one.
TableReader TableReader::Record(const std::string& key) const {
    const Field& f = Get(key, FieldType::Record);
    return TableReader(_r.Member(key, f.required), *f.table);
}

std::vector<TableReader> TableReader::List(const std::string& key) const {
    const Field& f = Get(key, FieldType::List);
    std::vector<TableReader> out;
    // The elements are moved out of the temporary vector, which the loop keeps alive until it
    // ends. They all share the one table of the field.
    for (Reader& e : _r.Array(key, f.required)) out.emplace_back(std::move(e), *f.table);
    return out;
}

std::vector<Reader> TableReader::Elements(const std::string& key) const {
    const Field& f = _table->Find(key);
    if (f.type != FieldType::List && f.type != FieldType::Texts && f.type != FieldType::Ints &&
        f.type != FieldType::Vec3s)
        throw std::logic_error("the field " + _table->name + "." + key + " is not a list");
    return _r.Array(key, f.required);
}

// The caller supplies the count, so it decides what counts as an element. With a minimum of 3, a
// count of 2 is reported and 3 passes.
void TableReader::CheckCount(const std::string& key, std::size_t count) const {
    const Field& f = _table->Find(key);
    if (count < f.minItems)
        _r.Fail(key, f.countRule);
}

}  // namespace content
