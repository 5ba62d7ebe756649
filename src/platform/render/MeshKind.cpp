/*
 * Converts between mesh kinds and their content-file names through one table indexed by the enum's
 * value.
 */
#include "platform/render/MeshKind.h"

#include <array>

namespace platform {

namespace {
// Entries must follow the enumerators' order; a kind added without a name here gets an empty
// string.
constexpr std::array<std::string_view, static_cast<std::size_t>(MeshKind::Count)> kNames = {
    "box", "cylinder", "sphere", "capsule", "cone", "plane"};
}

std::optional<MeshKind> MeshKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name)
            return static_cast<MeshKind>(i);
    }
    return std::nullopt;
}

std::string_view MeshKindName(MeshKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kNames.size() ? kNames[i] : std::string_view("unknown");
}

}  // namespace platform
