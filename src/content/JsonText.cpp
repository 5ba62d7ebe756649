#include "content/JsonText.h"

#include <new>

#include "content/Diagnostics.h"

namespace content {

namespace {

/// Builds the tree with nlohmann's own builder, refusing to open a list or object past MaxJsonDepth and
/// keeping the first error instead of throwing it.
template <class Json>
class BoundedSax {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    explicit BoundedSax(Json& root) : _dom(root, false) {}

    bool null() { return _dom.null(); }
    bool boolean(bool v) { return _dom.boolean(v); }
    bool number_integer(number_integer_t v) { return _dom.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return _dom.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return _dom.number_float(v, s); }
    bool string(string_t& v) { return _dom.string(v); }
    bool binary(binary_t& v) { return _dom.binary(v); }
    bool key(string_t& v) { return _dom.key(v); }
    bool start_object(std::size_t n) { return Open() && _dom.start_object(n); }
    bool end_object() {
        --_depth;
        return _dom.end_object();
    }
    bool start_array(std::size_t n) { return Open() && _dom.start_array(n); }
    bool end_array() {
        --_depth;
        return _dom.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        _errorAt = position;
        _errorId = ex.id;
        _token = token;
        return false;
    }

    bool TooDeep() const { return _tooDeep; }
    std::size_t ErrorAt() const { return _errorAt; }
    int ErrorId() const { return _errorId; }
    const std::string& Token() const { return _token; }

private:
    bool Open() {
        if (++_depth > MaxJsonDepth) {
            _tooDeep = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> _dom;
    int _depth = 0;
    bool _tooDeep = false;
    std::size_t _errorAt = 0;
    int _errorId = 0;
    std::string _token;
};

/// The offset of the bracket that opens nesting level MaxJsonDepth + 1 (strings skipped), or the end.
std::size_t FindTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonDepth)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

/// "line L, column C" of the character at `offset` (both counted from 1).
std::string Location(const std::string& text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

template <class Json>
std::optional<Json> ParseJsonText(const std::string& text, JsonTextError& error) {
    Json root;
    BoundedSax<Json> sax(root);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &sax);
    } catch (const nlohmann::json::exception&) {
        // The builder reports through parse_error; anything thrown anyway is still the file's fault.
        ok = false;
    } catch (const std::bad_alloc&) {
        error = {"", "is too large to read"};
        return std::nullopt;
    }
    if (ok)
        return root;
    if (sax.TooDeep()) {
        error = {Location(text, FindTooDeep(text)),
                 "lists and objects are nested more than " + std::to_string(MaxJsonDepth) + " deep"};
    } else if (sax.ErrorId() == 406) {
        // The lexer's position is just past the number; point at its first character.
        const std::size_t end = sax.ErrorAt();
        const std::size_t start = end >= sax.Token().size() ? end - sax.Token().size() : 0;
        error = {Location(text, start), "the number " + Excerpt(sax.Token()) + " is too large to read"};
    } else {
        // nlohmann's position is one past the character that did not fit.
        error = {Location(text, sax.ErrorAt() > 0 ? sax.ErrorAt() - 1 : 0), "is not valid JSON"};
    }
    return std::nullopt;
}

template std::optional<nlohmann::json> ParseJsonText(const std::string&, JsonTextError&);
template std::optional<nlohmann::ordered_json> ParseJsonText(const std::string&, JsonTextError&);

}  // namespace content
