/*
 * Tests how command-line arguments become options: ParseOptions returns the options together with
 * an error text, which is empty when the line is good. One test reads values back from good lines,
 * the other runs a table of bad lines against the exact message for each.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using app::ParseOptions;

TEST(Options, GoodCommandLinesAreRead) {
    auto r = ParseOptions({"--headless", "--seconds", "2.5", "--save", "s.db", "--content", "c", "--seed",
                           "42", "--input", "in.txt", "--screenshot", "shot.png", "--threads", "3"});
    // Stops the test on an error, before the optional values below are dereferenced.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_EQ(r.options.save->string(), "s.db");
    EXPECT_EQ(r.options.content->string(), "c");
    EXPECT_EQ(*r.options.seed, 42u);
    EXPECT_EQ(*r.options.threads, 3);
    // An option that was not given stays empty, so a caller can tell it from a chosen value.
    EXPECT_FALSE(ParseOptions({"--headless"}).options.threads) << "the machine's cores unless told";
    EXPECT_EQ(r.options.input->string(), "in.txt");
    EXPECT_EQ(r.options.screenshot->string(), "shot.png");
    EXPECT_TRUE(ParseOptions({"--help"}).options.help);
    auto n = ParseOptions({"content", "normalize", "content/game.json"});
    ASSERT_EQ(n.error, "");
    EXPECT_EQ(n.options.normalizeFile->string(), "content/game.json");
    EXPECT_EQ(*ParseOptions({"content", "schema", "game"}).options.schemaKind, "game");
    EXPECT_TRUE(ParseOptions({"content", "reference"}).options.contentReference);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // An option's value may be missing in two ways: the arguments end, or another option follows,
    // as in "--seconds --headless". A negative number is still read as a value, so "-1" gets the
    // range message instead. For threads, 0 and 9 lie just outside the limits of 1 and 8.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate' (see parkloop --help)"},
        {{"--seconds"}, "--seconds needs a number of game seconds"},
        {{"--seconds", "--headless"}, "--seconds needs a number of game seconds"},
        {{"--seconds", "ten"}, "--seconds: 'ten' is not a number of seconds from 0 to 10000000"},
        {{"--seconds", "-1"}, "--seconds: '-1' is not a number of seconds from 0 to 10000000"},
        {{"--seconds", "nan"}, "--seconds: 'nan' is not a number of seconds from 0 to 10000000"},
        {{"--seed", "1.5"}, "--seed: '1.5' is not a whole number from 0 to 18446744073709551615"},
        {{"--seed", "-3"}, "--seed: '-3' is not a whole number from 0 to 18446744073709551615"},
        {{"--threads"}, "--threads needs a number"},
        {{"--threads", "0"}, "--threads: '0' is not a whole number from 1 to 8"},
        {{"--threads", "9"}, "--threads: '9' is not a whole number from 1 to 8"},
        {{"--threads", "two"}, "--threads: 'two' is not a whole number from 1 to 8"},
        {{"--save"}, "--save needs a file path"},
        {{"--input"}, "--input needs a file"},
        {{"content", "normalise", "x"}, "usage: parkloop content normalize FILE"},
        {{"content", "normalize"}, "usage: parkloop content normalize FILE"},
        {{"content", "schema"}, "usage: parkloop content schema KIND"},
        {{"content", "reference", "x"}, "usage: parkloop content reference"},
    };
    for (const Case& c : cases) {
        // The label shows only the first argument, which several cases share, so each case needs
        // at least one; the expected text tells them apart.
        EXPECT_EQ(ParseOptions(c.args).error, c.error) << c.args[0];
    }
}
