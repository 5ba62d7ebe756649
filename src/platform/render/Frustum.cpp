#include "platform/render/Frustum.h"

#include <glm/geometric.hpp>

namespace platform {

Frustum Frustum::FromViewProjection(const glm::mat4& m) {
    // A point is inside when -w <= x, y, z <= w in clip space; each inequality is a plane in the space
    // m takes points from (Gribb and Hartmann). glm is column-major, so row i is (m[0][i] .. m[3][i]).
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const std::array<glm::vec4, SideCount> raw = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum f;
    for (int i = 0; i < SideCount; ++i) {
        const glm::vec3 n(raw[i]);
        const float len = glm::length(n);
        const float inv = len > 0.0f ? 1.0f / len : 0.0f;
        f.Planes[i].Normal = n * inv;
        f.Planes[i].Distance = raw[i].w * inv;
    }
    return f;
}

}  // namespace platform
