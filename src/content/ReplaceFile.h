#pragma once
// Replaces the whole text of a designer's file so that a failure at any step (a full disk, a folder that
// cannot be written) leaves the original exactly as it was: the new text goes to a temporary file in the
// same folder, is flushed and synced, and only then renamed over the original.
#include <filesystem>
#include <string>

namespace content {

struct ReplaceResult {
    bool ok = false;
    std::string error;  ///< what failed, for "could not write the new labels (...)"
    std::string notes;  ///< facts the designer should know even on success, "" or "; ..." clauses
};

/// Writes `text` in place of the file at `path`. The file keeps its permission bits (and, where
/// allowed, its owner); a symbolic link is followed and its target replaced, so the link stays; a file
/// with other hard links is replaced under this name only, which the notes say.
ReplaceResult ReplaceFile(const std::filesystem::path& path, const std::string& text);

}  // namespace content
