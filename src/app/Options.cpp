/*
 * Turns the command line into an Options value or an error message. ParseOptions first handles the
 * `content` commands, which return at once, and then walks the remaining forms option by option,
 * stopping at the first mistake. Values go through ParseSeconds and ParseSeed, which accept a text
 * only when all of it is a number.
 */
#include "app/Options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace app {

namespace {
// Writes `out` only on success. The upper limit of 1e7 is the 10000000 quoted in the error text
// for --seconds, so the two must change together.
bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(v) || v < 0.0 ||
        v > 1e7) {
        return false;
    }
    out = v;
    return true;
}

// from_chars takes no leading space or plus sign, and no minus for an unsigned type, so " 5", "+5"
// and "-1" fail, as does a number above the 64-bit range. For "12a" it has already written 12 to
// `out`, so callers must check the result before using the value.
bool ParseSeed(const std::string& text, std::uint64_t& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

// The text is written by hand: a new option or a changed limit in ParseOptions needs its line here
// too.
std::string UsageText() {
    return "Usage: parkloop [options]\n"
           "       parkloop content normalize FILE\n"
           "       parkloop content schema KIND\n"
           "       parkloop content reference\n"
           "\n"
           "Runs the Parkloop park in a window, or with --headless without one.\n"
           "\n"
           "Options:\n"
           "  --headless          run without a window and print a summary line at the end\n"
           "  --seconds N         play N seconds of game time, then save and exit\n"
           "  --save PATH         the save file (default: $XDG_DATA_HOME/parkloop/save.sqlite3,\n"
           "                      else ~/.local/share/parkloop/save.sqlite3)\n"
           "  --content DIR       the designer's content folder (default: the game's own)\n"
           "  --seed N            seed of the random numbers, for reproducible runs\n"
           "  --threads N         threads for the crowd's work, 1 to 8 (default: the machine's cores,\n"
           "                      at most 8); the game plays the same with any number\n"
           "  --input FILE        scripted input: one event a line, '<game seconds> key <NAME>' or\n"
           "                      '<game seconds> click <widget name>'; '#' starts a comment\n"
           "  --screenshot PATH   write a PNG of the window's last frame before exiting\n"
           "  --print-hud         at the end, before the summary, print one line per active widget with\n"
           "                      a text or a button: hud <name> text=\"<text>\" interactable=<0|1>\n"
           "  --help              show this text\n"
           "\n"
           "Commands:\n"
           "  content normalize FILE   rewrite the derived labels of a content file in place\n"
           "  content schema KIND      print the JSON Schema of a content file (game, levels, hud, park)\n"
           "  content reference        print the reference of every content field (docs/content.md)\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    // Returns a copy of the result with the message set. Options read before the mistake are still
    // in it, so a caller has to look at `error` first.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    // The word counts as a command only in first place, and these commands take none of the
    // options below. After an option, as in `--headless content`, it ends as an unknown option.
    if (!args.empty() && args[0] == "content") {
        const std::string command = args.size() > 1 ? args[1] : std::string();
        if (command == "schema") {
            if (args.size() != 3)
                return fail("usage: parkloop content schema KIND");
            o.schemaKind = args[2];
            return result;
        }
        if (command == "reference") {
            if (args.size() != 2)
                return fail("usage: parkloop content reference");
            o.contentReference = true;
            return result;
        }
        // Also catches `content` alone and an unknown command, so both get the normalize usage
        // line.
        if (args.size() != 3 || command != "normalize") {
            return fail("usage: parkloop content normalize FILE");
        }
        o.normalizeFile = args[2];
        return result;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves `i` past it, so the loop does not read it
        // as an option. A next argument that starts with "--" is refused: `--save --headless`
        // reports a missing path instead of saving to a file named "--headless". A single dash is
        // let through, so "-1" reaches the number parsers and is refused there.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // The loop goes on after this, so a mistake later in the line still gives an error.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--print-hud") {
            o.printHud = true;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v))
                return fail("--seconds needs a number of game seconds");
            if (!ParseSeconds(v, s))
                return fail("--seconds: '" + v + "' is not a number of seconds from 0 to 10000000");
            // An option given twice keeps its last value.
            o.seconds = s;
        } else if (a == "--save") {
            // The second test refuses an empty argument, as a shell passes for `--save ""`.
            if (!value(v) || v.empty())
                return fail("--save needs a file path");
            o.save = v;
        } else if (a == "--content") {
            if (!value(v) || v.empty())
                return fail("--content needs a folder");
            o.content = v;
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            if (!value(v))
                return fail("--seed needs a number");
            if (!ParseSeed(v, s))
                return fail("--seed: '" + v + "' is not a whole number from 0 to 18446744073709551615");
            o.seed = s;
        } else if (a == "--threads") {
            std::uint64_t t = 0;
            if (!value(v))
                return fail("--threads needs a number");
            // The seed parser serves for any whole number. Testing the range on the 64-bit value
            // first means the cast to int below cannot cut it short.
            if (!ParseSeed(v, t) || t < 1 || t > 8)
                return fail("--threads: '" + v + "' is not a whole number from 1 to 8");
            o.threads = static_cast<int>(t);
        } else if (a == "--input") {
            if (!value(v) || v.empty())
                return fail("--input needs a file");
            o.input = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty())
                return fail("--screenshot needs a file path");
            o.screenshot = v;
        } else {
            return fail("unknown option '" + a + "' (see parkloop --help)");
        }
    }
    return result;
}

}  // namespace app
