/*
 * Reads a script of timed key presses and clicks and plays it into a world. Parse turns each line
 * into an event and sorts the events by time; Deliver then walks them with `_next`, which only
 * moves forward. One bad line makes Parse return nothing, but it reads on to report the others as
 * well.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "app/WidgetClick.h"
#include "content/TextFile.h"
#include "platform/core/World.h"

namespace app {

namespace {
// Dropping '\r' as well lets files with Windows line ends parse the same.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& fileName,
                                              content::Diagnostics& diagnostics) {
    InputScript script;
    script._fileName = fileName;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool ok = true;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Everything from the first '#' on is cut, so a widget whose name holds a '#' cannot be
        // clicked from a script. Without a '#', find gives npos and substr keeps the whole line.
        std::string line = raw.substr(0, raw.find('#'));
        line = Trim(line);
        if (line.empty())
            continue;
        const std::string where = "line " + std::to_string(lineNo);
        std::istringstream words(line);
        std::string timeText, verb;
        // Only the time and the verb are split at spaces; the rest stays whole, so "1.5 click Buy
        // Ride" gives the widget name "Buy Ride".
        words >> timeText >> verb;
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);

        char* end = nullptr;
        errno = 0;
        double t = std::strtod(timeText.c_str(), &end);
        // The whole word must be used up, so "1.5s" is refused. errno catches values out of range
        // such as 1e999, and isfinite catches "inf" and "nan", which strtod accepts.
        if (timeText.empty() || end != timeText.c_str() + timeText.size() || errno != 0 ||
            !std::isfinite(t) || t < 0.0) {
            diagnostics.Error(fileName, where,
                              "'" + content::Excerpt(timeText) +
                                  "' is not a time in game seconds (expected '<seconds> key <NAME>' or "
                                  "'<seconds> click <widget name>')");
            ok = false;
            continue;
        }
        ScriptedEvent e;
        e.time = t;
        e.line = lineNo;
        if (verb == "key") {
            auto key = platform::KeyFromName(rest);
            if (rest.empty() || rest.find(' ') != std::string::npos || !key) {
                diagnostics.Error(
                    fileName, where,
                    "'" + content::Excerpt(rest) + "' is not a key name (for example C, Space, F12)");
                ok = false;
                continue;
            }
            e.key = *key;
        } else if (verb == "click") {
            if (rest.empty()) {
                diagnostics.Error(fileName, where, "a click needs the name of a widget");
                ok = false;
                continue;
            }
            e.isClick = true;
            e.widget = rest;
        } else {
            diagnostics.Error(fileName, where,
                              "'" + content::Excerpt(verb) + "' is not an event (expected key or click)");
            ok = false;
            continue;
        }
        script._events.push_back(e);
    }
    if (!ok)
        return std::nullopt;
    // Deliver stops at the first event that is not yet due, so the times must rise. The stable
    // sort keeps events of equal time in the order of the file.
    std::stable_sort(script._events.begin(), script._events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file,
                                             content::Diagnostics& diagnostics) {
    std::optional<std::string> text = content::ReadTextFile(file, file.string(), diagnostics);
    if (!text)
        return std::nullopt;
    return Parse(*text, file.string(), diagnostics);
}

void InputScript::Deliver(platform::World& world, double now) {
    // A tiny slack so "1.5 key C" lands in the frame that starts at 1.5 s even after float sums.
    while (_next < _events.size() && _events[_next].time <= now + 1e-9) {
        // The index moves on before the event is handed over, so a click that finds no widget is
        // not tried again in a later frame.
        const ScriptedEvent& e = _events[_next++];
        if (!e.isClick) {
            world.GetInput().PressKey(e.key);
        } else if (!ClickWidget(world, e.widget)) {
            std::cerr << "parkloop: " << _fileName << ": line " << e.line << ": no active widget named '"
                      << content::Excerpt(e.widget) << "' at " << now << " s; click skipped\n";
        }
    }
}

}  // namespace app
