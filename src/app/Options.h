#pragma once
// The command line of parkloop.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    /// Game seconds to play before exiting; none: play until the window closes. [Units: s of game time]
    std::optional<double> seconds;
    std::optional<std::filesystem::path> save;
    std::optional<std::filesystem::path> content;
    std::optional<std::uint64_t> seed;
    /// Threads that share the crowd's pure work; none: the machine's cores, at most 8. [Limit: 1..8]
    std::optional<int> threads;
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> screenshot;
    /// Print the HUD's texts and buttons before the summary line at the end of the run.
    bool printHud = false;
    /// `parkloop content normalize FILE`
    std::optional<std::filesystem::path> normalizeFile;
    /// `parkloop content schema KIND`: the JSON Schema of a kind of content file.
    std::optional<std::string> schemaKind;
    /// `parkloop content reference`: the reference of every content field (docs/content.md).
    bool contentReference = false;
};

struct ParseResult {
    Options options;
    /// Empty when the command line is good; otherwise one line saying what is wrong.
    std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
