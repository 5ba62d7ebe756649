// Fuzzes the reading and checking of one designer file (PARKLOOP_FUZZ_FILE): the input is that file's
// text; the other files are the shipped ones, except that a target fuzzing a file other than park.json
// reads fuzz/small-park.json in its place (the shipped park takes most of the time of a run and is
// fuzzed by its own target). Any input must end in content or in messages, never in a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "content/ContentLoader.h"

namespace {
std::map<std::string, std::string> Others() {
    const std::filesystem::path source(PARKLOOP_SOURCE_DIR);
    std::map<std::string, std::string> texts;
    for (const char* name : {"game.json", "levels.json", "hud.json", "park.json"}) {
        if (std::string(name) == PARKLOOP_FUZZ_FILE)
            continue;
        const std::filesystem::path from = std::string(name) == "park.json"
                                               ? source / "fuzz" / "small-park.json"
                                               : source / "content" / name;
        std::ifstream in(from, std::ios::binary);
        texts[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (texts[name].empty())
            std::abort();
    }
    return texts;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::map<std::string, std::string> others = Others();
    std::map<std::string, std::string> texts = others;
    texts[PARKLOOP_FUZZ_FILE] = std::string(reinterpret_cast<const char*>(data), size);
    content::Diagnostics diagnostics;
    auto content = content::LoadGameContent("content", texts, diagnostics);
    // Exactly one of the two: content without a message, or at least one message.
    if (content.has_value() == !diagnostics.Ok())
        std::abort();
    // PARKLOOP_FUZZ_SHOW=1 prints what an input gives, to look at one case of the corpus.
    static const bool show = std::getenv("PARKLOOP_FUZZ_SHOW") != nullptr;
    if (show) {
        std::fprintf(stderr, "%s\n", content ? "content loaded" : "content refused:");
        for (const std::string& line : diagnostics.Lines()) std::fprintf(stderr, "  %s\n", line.c_str());
    }
    for (const std::string& line : diagnostics.Lines()) {
        // One line each, of bounded length whatever the input quoted.
        if (line.find('\n') != std::string::npos || line.size() > 4096)
            std::abort();
    }
    return 0;
}
