/*
 * Builds the field descriptions that tables are made of and looks them up by key. Each factory
 * goes through Make, so a new field is required, has no default and has an infinite range until
 * the factory or a chained setter changes that. Record, List and Map keep only the address of the
 * table they are given, so that table must outlive the field.
 */
#include "content/FieldTable.h"

#include <stdexcept>

namespace content {

namespace {
Field Make(std::string name, FieldType type) {
    Field f;
    f.name = std::move(name);
    f.type = type;
    return f;
}
}  // namespace

// Scans in declaration order and returns the first match, so a second field with the same name
// would never be reached.
const Field& Table::Find(const std::string& key) const {
    for (const Field& f : fields) {
        if (f.name == key)
            return f;
    }
    throw std::logic_error("the table " + name + " has no field " + key);
}

// The pointers lead into the fields' own name strings, so they hold only while this table lives
// and its fields stay unchanged.
std::vector<const char*> Table::Names() const {
    std::vector<const char*> out;
    out.reserve(fields.size());
    for (const Field& f : fields) out.push_back(f.name.c_str());
    return out;
}

Field Int(std::string name, double min, double max) {
    Field f = Make(std::move(name), FieldType::Int);
    f.min = min;
    f.max = max;
    return f;
}

Field Number(std::string name, double min, double max) {
    Field f = Make(std::move(name), FieldType::Number);
    f.min = min;
    f.max = max;
    return f;
}

Field Bool(std::string name) {
    return Make(std::move(name), FieldType::Bool);
}

Field Text(std::string name) {
    return Make(std::move(name), FieldType::Text);
}

Field Vec2(std::string name) {
    return Make(std::move(name), FieldType::Vec2);
}

Field Vec3(std::string name) {
    return Make(std::move(name), FieldType::Vec3);
}

Field Color(std::string name) {
    return Make(std::move(name), FieldType::Color);
}

Field Record(std::string name, const Table& table) {
    Field f = Make(std::move(name), FieldType::Record);
    f.table = &table;
    return f;
}

Field List(std::string name, const Table& table) {
    Field f = Make(std::move(name), FieldType::List);
    f.table = &table;
    return f;
}

Field Texts(std::string name) {
    return Make(std::move(name), FieldType::Texts);
}

Field Ints(std::string name, double min, double max) {
    Field f = Make(std::move(name), FieldType::Ints);
    f.min = min;
    f.max = max;
    return f;
}

Field Map(std::string name, const Table& table) {
    Field f = Make(std::move(name), FieldType::Map);
    f.table = &table;
    return f;
}

// Shares FieldType::Map with Map; the table left null is what marks the values as whole numbers.
Field IntMap(std::string name, double min, double max) {
    Field f = Make(std::move(name), FieldType::Map);
    f.min = min;
    f.max = max;
    return f;
}

Field Object(std::string name) {
    return Make(std::move(name), FieldType::Object);
}

Field Vec3s(std::string name) {
    return Make(std::move(name), FieldType::Vec3s);
}

std::string OneOfRule(const std::vector<std::string>& names) {
    std::string list;
    // Two names give "must be A or B", three give "must be A, B or C"; an empty list leaves just
    // "must be ".
    if (names.size() <= 3) {
        for (std::size_t i = 0; i < names.size(); ++i)
            list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
        return "must be " + list;
    }
    for (std::size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : ", ") + names[i];
    return "must be one of " + list;
}

}  // namespace content
