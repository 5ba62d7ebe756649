#pragma once
#include <filesystem>

namespace app {

/// `parkloop content normalize FILE`: prints one line and returns the exit code.
int RunNormalize(const std::filesystem::path& file);

}  // namespace app
