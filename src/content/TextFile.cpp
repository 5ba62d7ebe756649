/*
 * Loads a file into a string piece by piece and turns each failure it detects into one diagnostic
 * and nullopt. Folders are ruled out before opening, and read errors and excess size are judged
 * after the loop.
 */
#include "content/TextFile.h"

#include <fstream>
#include <system_error>

namespace content {

namespace {
// Whole mebibytes are shortened: 16777216 gives "16 MiB", while 1500000 gives "1500000 bytes".
std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}
}  // namespace

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, const std::string& shownName,
                                        Diagnostics& diagnostics, std::size_t maxBytes) {
    std::error_code ec;
    // With an error code this call does not throw; if it fails it returns false, and the open
    // below decides.
    if (std::filesystem::is_directory(path, ec)) {
        diagnostics.Error(shownName, "", "is a folder, not a file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        diagnostics.Error(shownName, "", "cannot be read (missing or not readable)");
        return std::nullopt;
    }
    std::string text;
    // Read in pieces up to one byte past the limit: the size a device or pipe reports says nothing.
    constexpr std::size_t kPiece = std::size_t{64} << 10;
    while (in && text.size() <= maxBytes) {
        const std::size_t old = text.size();
        // With a limit of 100 the first request is 101 bytes: a file of 100 passes, and a 101st
        // byte ends the loop and is refused below.
        const std::size_t want = std::min(kPiece, maxBytes + 1 - old);
        text.resize(old + want);
        in.read(text.data() + old, static_cast<std::streamsize>(want));
        // Trims the string to the bytes that arrived. A short read also sets the fail bit at a
        // normal end of file, which is why bad() is tested afterwards.
        text.resize(old + static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        diagnostics.Error(shownName, "", "cannot be read (an input/output error)");
        return std::nullopt;
    }
    if (text.size() > maxBytes) {
        diagnostics.Error(shownName, "", "is larger than " + SizeText(maxBytes) + "; not read");
        return std::nullopt;
    }
    return text;
}

}  // namespace content
