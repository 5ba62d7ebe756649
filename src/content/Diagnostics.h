#pragma once
// Collects the mistakes found in the designer's files, each as one line naming the file, the place in
// it and the rule broken: "content/park.json: levels[0].attractions[2].seats: at least 1 seat is needed".
// A file with very many mistakes shows the first MaxLinesPerFile and then one line with the count of
// the rest, so a broken or hostile file cannot flood the terminal or fill memory.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace content {

/// Most characters of outside text (a name, a key, a token) quoted in a message.
constexpr std::size_t MaxQuotedChars = 80;

/// `text` cut to MaxQuotedChars characters (never inside a UTF-8 sequence), with "..." when cut.
inline std::string Excerpt(const std::string& text) {
    if (text.size() <= MaxQuotedChars)
        return text;
    std::size_t cut = MaxQuotedChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

/// `text` in double quotes, cut like Excerpt.
inline std::string Quoted(const std::string& text) {
    return "\"" + Excerpt(text) + "\"";
}

class Diagnostics {
public:
    static constexpr std::size_t MaxLinesPerFile = 20;
    /// Longest line kept, file name and place included.
    static constexpr std::size_t MaxLineChars = 1000;

    void Error(const std::string& file, const std::string& where, const std::string& rule) {
        PerFile& count = _files[file];
        if (count.shown < MaxLinesPerFile) {
            ++count.shown;
            std::string line = file + ": " + (where.empty() ? std::string() : where + ": ") + rule;
            // Texts quoted by lower layers (an animator's state names) are cut here at the latest.
            if (line.size() > MaxLineChars) {
                std::size_t cut = MaxLineChars;
                while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
                line = line.substr(0, cut) + "...";
            }
            _lines.push_back(std::move(line));
            return;
        }
        if (count.hidden++ == 0) {
            count.summary = _lines.size();
            _lines.emplace_back();
        }
        _lines[count.summary] = file + ": " + std::to_string(count.hidden) + " more mistake(s) not shown";
    }
    bool Ok() const { return _lines.empty(); }
    const std::vector<std::string>& Lines() const { return _lines; }

private:
    struct PerFile {
        std::size_t shown = 0;
        std::size_t hidden = 0;
        std::size_t summary = 0;  ///< index of the "more not shown" line
    };
    std::vector<std::string> _lines;
    std::map<std::string, PerFile> _files;
};

}  // namespace content
