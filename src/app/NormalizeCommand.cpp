/*
 * Prints the result of normalizing a file, on standard error if it failed, and returns 0 or 1.
 */
#include "app/NormalizeCommand.h"

#include <iostream>

#include "content/Normalize.h"

namespace app {

int RunNormalize(const std::filesystem::path& file) {
    content::NormalizeResult r = content::NormalizeFile(file);
    (r.ok ? std::cout : std::cerr) << (r.ok ? "" : "parkloop: ") << r.message << "\n";
    return r.ok ? 0 : 1;
}

}  // namespace app
