/*
 * Picks the default save path from the environment and tells in words why a given path cannot hold
 * the save. Both answers come from path text and file status alone. Parent folders are neither
 * made nor checked here, so an empty answer does not promise that the save can be written.
 */
#include "app/SavePath.h"

#include <climits>
#include <cstdlib>

#include "platform/store/SaveFile.h"

namespace app {

namespace fs = std::filesystem;

std::optional<fs::path> DefaultSavePath() {
    // Only absolute paths count, as the XDG rules say; a relative value is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return fs::path(xdg) / "parkloop" / "save.sqlite3";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return fs::path(home) / ".local" / "share" / "parkloop" / "save.sqlite3";
    }
    return std::nullopt;
}

std::string SavePathProblem(const fs::path& save) {
    const std::string quoted = platform::SaveFile::Quote(save);
    std::error_code ec;
    // The limit applies to the absolute form, so a short relative path can still be too long when
    // the working folder is deep.
    const fs::path absolute = fs::absolute(save, ec);
    if (ec) {
        return quoted + " cannot be made absolute (" + ec.message() + ")";
    }
    if (absolute.string().size() > kMaxSavePath) {
        return quoted + " is too long for a save (" + std::to_string(absolute.string().size()) +
               " bytes as an absolute path; at most " + std::to_string(kMaxSavePath) + ")";
    }
    // Each name has its own limit: a 400-byte path passes the check above but fails here if one
    // name takes 300 bytes, as NAME_MAX is 255 on Linux.
    for (const fs::path& part : absolute) {
        if (part.string().size() > NAME_MAX) {
            return quoted + " has a name longer than " + std::to_string(NAME_MAX) + " bytes";
        }
    }
    // Follows a link to what it names; a link to nothing is fine, the save is made there.
    const fs::file_status status = fs::status(save, ec);
    if (!fs::exists(status) || fs::is_regular_file(status)) {
        return {};
    }
    if (fs::is_directory(status)) {
        return quoted + " is a folder; name a file such as " +
               platform::SaveFile::Quote(save / "save.sqlite3");
    }
    const char* kind = fs::is_fifo(status)             ? "a pipe"
                       : fs::is_character_file(status) ? "a device"
                       : fs::is_block_file(status)     ? "a device"
                       : fs::is_socket(status)         ? "a socket"
                                                       : "not a regular file";
    return quoted + " is " + kind + ", not a save file; name a regular file";
}

}  // namespace app
