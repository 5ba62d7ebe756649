#pragma once
#include <string>

namespace app {

/// `parkloop content schema KIND`: prints the JSON Schema of a kind of content file; returns the exit code.
int RunContentSchema(const std::string& kind);
/// `parkloop content reference`: prints the reference of every content field.
int RunContentReference();

}  // namespace app
