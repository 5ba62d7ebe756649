#pragma once
// A soft blob shadow on the ground: an ellipse, darkest in the middle and fading out to its rim. Each
// shadow-casting part lays one under itself. A figure far enough away to be a few dozen pixels across
// is a dark contact under its feet and a softer patch leaning away from the sun to the eye, so Fast
// lays two blobs in place of its parts' stack (MergeBlobs, one for the parts on the ground and one for
// the rest): about as much shadow, spread the same way about the same middle. A software rasterizer
// sets up and fills every blob, and a figure has about nine parts.
#include <cstddef>
#include <span>

#include <glm/vec2.hpp>

namespace frontend {

struct GroundBlob {
    /// [Units: m, world x and z]
    glm::vec2 Centre{0.0f};
    /// The ellipse's two half axes, at right angles; the blob fades out to their ends. [Units: m]
    glm::vec2 Axes[2] = {glm::vec2(0.0f), glm::vec2(0.0f)};
    /// Opacity of the shadow colour in the middle. [Limit: 0..1]
    float Alpha = 0.0f;
};

/// A blob along the world axes, `half` its half extent in x and z. [Units: m]
GroundBlob AxisAlignedBlob(glm::vec2 centre, glm::vec2 half, float alpha);

/// The opacity a blob lays at `p` (the shadow shader's fall-off: 1 - smoothstep(0.2, 1, r) of the
/// distance from the middle in half axes, times Alpha). [Units: m, world x and z]
float BlobOpacity(const GroundBlob& blob, glm::vec2 p);

/// The opacity the blobs blended over each other lay at `p`.
float StackOpacity(std::span<const GroundBlob> blobs, glm::vec2 p);

/// One blob for a stack of overlapping blobs: the opacity each lays over the ground, weighed together,
/// has the same middle and the same spread (second moments) as the merged blob's, and as much of it in
/// all as the merged blob lays, unless that would make it darker than the stack is at its middle or at
/// the middle of its heaviest blob (where overlapping blobs are blended, they lay less than their sum).
/// One blob gives itself back. [Limit: not empty]
GroundBlob MergeBlobs(std::span<const GroundBlob> blobs);

/// A figure's parts whose lowest point is at most this far above the ground (legs, feet) merge apart
/// from the rest: their blob is the dark contact under the figure. One blob for the whole figure has
/// its middle drawn away from the feet by the body and head, whose blobs lean away from the sun, and
/// came out too faint under the feet. [Units: m]
inline constexpr float kContactHeight = 0.25f;
/// Fast lays the two merged blobs for a figure whose parts' blobs merged into one would reach at most
/// this far from its middle on screen, and the parts' own blobs for a larger one. [Units: screen px]
inline constexpr float kMergedShadowPixels = 48.0f;
/// Nor does it merge more parts than a figure has (a body, limbs, a face and a hat of a few pieces):
/// many shapes under one object without a shape of its own are a ride or a row of scenery, whose
/// blobs stay apart.
inline constexpr std::size_t kMostMergedParts = 32;

/// Where MergeBlobs would lay its blob and how far it would reach, without working out its opacity
/// (which takes the stack's at two points; Alpha is 0 unless one blob is given): enough to tell how
/// large the merged blob is on screen. [Limit: not empty]
GroundBlob MergedBlobShape(std::span<const GroundBlob> blobs);

/// The longer half axis. [Units: m]
float BlobReach(const GroundBlob& blob);

}  // namespace frontend
