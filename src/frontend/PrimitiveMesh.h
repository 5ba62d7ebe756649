#pragma once
// The unit meshes of the primitive kinds, built on the CPU once: each fills the cube [-0.5, 0.5]^3 with
// triangles wound so that cross(b - a, c - a) points out of the solid. The renderer stretches them by
// each renderer's size; capsules carry a cap mark per vertex so the shader can keep their ends round.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/MeshKind.h"

namespace frontend {

struct MeshVertex {
    glm::vec3 Position{0.0f};
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    /// +1 on a capsule's upper cap, -1 on its lower cap, 0 elsewhere. The shader shifts caps apart by
    /// the capsule's length; with no shift the two caps meet as a sphere.
    float Cap = 0.0f;
};

struct MeshData {
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint16_t> Indices;
};

/// `segments`: sides of round kinds around their axis. [Limit: 3..64]
MeshData BuildPrimitiveMesh(platform::MeshKind kind, int segments = 16);

/// Where a capsule vertex lands for diameter over height `k` (0 < k <= 1), in unit-cube space: the
/// same shift the vertex shader applies.
glm::vec3 CapsulePosition(const MeshVertex& v, float k);

}  // namespace frontend
