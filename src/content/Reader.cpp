/*
 * Looks up members of a JSON object and converts them to typed values, reporting mistakes to the
 * diagnostics and carrying on with a substitute. The getters go through Find, which decides
 * whether absence is an error; a wrong type or range is reported by the getter itself, even when a
 * fallback exists. Member and Array hand out child readers with longer paths, so messages name the
 * exact place. Readers point into the parsed document and the diagnostics without owning them, so
 * both must outlive the readers.
 */
#include "content/Reader.h"

#include <cmath>
#include <set>
#include <sstream>

#include "content/JsonText.h"
#include "content/TextFile.h"

namespace content {

namespace {
// Reader keeps a pointer to its value, so the null that stands in for an absent member needs
// static lifetime; a temporary would leave that pointer dangling.
const nlohmann::json& Null() {
    static const nlohmann::json null;
    return null;
}

std::string TypeName(const nlohmann::json& v) {
    return v.type_name();
}
}  // namespace

// Returns a pointer into the document, or nullptr when the caller should use its substitute.
// Absence is reported only if the member is required and has no fallback.
const nlohmann::json* Reader::Find(const std::string& key, bool required, bool hasFallback) const {
    if (!_value->is_object()) {
        // The parent's type was reported where it was read; do not repeat it for every member.
        return nullptr;
    }
    auto it = _value->find(key);
    if (it == _value->end()) {
        if (required && !hasFallback)
            Fail(key, "is missing");
        return nullptr;
    }
    return &*it;
}

Reader Reader::Member(const std::string& key, bool required) const {
    const nlohmann::json* v = Find(key, required, false);
    if (v && !v->is_object()) {
        Fail(key, "must be an object, not " + TypeName(*v));
        v = nullptr;  // reported once here; its members then read as missing without more lines
    }
    // The path is extended even when the value is null, so a later message still names the
    // intended member. For "camera": 5 there is one report here, and lookups through the returned
    // reader then stay quiet because Find ignores values that are not objects.
    return Reader(v ? *v : Null(), _file, Join(key), *_diag);
}

std::vector<Reader> Reader::Array(const std::string& key, bool required) const {
    std::vector<Reader> out;
    const nlohmann::json* v = Find(key, required, false);
    if (!v)
        return out;
    if (!v->is_array()) {
        Fail(key, "must be a list, not " + TypeName(*v));
        return out;
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        out.emplace_back((*v)[i], _file, Join(key) + "[" + std::to_string(i) + "]", *_diag);
        // Array does not check the types of its elements, since a list may hold numbers or points
        // as well as records. The mark lets AllowOnly report a wrong type once an element is
        // treated as a record.
        out.back()._element = true;
    }
    return out;
}

void Reader::AllowOnly(std::initializer_list<const char*> known) const {
    AllowOnly(std::vector<const char*>(known));
}

void Reader::AllowOnly(const std::vector<const char*>& known) const {
    if (!_value->is_object()) {
        // A list element read as a record is checked here, where its reader first asks for members; a
        // missing or mistyped member was reported where it was looked up.
        if (_element)
            Fail("must be an object, not " + TypeName(*_value));
        return;
    }
    std::set<std::string> names(known.begin(), known.end());
    for (auto it = _value->begin(); it != _value->end(); ++it) {
        if (!names.count(it.key()))
            Fail(it.key(), "is not a known setting here");
    }
}

int Reader::Int(const std::string& key, std::optional<int> fallback, int min, int max) const {
    const nlohmann::json* v = Find(key, true, fallback.has_value());
    if (!v)
        return fallback.value_or(0);
    // A float without a fraction is accepted, so 3.0 reads as 3 while 3.5 is refused.
    if (!v->is_number_integer() &&
        !(v->is_number_float() && std::floor(v->get<double>()) == v->get<double>())) {
        Fail(key, "must be a whole number");
        return fallback.value_or(0);
    }
    // A double holds each 32-bit int exactly, so the range can be tested before narrowing.
    // 5000000000 is reported here instead of reaching the cast, where the conversion would be
    // undefined.
    double d = v->get<double>();
    if (d < min || d > max) {
        Fail(key, "must be between " + std::to_string(min) + " and " + std::to_string(max));
        // Without a fallback, a value out of range reads as min, which keeps the result within the
        // caller's limits.
        return fallback.value_or(min);
    }
    return static_cast<int>(d);
}

float Reader::Float(const std::string& key, std::optional<float> fallback, float min, float max) const {
    const nlohmann::json* v = Find(key, true, fallback.has_value());
    if (!v)
        return fallback.value_or(0.0f);
    if (!v->is_number()) {
        Fail(key, "must be a number");
        return fallback.value_or(0.0f);
    }
    double d = v->get<double>();
    // Compared as the float it is kept in, so the bound the message names ("between 0.1 and 50") is
    // itself accepted although 0.1 is a little below 0.1f.
    const float kept = static_cast<float>(d);
    // The finite tests are needed besides the bounds, because NaN compares false with both and
    // would slip through.
    if (!std::isfinite(d) || !std::isfinite(kept) || kept < min || kept > max) {
        std::ostringstream rule;
        rule << "must be between " << min << " and " << max;
        Fail(key, rule.str());
        return fallback.value_or(min);
    }
    return static_cast<float>(d);
}

bool Reader::Bool(const std::string& key, std::optional<bool> fallback) const {
    const nlohmann::json* v = Find(key, true, fallback.has_value());
    if (!v)
        return fallback.value_or(false);
    // Numbers are not taken as truth values: 0 and 1 are reported.
    if (!v->is_boolean()) {
        Fail(key, "must be true or false");
        return fallback.value_or(false);
    }
    return v->get<bool>();
}

std::string Reader::String(const std::string& key, std::optional<std::string> fallback,
                           bool allowEmpty) const {
    const nlohmann::json* v = Find(key, true, fallback.has_value());
    if (!v)
        return fallback.value_or("");
    if (!v->is_string()) {
        Fail(key, "must be a text");
        return fallback.value_or("");
    }
    std::string s = v->get<std::string>();
    // The emptiness rule applies to text from the file; a fallback is returned unchecked and may
    // be empty.
    if (s.empty() && !allowEmpty) {
        Fail(key, "must not be empty");
        return fallback.value_or("");
    }
    return s;
}

// All or nothing: a wrong length or a single bad element gives nullopt, so callers can index up to
// minCount - 1 without checking.
std::optional<std::vector<float>> Reader::Numbers(const std::string& key, std::size_t minCount,
                                                  std::size_t maxCount, bool required) const {
    // An optional list counts as having a fallback, so its absence is not reported; a malformed
    // one still is.
    const nlohmann::json* v = Find(key, required, !required);
    if (!v)
        return std::nullopt;
    if (!v->is_array() || v->size() < minCount || v->size() > maxCount) {
        Fail(key, minCount == maxCount ? "must be a list of " + std::to_string(minCount) + " numbers"
                                       : "must be a list of " + std::to_string(minCount) + " to " +
                                             std::to_string(maxCount) + " numbers");
        return std::nullopt;
    }
    std::vector<float> out;
    for (const auto& n : *v) {
        if (!n.is_number() || !std::isfinite(n.get<double>())) {
            Fail(key, "must hold numbers only");
            return std::nullopt;
        }
        out.push_back(n.get<float>());
    }
    return out;
}

glm::vec2 Reader::Vec2(const std::string& key, std::optional<glm::vec2> fallback) const {
    // Giving a fallback is what makes the member optional. The fallback also replaces a malformed
    // list, after the report.
    auto n = Numbers(key, 2, 2, !fallback.has_value());
    return n ? glm::vec2((*n)[0], (*n)[1]) : fallback.value_or(glm::vec2(0.0f));
}

glm::vec3 Reader::Vec3(const std::string& key, std::optional<glm::vec3> fallback) const {
    auto n = Numbers(key, 3, 3, !fallback.has_value());
    return n ? glm::vec3((*n)[0], (*n)[1], (*n)[2]) : fallback.value_or(glm::vec3(0.0f));
}

// Accepts two notations, chosen by the JSON type: a string is parsed as hex, and anything else
// must be a list of numbers. Without a fallback, failure gives opaque white.
glm::vec4 Reader::Color(const std::string& key, std::optional<glm::vec4> fallback) const {
    const nlohmann::json* v = Find(key, true, fallback.has_value());
    if (!v)
        return fallback.value_or(glm::vec4(1.0f));
    if (v->is_string()) {
        std::string s = v->get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each pass reads two digits after the '#'. "#ffcc00" gives ff = 255 and 1.0, cc = 204
            // and 0.8, then 00 and 0.0; alpha keeps its initial 1 because the loop ends after
            // three pairs. Nine characters add a fourth pass for alpha.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex(s[i + 1]), lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
                // A bad digit yields -1 and a meaningless component, which is harmless because c
                // is used only if ok stayed true.
                if (hi < 0 || lo < 0)
                    ok = false;
                c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok)
                return {c[0], c[1], c[2], c[3]};
        }
        Fail(key, "must be a colour like \"#ffcc00\" or [1, 0.8, 0]");
        return fallback.value_or(glm::vec4(1.0f));
    }
    // The member is known to exist by now, so passing true cannot add a "missing" report; Numbers
    // checks just type and length.
    auto n = Numbers(key, 3, 4, true);
    if (!n)
        return fallback.value_or(glm::vec4(1.0f));
    for (float f : *n) {
        if (f < 0.0f || f > 1.0f) {
            Fail(key, "colour components must be between 0 and 1");
            return fallback.value_or(glm::vec4(1.0f));
        }
    }
    // The fourth element is read only when present, as Numbers also accepts three.
    return {(*n)[0], (*n)[1], (*n)[2], n->size() == 4 ? (*n)[3] : 1.0f};
}

std::optional<nlohmann::json> ParseJsonDocument(const std::string& text, const std::string& shownName,
                                                Diagnostics& diagnostics) {
    JsonTextError error;
    std::optional<nlohmann::json> doc = ParseJsonText<nlohmann::json>(text, error);
    // The parser fills in error and does not report it, so the message is passed on here under the
    // name shown to the user.
    if (!doc)
        diagnostics.Error(shownName, error.where, error.rule);
    return doc;
}

std::optional<nlohmann::json> ReadJsonFile(const std::string& path, const std::string& shownName,
                                           Diagnostics& diagnostics) {
    std::optional<std::string> text = ReadTextFile(path, shownName, diagnostics);
    // ReadTextFile was given the diagnostics itself, so no further message is added here.
    if (!text)
        return std::nullopt;
    return ParseJsonDocument(*text, shownName, diagnostics);
}

}  // namespace content
