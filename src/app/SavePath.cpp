#include "app/SavePath.h"

#include <cstdlib>

namespace app {

std::optional<std::filesystem::path> DefaultSavePath() {
    // Only absolute paths count, as the XDG rules say; a relative value is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "parkloop" / "save.sqlite3";
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "parkloop" / "save.sqlite3";
    }
    return std::nullopt;
}

}  // namespace app
