#pragma once
// Collects the mistakes found in the designer's files, each as one line naming the file, the place in
// it and the rule broken: "content/park.json: levels[0].attractions[2].seats: at least 1 seat is needed".
#include <string>
#include <vector>

namespace content {

class Diagnostics {
public:
    void Error(const std::string& file, const std::string& where, const std::string& rule) {
        _lines.push_back(file + ": " + (where.empty() ? std::string() : where + ": ") + rule);
    }
    bool Ok() const { return _lines.empty(); }
    const std::vector<std::string>& Lines() const { return _lines; }

private:
    std::vector<std::string> _lines;
};

}  // namespace content
