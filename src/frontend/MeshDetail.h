#pragma once
// How finely round primitives (cylinders, cones, spheres, capsules) are drawn: each comes in a few
// levels of detail, and a shape gets the coarsest level whose polygon strays from the true outline by
// no more than a tolerance on screen. A guest's arm or eye a few pixels across is drawn with four sides
// (an eye is then an octahedron of 8 triangles instead of a ball of 24); the carousel's roof close up
// keeps the full count.
#include <array>

namespace platform {
class Camera;
}

namespace frontend {

/// Sides around the axis of each level, finest first.
inline constexpr std::array<int, 5> kDetailSegments = {16, 12, 8, 6, 4};
inline constexpr int kDetailLevels = static_cast<int>(kDetailSegments.size());

/// How far a polygon of `segments` sides inscribed in a circle of `radiusPixels` falls inside it at
/// the middle of a side. [Units: screen px]
float OutlineError(float radiusPixels, int segments);

/// The coarsest level (index into kDetailSegments) whose outline error for a circle of
/// `radiusPixels` is at most `tolerancePixels`; the finest level when none is. [Units: screen px]
/// [Limit: tolerance > 0]
int DetailLevel(float radiusPixels, float tolerancePixels);

/// Outline error allowed to a round shape of `radiusPixels` on screen. Full quality allows half a pixel
/// (its edges are smoothed, so more would show). Fast, drawn without smoothing, allows a pixel, and 1.5
/// pixels to a shape at most kSmallShapePixels in radius: a guest's head, arms and legs at the usual
/// distance, whose sides are a few pixels long, too short for a corner to show; on a large outline (a
/// roof) a corner between long sides shows. [Units: screen px]
float DetailTolerance(bool fast, float radiusPixels);
inline constexpr float kSmallShapePixels = 12.0f;

/// Screen pixels that one metre across the view spans at one metre ahead of `camera`; at depth d a
/// metre spans this over d. [Units: px per m at 1 m]
float PixelsPerMetre(const platform::Camera& camera);

/// Radius on screen of a ball of `radius` whose nearest point lies `depth` ahead of the camera.
/// [Units: m, m, px per m at 1 m (PixelsPerMetre); result px]
float ProjectedRadius(float radius, float depth, float pixelsPerMetre);

}  // namespace frontend
