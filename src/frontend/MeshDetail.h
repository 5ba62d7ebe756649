#pragma once
// How finely round primitives (cylinders, cones, spheres, capsules) are drawn: each comes in a few
// levels of detail, and a shape gets the coarsest level whose polygon strays from the true outline by
// no more than a tolerance on screen. A guest's arm or eye a few pixels across is drawn with four sides
// or three (an eye is then a double pyramid of 6 triangles instead of a ball of 24); the carousel's
// roof close up keeps the full count.
#include <array>

namespace platform {
class Camera;
}

namespace frontend {

/// Sides around the axis of each level, finest first.
inline constexpr std::array<int, 8> kDetailSegments = {16, 12, 9, 8, 6, 5, 4, 3};
inline constexpr int kDetailLevels = static_cast<int>(kDetailSegments.size());
/// The levels Full quality draws with: the five steps it has always had. Fast, where every triangle a
/// software rasterizer sets up costs the drawing thread, also takes the steps in between, so a shape
/// gets about as few sides as its tolerance allows instead of the next finer of five (a guest's body a
/// dozen pixels across needs 9 sides, not 12), and three sides for the smallest limbs and eyes.
inline constexpr std::array<bool, kDetailLevels> kFullQualityLevels = {true, true, false, true,
                                                                       true, false, true, false};

/// How far a polygon of `segments` sides inscribed in a circle of `radiusPixels` falls inside it at
/// the middle of a side. [Units: screen px]
float OutlineError(float radiusPixels, int segments);

/// The coarsest level (index into kDetailSegments) among those the quality draws with (`fast`: all,
/// otherwise kFullQualityLevels) whose outline error for a circle of `radiusPixels` is at most
/// `tolerancePixels`; the finest level when none is. [Units: screen px] [Limit: tolerance > 0]
int DetailLevel(float radiusPixels, float tolerancePixels, bool fast);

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
