// The JSON text of a designer's file is never trusted: every parser error comes back located, numbers
// past the range of a double are refused, and nesting is bounded while parsing.
#include <gtest/gtest.h>

#include <string>

#include "content/JsonText.h"

namespace {
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}
}  // namespace

TEST(JsonText, EveryParserErrorIsLocatedInsteadOfThrown) {
    struct Case {
        std::string text;
        std::string where;
        std::string rule;
    };
    const Case cases[] = {
        {"{\n  \"a\": 1e400\n}", "line 2, column 8", "the number 1e400 is too large to read"},
        {"[1, -2.5e999]", "line 1, column 5", "the number -2.5e999 is too large to read"},
        {"{\"a\": 1,, }", "line 1, column 9", "is not valid JSON"},
        {"{\"a\": 1} x", "line 1, column 10", "is not valid JSON"},
        {"", "line 1, column 1", "is not valid JSON"},
        {"\"\xff\"", "line 1, column 2", "is not valid JSON"},
        {"[\"\\u12\"]", "line 1, column 7", "is not valid JSON"},
    };
    for (const Case& c : cases) {
        content::JsonTextError error;
        EXPECT_FALSE(content::ParseJsonText<nlohmann::json>(c.text, error)) << c.text;
        EXPECT_EQ(error.where, c.where) << c.text;
        EXPECT_EQ(error.rule, c.rule) << c.text;
        content::JsonTextError ordered;
        EXPECT_FALSE(content::ParseJsonText<nlohmann::ordered_json>(c.text, ordered)) << c.text;
        EXPECT_EQ(ordered.where, c.where) << c.text;
    }
}

TEST(JsonText, NestingIsRefusedPastTheLimitAndLocatedAtTheBracketThatGoesTooDeep) {
    content::JsonTextError error;
    auto deepest = content::ParseJsonText<nlohmann::json>(Nested(content::MaxJsonDepth), error);
    ASSERT_TRUE(deepest) << error.rule;

    const std::string rule = "lists and objects are nested more than 64 deep";
    for (int depth : {content::MaxJsonDepth + 1, 10'000, 200'000}) {
        content::JsonTextError e;
        EXPECT_FALSE(content::ParseJsonText<nlohmann::ordered_json>(Nested(depth), e)) << depth;
        EXPECT_EQ(e.where, "line 1, column 65") << depth;
        EXPECT_EQ(e.rule, rule) << depth;
    }
    // Brackets inside texts do not count; objects do, and the place is found on later lines.
    std::string objects = "{\"s\": \"[[[[{{{{\\\"[[\",\n \"x\": ";
    for (int i = 0; i < 100; ++i) objects += "{\"k\": ";
    content::JsonTextError e;
    EXPECT_FALSE(content::ParseJsonText<nlohmann::json>(objects, e));
    EXPECT_EQ(e.where, "line 2, column " + std::to_string(7 + 6 * 63));
    EXPECT_EQ(e.rule, rule);
}
