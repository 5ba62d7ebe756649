#include "frontend/MeshDetail.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/render/Camera.h"

namespace frontend {

float OutlineError(float radiusPixels, int segments) {
    return radiusPixels * (1.0f - std::cos(glm::pi<float>() / static_cast<float>(std::max(segments, 3))));
}

int DetailLevel(float radiusPixels, float tolerancePixels, bool fast) {
    // The error per pixel of radius of each level, worked out once: this runs for every round shape
    // drawn, every frame.
    static const std::array<float, kDetailLevels> errorPerPixel = [] {
        std::array<float, kDetailLevels> e{};
        for (int level = 0; level < kDetailLevels; ++level)
            e[level] = OutlineError(1.0f, kDetailSegments[level]);
        return e;
    }();
    for (int level = kDetailLevels - 1; level > 0; --level) {
        if ((fast || kFullQualityLevels[level]) && radiusPixels * errorPerPixel[level] <= tolerancePixels)
            return level;
    }
    return 0;
}

float DetailTolerance(bool fast, float radiusPixels) {
    if (!fast)
        return 0.5f;
    return radiusPixels <= kSmallShapePixels ? 1.5f : 1.0f;
}

float PixelsPerMetre(const platform::Camera& camera) {
    return camera.ProjectionMatrix()[1][1] * 0.5f * camera.ScreenSize().y;
}

float ProjectedRadius(float radius, float depth, float pixelsPerMetre) {
    // Closer than a centimetre (or behind the camera while still in the frustum) counts as close.
    return radius * pixelsPerMetre / std::max(depth, 0.01f);
}

}  // namespace frontend
