#pragma once
// The designer-edit hooks as a command: rewrites the derived labels of a content file in place.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace content {

struct NormalizeResult {
    bool ok = false;
    int changed = 0;      ///< labels that had another value
    std::string message;  ///< one line for the designer
};

/// Sets, in `doc`, the titles of attractions, upgrade curves, guest levels (and their level numbers) and
/// screen-state records, wherever the document has them. Returns how many values changed.
int NormalizeLabels(nlohmann::ordered_json& doc);

/// Reads `file` (bounded like every content file), normalizes it and writes it back with ReplaceFile, so
/// a failure at any step leaves the original as it was and is reported with ok false. An unreadable or
/// invalid file is left untouched.
NormalizeResult NormalizeFile(const std::filesystem::path& file);

}  // namespace content
