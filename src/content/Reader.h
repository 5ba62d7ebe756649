#pragma once
// Typed, validating access to one JSON value of a content file. Every getter checks type and limits and
// reports a mistake with the value's path ("gameData.AttractionsInfo[2].StartIncome") instead of
// throwing, so one pass finds every mistake in a file.
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "content/Diagnostics.h"

namespace content {

class Reader {
public:
    Reader(const nlohmann::json& value, std::string file, std::string path, Diagnostics& diagnostics)
        : _value(&value), _file(std::move(file)), _path(std::move(path)), _diag(&diagnostics) {}

    const nlohmann::json& Value() const { return *_value; }
    const std::string& Path() const { return _path; }
    const std::string& File() const { return _file; }
    Diagnostics& Diag() const { return *_diag; }
    bool IsObject() const { return _value->is_object(); }
    bool Has(const std::string& key) const { return _value->is_object() && _value->contains(key); }

    /// Reports a mistake at this value (or at `key` below it).
    void Fail(const std::string& rule) const { _diag->Error(_file, _path, rule); }
    void Fail(const std::string& key, const std::string& rule) const { _diag->Error(_file, Join(key), rule); }

    /// The object member `key`; a missing required member is reported and read as null.
    Reader Member(const std::string& key, bool required = true) const;
    /// The array member `key`, one Reader per element; a missing one reads as empty.
    std::vector<Reader> Array(const std::string& key, bool required = true) const;
    /// Checks that every member of this object is one of `known`, so a misspelt key is not silently ignored.
    /// On an element of a list that is not an object (`"levels": [-1]`) it reports that instead.
    void AllowOnly(std::initializer_list<const char*> known) const;
    void AllowOnly(const std::vector<const char*>& known) const;

    int Int(const std::string& key, std::optional<int> fallback = std::nullopt,
            int min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max()) const;
    float Float(const std::string& key, std::optional<float> fallback = std::nullopt,
                float min = -std::numeric_limits<float>::max(),
                float max = std::numeric_limits<float>::max()) const;
    bool Bool(const std::string& key, std::optional<bool> fallback = std::nullopt) const;
    std::string String(const std::string& key, std::optional<std::string> fallback = std::nullopt,
                       bool allowEmpty = false) const;
    glm::vec2 Vec2(const std::string& key, std::optional<glm::vec2> fallback = std::nullopt) const;
    glm::vec3 Vec3(const std::string& key, std::optional<glm::vec3> fallback = std::nullopt) const;
    /// [r, g, b] or [r, g, b, a], each 0..1, or "#rrggbb" / "#rrggbbaa".
    glm::vec4 Color(const std::string& key, std::optional<glm::vec4> fallback = std::nullopt) const;

private:
    /// The path of `key` below this value; a key from the file is quoted at most MaxQuotedChars long.
    std::string Join(const std::string& key) const {
        return _path.empty() ? Excerpt(key) : _path + "." + Excerpt(key);
    }
    const nlohmann::json* Find(const std::string& key, bool required, bool hasFallback) const;
    std::optional<std::vector<float>> Numbers(const std::string& key, std::size_t minCount,
                                              std::size_t maxCount, bool required) const;

    const nlohmann::json* _value;
    std::string _file;
    std::string _path;
    Diagnostics* _diag;
    bool _element = false;  ///< an element of a list, whose type no one has checked yet
};

/// Reads and parses a JSON file of at most MaxTextFileBytes; a missing or oversized file, a syntax error,
/// a number beyond double range or nesting past MaxJsonDepth is reported, located where it can be.
std::optional<nlohmann::json> ReadJsonFile(const std::string& path, const std::string& shownName,
                                           Diagnostics& diagnostics);
/// The same for a text already in memory.
std::optional<nlohmann::json> ParseJsonDocument(const std::string& text, const std::string& shownName,
                                                Diagnostics& diagnostics);

}  // namespace content
