#pragma once
// Parses the JSON text of a designer's file without trusting it: every error nlohmann's parser can raise
// (a syntax mistake, a number beyond the range of a double such as 1e400) comes back as a located
// message instead of an exception, and lists and objects nested deeper than MaxJsonDepth are refused
// while parsing, so neither the parser nor the readers that walk the tree can run out of stack.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace content {

/// Deepest nesting of lists and objects accepted; the shipped files use fewer than 12 levels.
constexpr int MaxJsonDepth = 64;

struct JsonTextError {
    std::string where;  ///< "line 3, column 14"
    std::string rule;   ///< "is not valid JSON"
};

/// The document, or nullopt with `error` filled. Json is nlohmann::json or nlohmann::ordered_json.
template <class Json>
std::optional<Json> ParseJsonText(const std::string& text, JsonTextError& error);

extern template std::optional<nlohmann::json> ParseJsonText(const std::string&, JsonTextError&);
extern template std::optional<nlohmann::ordered_json> ParseJsonText(const std::string&, JsonTextError&);

}  // namespace content
