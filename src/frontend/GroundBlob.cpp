#include "frontend/GroundBlob.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace frontend {

namespace {

/// The fall-off over the distance from the middle in half axes, as the shadow shader has it.
float Falloff(float r) {
    const float t = std::clamp((r - 0.2f) * 1.25f, 0.0f, 1.0f);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

/// The mean square of one coordinate over a unit blob, weighed by its fall-off: a blob of half axes a
/// and b spreads its opacity with second moments kSpread a^2 and kSpread b^2 along them.
float Spread() {
    static const float spread = [] {
        // 1/2 of the integral of r^3 f(r) over that of r f(r), on 0..1 (a disc's x^2 is r^2 cos^2).
        constexpr int kSteps = 4096;
        double r3 = 0.0, r1 = 0.0;
        for (int i = 0; i < kSteps; ++i) {
            const double r = (i + 0.5) / kSteps;
            const double f = Falloff(static_cast<float>(r));
            r3 += r * r * r * f;
            r1 += r * f;
        }
        return static_cast<float>(0.5 * r3 / r1);
    }();
    return spread;
}

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// How much a blob weighs in a merge: its alpha times its area, as the opacity it lays in all goes.
double Weight(const GroundBlob& b) {
    return b.Alpha * std::abs(Cross(b.Axes[0], b.Axes[1]));
}

}  // namespace

GroundBlob AxisAlignedBlob(glm::vec2 centre, glm::vec2 half, float alpha) {
    GroundBlob blob;
    blob.Centre = centre;
    blob.Axes[0] = {half.x, 0.0f};
    blob.Axes[1] = {0.0f, half.y};
    blob.Alpha = alpha;
    return blob;
}

float BlobOpacity(const GroundBlob& blob, glm::vec2 p) {
    // The point in the blob's own half axes (they are at right angles).
    const glm::vec2 d = p - blob.Centre;
    const float l0 = glm::dot(blob.Axes[0], blob.Axes[0]), l1 = glm::dot(blob.Axes[1], blob.Axes[1]);
    if (l0 <= 0.0f || l1 <= 0.0f)
        return 0.0f;
    const glm::vec2 local(glm::dot(d, blob.Axes[0]) / l0, glm::dot(d, blob.Axes[1]) / l1);
    return blob.Alpha * Falloff(glm::length(local));
}

float StackOpacity(std::span<const GroundBlob> blobs, glm::vec2 p) {
    float through = 1.0f;  // of the ground's colour
    for (const GroundBlob& b : blobs) through *= 1.0f - BlobOpacity(b, p);
    return 1.0f - through;
}

namespace {

/// MergeBlobs' middle and half axes, and the blobs' weight in all (0 when they lay nothing, the
/// first blob then given back as it is).
GroundBlob Shape(std::span<const GroundBlob> blobs, double* total) {
    *total = 0.0;
    glm::dvec2 mean(0.0);
    for (const GroundBlob& b : blobs) {
        const double w = Weight(b);
        *total += w;
        mean += w * glm::dvec2(b.Centre);
    }
    if (*total <= 0.0) {
        *total = 0.0;
        return blobs.front();
    }
    mean /= *total;
    // Second moments about the mean: each blob's own spread along its axes, and its offset.
    const double spread = Spread();
    double xx = 0.0, xz = 0.0, zz = 0.0;
    for (const GroundBlob& b : blobs) {
        const double w = Weight(b);
        const glm::dvec2 d = glm::dvec2(b.Centre) - mean;
        xx += w * d.x * d.x;
        xz += w * d.x * d.y;
        zz += w * d.y * d.y;
        for (const glm::vec2 a : b.Axes) {
            xx += w * spread * a.x * a.x;
            xz += w * spread * a.x * a.y;
            zz += w * spread * a.y * a.y;
        }
    }
    xx /= *total;
    xz /= *total;
    zz /= *total;
    // The ellipse of those moments: the eigenvectors of the 2x2 matrix, each half axis as long as a
    // blob's that spreads as far along it.
    const double mid = 0.5 * (xx + zz);
    const double off = std::sqrt(0.25 * (xx - zz) * (xx - zz) + xz * xz);
    const double major = mid + off, minor = std::max(mid - off, 0.0);
    glm::dvec2 along = std::abs(xz) > 1e-12 * (xx + zz) ? glm::dvec2(major - zz, xz)
                       : xx >= zz                       ? glm::dvec2(1.0, 0.0)
                                                        : glm::dvec2(0.0, 1.0);
    along /= std::max(glm::length(along), 1e-300);
    const glm::dvec2 across(-along.y, along.x);
    GroundBlob merged;
    merged.Centre = glm::vec2(mean);
    merged.Axes[0] = glm::vec2(along * std::sqrt(major / spread));
    merged.Axes[1] = glm::vec2(across * std::sqrt(minor / spread));
    return merged;
}

}  // namespace

GroundBlob MergedBlobShape(std::span<const GroundBlob> blobs) {
    if (blobs.size() == 1)
        return blobs.front();
    double total = 0.0;
    GroundBlob shape = Shape(blobs, &total);
    shape.Alpha = 0.0f;
    return shape;
}

GroundBlob MergeBlobs(std::span<const GroundBlob> blobs) {
    if (blobs.size() == 1)
        return blobs.front();
    double total = 0.0;
    GroundBlob merged = Shape(blobs, &total);
    if (total <= 0.0)
        return merged;
    // As much shadow as the blobs lay between them, but never darker than the stack is where it is
    // darkest, taken as the darker of its middle and the middle of its heaviest blob (the stack is at
    // least as dark as a blob's alpha at that blob's middle): where blobs overlap, the blended stack
    // lays less than their sum.
    const double area = std::abs(Cross(merged.Axes[0], merged.Axes[1]));
    const float spreadOut = area > 0.0 ? static_cast<float>(total / area) : 1.0f;
    float darkest = 0.0f;
    std::size_t heaviest = 0;  // where the stack is most likely darkest
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        darkest = std::max(darkest, blobs[i].Alpha);
        if (Weight(blobs[i]) > Weight(blobs[heaviest]))
            heaviest = i;
    }
    if (spreadOut > darkest)
        darkest = std::max(darkest, StackOpacity(blobs, blobs[heaviest].Centre));
    if (spreadOut > darkest)
        darkest = std::max(darkest, StackOpacity(blobs, merged.Centre));
    merged.Alpha = std::min(spreadOut, darkest);
    return merged;
}

float BlobReach(const GroundBlob& blob) {
    return std::max(glm::length(blob.Axes[0]), glm::length(blob.Axes[1]));
}

}  // namespace frontend
