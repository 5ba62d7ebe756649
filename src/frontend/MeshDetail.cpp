#include "frontend/MeshDetail.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/render/Camera.h"

namespace frontend {

float OutlineError(float radiusPixels, int segments) {
    return radiusPixels * (1.0f - std::cos(glm::pi<float>() / static_cast<float>(std::max(segments, 3))));
}

int DetailLevel(float radiusPixels, float tolerancePixels) {
    for (int level = kDetailLevels - 1; level > 0; --level) {
        if (OutlineError(radiusPixels, kDetailSegments[level]) <= tolerancePixels)
            return level;
    }
    return 0;
}

float PixelsPerMetre(const platform::Camera& camera) {
    return camera.ProjectionMatrix()[1][1] * 0.5f * camera.ScreenSize().y;
}

float ProjectedRadius(float radius, float depth, float pixelsPerMetre) {
    // Closer than a centimetre (or behind the camera while still in the frustum) counts as close.
    return radius * pixelsPerMetre / std::max(depth, 0.01f);
}

}  // namespace frontend
