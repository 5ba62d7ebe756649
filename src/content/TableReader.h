#pragma once
// Reads one record of a designer's file through the table of its fields (FieldTable.h): the keys are
// checked against the table when the record is opened, and each getter takes the field's type, range,
// allowed names and default from the table, so the rules live in one place. Asking for a field the table
// does not have, or with the wrong type, is a mistake of the reading code and throws std::logic_error.
#include <string>
#include <vector>

#include "content/FieldTable.h"
#include "content/Reader.h"

namespace content {

class TableReader {
public:
    /// Opens `reader` as a record of `table`: every key it holds must be a field of the table.
    TableReader(Reader reader, const Table& table);

    const Reader& At() const { return _r; }
    const Table& Fields() const { return *_table; }
    bool Has(const std::string& key) const { return _r.Has(key); }
    bool IsObject() const { return _r.IsObject(); }
    void Fail(const std::string& rule) const { _r.Fail(rule); }
    void Fail(const std::string& key, const std::string& rule) const { _r.Fail(key, rule); }

    int Int(const std::string& key) const;
    /// With a default or range that depends on other fields (the table says so in words).
    int Int(const std::string& key, std::optional<int> fallback, int min, int max) const;
    float Number(const std::string& key) const;
    float Number(const std::string& key, float fallback) const;
    float Number(const std::string& key, std::optional<float> fallback, float min, float max) const;
    bool Bool(const std::string& key) const;
    bool Bool(const std::string& key, bool fallback) const;
    /// A text; one of the table's names when it lists any (else reported, and read as "").
    std::string Text(const std::string& key) const;
    glm::vec2 Vec2(const std::string& key) const;
    glm::vec2 Vec2(const std::string& key, glm::vec2 fallback) const;
    glm::vec3 Vec3(const std::string& key) const;
    glm::vec3 Vec3(const std::string& key, glm::vec3 fallback) const;
    glm::vec4 Color(const std::string& key) const;
    glm::vec4 Color(const std::string& key, glm::vec4 fallback) const;
    /// The object member `key`, opened with the field's own table.
    TableReader Record(const std::string& key) const;
    /// The elements of the list `key`, each opened with the field's table.
    std::vector<TableReader> List(const std::string& key) const;
    /// The object member `key` of a Map, Object or Record field, unopened (its keys are the designer's).
    Reader Member(const std::string& key) const;
    /// The elements of a list of texts or records, unopened (for lists whose elements are checked by hand).
    std::vector<Reader> Elements(const std::string& key) const;
    /// Reports the field's rule for too few elements when `count` is below its minimum.
    void CheckCount(const std::string& key, std::size_t count) const;

private:
    const Field& Get(const std::string& key, FieldType type) const;

    Reader _r;
    const Table* _table;
};

}  // namespace content
