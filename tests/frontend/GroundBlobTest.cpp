// One blob shadow for a stack of them: measured against the stack by summing the opacity each blob
// lays over a fine grid of the ground, so the moments are checked by a way of their own and not by the
// formulas the merge uses.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "frontend/GroundBlob.h"

namespace frontend {
namespace {

/// The weighted middle and second moments of the opacity `blobs` lay, each blob's own opacity added
/// (as its alpha times its area weighs in a merge), over a grid around them.
struct Moments {
    double Total = 0.0;
    glm::dvec2 Mean{0.0};
    double Xx = 0.0, Xz = 0.0, Zz = 0.0;
};

Moments Measure(const std::vector<GroundBlob>& blobs) {
    constexpr double kStep = 0.005;  // m
    Moments m;
    std::vector<glm::dvec3> samples;  // x, z, opacity
    for (double x = -2.0; x <= 2.0; x += kStep) {
        for (double z = -2.0; z <= 2.0; z += kStep) {
            double opacity = 0.0;
            for (const GroundBlob& b : blobs)
                opacity += BlobOpacity(b, glm::vec2(static_cast<float>(x), static_cast<float>(z)));
            if (opacity > 0.0)
                samples.emplace_back(x, z, opacity);
        }
    }
    for (const glm::dvec3& s : samples) {
        m.Total += s.z;
        m.Mean += s.z * glm::dvec2(s.x, s.y);
    }
    m.Mean /= m.Total;
    for (const glm::dvec3& s : samples) {
        const glm::dvec2 d = glm::dvec2(s.x, s.y) - m.Mean;
        m.Xx += s.z * d.x * d.x;
        m.Xz += s.z * d.x * d.y;
        m.Zz += s.z * d.y * d.y;
    }
    m.Xx /= m.Total;
    m.Xz /= m.Total;
    m.Zz /= m.Total;
    return m;
}

/// A standing figure's parts as the renderer lays them: two legs on the ground, a body, two arms and a
/// head and hat above, each pushed away from the sun by its height.
std::vector<GroundBlob> FigureStack() {
    const glm::vec2 lean(0.45f, 0.35f);  // per metre of height, halved as the renderer does
    const auto part = [&](glm::vec2 at, float height, glm::vec2 half, float alpha) {
        return AxisAlignedBlob(at + lean * height * 0.5f, half * 1.5f, alpha);
    };
    return {
        part({-0.1f, 0.0f}, 0.41f, {0.08f, 0.08f}, 0.38f), part({0.1f, 0.0f}, 0.41f, {0.08f, 0.08f}, 0.38f),
        part({0.0f, 0.0f}, 1.1f, {0.22f, 0.16f}, 0.31f),   part({-0.3f, 0.0f}, 1.12f, {0.07f, 0.065f}, 0.30f),
        part({0.3f, 0.0f}, 1.12f, {0.07f, 0.065f}, 0.30f), part({0.0f, 0.0f}, 1.64f, {0.19f, 0.19f}, 0.24f),
        part({0.0f, 0.0f}, 1.95f, {0.11f, 0.11f}, 0.20f)};
}

std::vector<GroundBlob> Turned(std::vector<GroundBlob> blobs, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    const auto turn = [c, s](glm::vec2 v) { return glm::vec2(c * v.x - s * v.y, s * v.x + c * v.y); };
    for (GroundBlob& b : blobs) {
        b.Centre = turn(b.Centre);
        b.Axes[0] = turn(b.Axes[0]);
        b.Axes[1] = turn(b.Axes[1]);
    }
    return blobs;
}

TEST(GroundBlob, AMergedBlobSpreadsItsShadowAsTheStackDoes) {
    const struct {
        const char* Name;
        std::vector<GroundBlob> Stack;
    } cases[] = {
        {"a standing figure", FigureStack()},
        {"the figure turned", Turned(FigureStack(), 0.7f)},
        {"two feet apart along x",
         {AxisAlignedBlob({-0.3f, 0.0f}, {0.2f, 0.2f}, 0.4f),
          AxisAlignedBlob({0.3f, 0.0f}, {0.2f, 0.2f}, 0.4f)}},
        {"a faint wide blob over a dark small one",
         {AxisAlignedBlob({0.2f, 0.1f}, {0.9f, 0.5f}, 0.1f),
          AxisAlignedBlob({-0.1f, 0.0f}, {0.15f, 0.15f}, 0.38f)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const GroundBlob merged = MergeBlobs(c.Stack);
        const Moments want = Measure(c.Stack);
        const Moments got = Measure({merged});
        // Same middle and spread (to the grid's precision); the axes stay at right angles.
        EXPECT_NEAR(got.Mean.x, want.Mean.x, 0.005);
        EXPECT_NEAR(got.Mean.y, want.Mean.y, 0.005);
        EXPECT_NEAR(got.Xx, want.Xx, 0.03 * (want.Xx + want.Zz));
        EXPECT_NEAR(got.Xz, want.Xz, 0.03 * (want.Xx + want.Zz));
        EXPECT_NEAR(got.Zz, want.Zz, 0.03 * (want.Xx + want.Zz));
        EXPECT_NEAR(glm::dot(merged.Axes[0], merged.Axes[1]), 0.0f, 1e-5f);
        // As much shadow in all as the stack's blobs lay, unless that is darker than the stack where it is
        // darkest (sought here over a grid): never darker than that, nor much lighter than the lesser of
        // the two.
        float darkest = 0.0f;
        for (float x = -2.0f; x <= 2.0f; x += 0.01f) {
            for (float z = -2.0f; z <= 2.0f; z += 0.01f)
                darkest = std::max(darkest, StackOpacity(c.Stack, {x, z}));
        }
        const double asMuch = want.Total / (got.Total / merged.Alpha);
        EXPECT_LE(merged.Alpha, darkest + 1e-6f);
        EXPECT_LE(got.Total, 1.02 * want.Total);
        EXPECT_GE(merged.Alpha, 0.9 * std::min<double>(asMuch, darkest));
    }
}

TEST(GroundBlob, AFiguresBlobCoversTheMiddleOfEveryPartsShadow) {
    for (const float turn : {0.0f, 0.7f, 2.0f}) {
        const std::vector<GroundBlob> stack = Turned(FigureStack(), turn);
        const GroundBlob merged = MergeBlobs(stack);
        for (const GroundBlob& part : stack) {
            EXPECT_GT(BlobOpacity(merged, part.Centre), 0.25f * merged.Alpha) << "turned " << turn;
        }
        // Longer along the lean away from the sun than across it.
        const glm::vec2 lean =
            glm::normalize(Turned({AxisAlignedBlob({0.45f, 0.35f}, {1, 1}, 1)}, turn)[0].Centre);
        EXPECT_GT(std::abs(glm::dot(merged.Axes[0], lean)), std::abs(glm::dot(merged.Axes[1], lean)));
        EXPECT_GT(BlobReach(merged), BlobReach(stack[2])) << "wider than the widest part";
    }
}

TEST(GroundBlob, OneBlobAndTheEdgeCasesMergeIntoSomethingDrawable) {
    const GroundBlob tilted = Turned({AxisAlignedBlob({1.0f, -2.0f}, {0.3f, 0.1f}, 0.3f)}, 0.4f)[0];
    const GroundBlob one = MergeBlobs(std::vector<GroundBlob>{tilted});
    EXPECT_EQ(one.Centre, tilted.Centre);
    EXPECT_EQ(one.Axes[0], tilted.Axes[0]);
    EXPECT_EQ(one.Axes[1], tilted.Axes[1]);
    EXPECT_EQ(one.Alpha, tilted.Alpha);

    const struct {
        const char* Name;
        std::vector<GroundBlob> Stack;
    } cases[] = {
        {"two the same",
         {AxisAlignedBlob({0, 0}, {0.3f, 0.2f}, 0.3f), AxisAlignedBlob({0, 0}, {0.3f, 0.2f}, 0.3f)}},
        {"nothing to lay",
         {AxisAlignedBlob({0, 0}, {0.3f, 0.2f}, 0.0f), AxisAlignedBlob({1, 0}, {0.3f, 0.2f}, 0.0f)}},
        {"a flat one",
         {AxisAlignedBlob({0, 0}, {0.3f, 0.0f}, 0.3f), AxisAlignedBlob({0, 0}, {0.2f, 0.2f}, 0.3f)}},
    };
    for (const auto& c : cases) {
        const GroundBlob m = MergeBlobs(c.Stack);
        for (const float v :
             {m.Centre.x, m.Centre.y, m.Axes[0].x, m.Axes[0].y, m.Axes[1].x, m.Axes[1].y, m.Alpha})
            EXPECT_TRUE(std::isfinite(v)) << c.Name;
        EXPECT_GE(m.Alpha, 0.0f) << c.Name;
        EXPECT_LE(m.Alpha, 1.0f) << c.Name;
    }
    // Two blobs on each other: the same shape, as dark as both blended.
    const GroundBlob two = MergeBlobs(cases[0].Stack);
    EXPECT_NEAR(glm::length(two.Axes[0]), 0.3f, 1e-4f);
    EXPECT_NEAR(glm::length(two.Axes[1]), 0.2f, 1e-4f);
    EXPECT_NEAR(two.Alpha, 1.0f - 0.7f * 0.7f, 1e-5f);
}

TEST(GroundBlob, TheShapeAloneIsWhereTheMergedBlobLiesAndAsLarge) {
    // The renderer sizes a figure's merged blob on screen by the shape alone: it must be the merge's
    // own, to the bit, or a figure at the threshold would be judged by a blob it never lays.
    const struct {
        const char* Name;
        std::vector<GroundBlob> Stack;
    } cases[] = {
        {"a standing figure", FigureStack()},
        {"the figure turned", Turned(FigureStack(), 2.0f)},
        {"its parts on the ground", {FigureStack()[0], FigureStack()[1]}},
        {"nothing to lay",
         {AxisAlignedBlob({0, 0}, {0.3f, 0.2f}, 0.0f), AxisAlignedBlob({1, 0}, {0.3f, 0.2f}, 0.0f)}},
        {"a flat one",
         {AxisAlignedBlob({0, 0}, {0.3f, 0.0f}, 0.3f), AxisAlignedBlob({0, 0}, {0.2f, 0.2f}, 0.3f)}},
    };
    for (const auto& c : cases) {
        const GroundBlob merged = MergeBlobs(c.Stack);
        const GroundBlob shape = MergedBlobShape(c.Stack);
        EXPECT_EQ(shape.Centre, merged.Centre) << c.Name;
        EXPECT_EQ(shape.Axes[0], merged.Axes[0]) << c.Name;
        EXPECT_EQ(shape.Axes[1], merged.Axes[1]) << c.Name;
        EXPECT_EQ(BlobReach(shape), BlobReach(merged)) << c.Name;
    }
    const GroundBlob one = FigureStack()[2];
    EXPECT_EQ(MergedBlobShape(std::vector<GroundBlob>{one}).Alpha, one.Alpha) << "one blob is its own merge";
}

}  // namespace
}  // namespace frontend
