#pragma once
// Scripted input for reproducible runs: key presses and widget clicks at given game times.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/Diagnostics.h"
#include "platform/core/Input.h"

namespace platform {
class World;
}

namespace app {

struct ScriptedEvent {
    double time = 0.0;  ///< [Units: s of game time]
    bool isClick = false;
    platform::Key key = platform::Key::Space;
    std::string widget;
    int line = 0;
};

class InputScript {
public:
    /// Parses the text of a script; malformed lines are reported with their line numbers (the first
    /// content::Diagnostics::MaxLinesPerFile, then a count of the rest), quoting at most
    /// content::MaxQuotedChars characters of a bad word.
    static std::optional<InputScript> Parse(const std::string& text, const std::string& fileName,
                                            content::Diagnostics& diagnostics);
    /// Reads a script of at most content::MaxTextFileBytes (so --input /dev/zero is refused) and parses it.
    static std::optional<InputScript> Load(const std::filesystem::path& file,
                                           content::Diagnostics& diagnostics);

    /// Hands every event due by the start of this frame (game time `now`) to the world's input.
    /// A click names a widget by its object name; when no active widget has that name, a warning is
    /// printed and the run goes on.
    void Deliver(platform::World& world, double now);
    bool Done() const { return _next >= _events.size(); }
    const std::vector<ScriptedEvent>& Events() const { return _events; }

private:
    std::string _fileName;
    std::vector<ScriptedEvent> _events;
    std::size_t _next = 0;
};

}  // namespace app
