#pragma once
// The primitive shapes the park is built of. The frontend keeps one unit mesh of each kind and draws
// every renderer of a kind (and material flags) in one instanced call.
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

/// Each kind fills the unit cube [-0.5, 0.5]^3 before MeshRenderer::Size stretches it; round kinds stand
/// upright along local y. A Plane is a square in the local x-z plane facing +y.
enum class MeshKind : std::uint8_t { Box, Cylinder, Sphere, Capsule, Cone, Plane, Count };

/// The name content files use ("box", "cylinder", ...); nullopt for an unknown name.
std::optional<MeshKind> MeshKindFromName(std::string_view name);
std::string_view MeshKindName(MeshKind kind);

}  // namespace platform
