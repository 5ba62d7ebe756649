#pragma once
// Reads the designer's files of a content folder and validates them as a whole.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "content/Diagnostics.h"
#include "content/GameContent.h"

namespace content {

/// The content of `directory` (game.json, levels.json, hud.json, park.json), or nullopt with every mistake
/// found in `diagnostics`.
std::optional<GameContent> LoadGameContent(const std::filesystem::path& directory, Diagnostics& diagnostics);
/// The same with some files given as texts (a fuzzer's input): `texts` maps a file name ("park.json") to
/// its text, and a file not in it is read from `directory`. Messages name the files under `directory`.
std::optional<GameContent> LoadGameContent(const std::filesystem::path& directory,
                                           const std::map<std::string, std::string>& texts,
                                           Diagnostics& diagnostics);

/// The content folder next to the executable's source tree or installed beside it; see the app.
std::filesystem::path DefaultContentDirectory();

}  // namespace content
