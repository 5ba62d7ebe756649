// Levels of detail: a shape gets the coarsest level whose outline stays within the tolerance, and the
// sizes on screen it is judged by are the sizes the camera really draws.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>

#include <gtest/gtest.h>

#include "frontend/MeshDetail.h"
#include "frontend/PrimitiveMesh.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Viewport.h"

namespace frontend {
namespace {

/// The next coarser level than `level` that the quality draws with, or -1.
int CoarserLevel(int level, bool fast) {
    for (int l = level + 1; l < kDetailLevels; ++l) {
        if (fast || kFullQualityLevels[l])
            return l;
    }
    return -1;
}

TEST(MeshDetail, PicksTheCoarsestLevelWithinTheTolerance) {
    for (bool fast : {false, true}) {
        for (float tolerance : {0.5f, 1.0f, 2.0f}) {
            for (float radius : {0.5f, 2.0f, 3.7f, 3.8f, 6.0f, 9.0f, 14.0f, 30.0f, 200.0f}) {
                const int level = DetailLevel(radius, tolerance, fast);
                ASSERT_GE(level, 0);
                ASSERT_LT(level, kDetailLevels);
                EXPECT_TRUE(fast || kFullQualityLevels[level]) << "Full picked a level of Fast's own";
                const float error = OutlineError(radius, kDetailSegments[level]);
                if (level > 0) {
                    EXPECT_LE(error, tolerance) << "radius " << radius << " tolerance " << tolerance;
                }
                const int coarser = CoarserLevel(level, fast);
                if (coarser >= 0) {  // a coarser level would stray too far
                    EXPECT_GT(OutlineError(radius, kDetailSegments[coarser]), tolerance)
                        << "radius " << radius << " tolerance " << tolerance << " fast " << fast;
                }
            }
        }
    }
    // Close up every shape has all its sides, far off the fewest its quality draws.
    EXPECT_EQ(DetailLevel(500.0f, 0.5f, true), 0);
    EXPECT_EQ(DetailLevel(500.0f, 0.5f, false), 0);
    EXPECT_EQ(DetailLevel(1.0f, 0.5f, true), kDetailLevels - 1);
    EXPECT_EQ(kDetailSegments[DetailLevel(1.0f, 0.5f, false)], 4);
    for (int i = 1; i < kDetailLevels; ++i) EXPECT_LT(kDetailSegments[i], kDetailSegments[i - 1]);
    // Full keeps the five steps it always drew with.
    std::vector<int> full;
    for (int i = 0; i < kDetailLevels; ++i) {
        if (kFullQualityLevels[i])
            full.push_back(kDetailSegments[i]);
    }
    EXPECT_EQ(full, (std::vector<int>{16, 12, 8, 6, 4}));
}

TEST(MeshDetail, AShapeThatGrowsOnScreenNeverLosesSidesAndLargeOutlinesStayExact) {
    struct Case {
        const char* Name;
        bool Fast;
        float LargeTolerance;  // what a shape wider than kSmallShapePixels may stray
    };
    for (const Case& c : {Case{"full", false, 0.5f}, Case{"fast", true, 1.0f}}) {
        int previous = kDetailLevels - 1;
        for (float radius = 0.25f; radius < 400.0f; radius *= 1.01f) {
            const float tolerance = DetailTolerance(c.Fast, radius);
            const int level = DetailLevel(radius, tolerance, c.Fast);
            // Levels run finest first: a larger shape takes the same level or a finer one.
            EXPECT_LE(level, previous) << c.Name << " radius " << radius;
            previous = level;
            EXPECT_LE(tolerance, 1.5f) << c.Name << " radius " << radius;
            if (radius > kSmallShapePixels) {
                EXPECT_EQ(tolerance, c.LargeTolerance) << c.Name << " radius " << radius;
            }
        }
    }
}

TEST(MeshDetail, AGuestsPartsTakeTheSidesTheirSizeOnScreenNeeds) {
    struct Case {
        const char* Part;
        float RadiusPixels;
        bool Fast;
        int Segments;
    };
    const Case cases[] = {
        // An arm or an eye far off: three sides stray a pixel, within Fast's pixel and a half.
        {"far arm, fast", 2.0f, true, 3},
        {"far arm, full", 2.0f, false, 6},
        // Three sides would stray two pixels here.
        {"arm, fast", 4.0f, true, 4},
        {"arm, full", 4.0f, false, 8},
        {"head, fast", 7.0f, true, 5},
        // A body wider than a small shape is held to a pixel: 9 sides do, Full's 12 stay.
        {"body, fast", 14.0f, true, 9},
        {"body, full", 14.0f, false, 12},
        {"roof close up, fast", 300.0f, true, 16},
    };
    for (const Case& c : cases) {
        const int level = DetailLevel(c.RadiusPixels, DetailTolerance(c.Fast, c.RadiusPixels), c.Fast);
        EXPECT_EQ(kDetailSegments[level], c.Segments) << c.Part;
    }
}

TEST(MeshDetail, ACapsulesCapsKeepTheirOutlineWithinTheToleranceWithNoRingToSpare) {
    // A capsule's caps take their rings of latitude from its sides (PrimitiveMesh): the outline across
    // a cap, from its rim over its tip, must stray no further than the one around it may, and a cap
    // with a step of latitude fewer (evenly spaced, the least it could stray) would stray too far, at
    // every size a guest's limbs and body take on screen and beyond.
    for (const bool fast : {false, true}) {
        for (const float radius : {0.8f, 1.5f, 2.5f, 3.5f, 5.0f, 6.5f, 8.0f, 10.0f, 11.5f, 12.5f, 13.5f, 15.0f,
                                   18.0f, 24.0f, 35.0f, 80.0f}) {
            const float tolerance = DetailTolerance(fast, radius);
            const int level = DetailLevel(radius, tolerance, fast);
            const int segments = kDetailSegments[level];
            const MeshData mesh = BuildPrimitiveMesh(platform::MeshKind::Capsule, segments);
            // The upper cap's rings by height, each as its distance from the axis: a quarter circle of
            // radius 0.5 from the rim (height 0) to the tip, in the unit mesh with no length between caps.
            std::vector<std::pair<float, float>> profile;  // height, distance from the axis
            for (const MeshVertex& v : mesh.Vertices) {
                if (v.Cap <= 0.0f)
                    continue;
                const std::pair<float, float> ring(v.Position.y, std::hypot(v.Position.x, v.Position.z));
                if (std::none_of(profile.begin(), profile.end(),
                                 [&](const auto& p) { return std::abs(p.first - ring.first) < 1e-5f; }))
                    profile.push_back(ring);
            }
            std::sort(profile.begin(), profile.end());
            const std::string name = std::string(fast ? "fast" : "full") + ", radius " +
                                     std::to_string(radius) + " px, " + std::to_string(segments) + " sides";
            ASSERT_GE(profile.size(), 2u) << name;
            EXPECT_NEAR(profile.front().first, 0.0f, 1e-6f) << name << ": the cap starts at the rim";
            EXPECT_NEAR(profile.back().second, 0.0f, 1e-6f) << name << ": and ends at the tip";
            float stray = 0.0f;  // of the chords between rings from the quarter circle, in screen px
            for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
                const float midY = 0.5f * (profile[i].first + profile[i + 1].first);
                const float midR = 0.5f * (profile[i].second + profile[i + 1].second);
                stray = std::max(stray, (0.5f - std::hypot(midY, midR)) / 0.5f * radius);
            }
            if (level > 0) {  // the finest level is drawn however large the shape
                EXPECT_LE(stray, tolerance + 1e-4f) << name;
            }
            const int steps = static_cast<int>(profile.size()) - 1;
            if (steps > 1) {
                const float fewer = radius * (1.0f - std::cos(glm::pi<float>() / (4.0f * (steps - 1))));
                EXPECT_GT(fewer, tolerance) << name << ": a cap of " << steps - 1 << " steps would do";
            }
        }
    }
}

TEST(MeshDetail, ProjectedRadiusMatchesWhatTheCameraDraws) {
    platform::World world;
    world.GetSystem<platform::Viewport>().SetSize({540.0f, 960.0f});
    platform::SceneObject& eye = world.CreateObject("Main Camera");
    eye.GetTransform().SetPosition({1.0f, 12.0f, -9.0f});
    eye.GetTransform().LookAt({0.0f, 0.0f, 5.0f});
    platform::Camera& camera = eye.AddComponent<platform::Camera>();
    camera.SetFieldOfView(50.0f);
    const float perMetre = PixelsPerMetre(camera);
    const glm::vec3 right = eye.GetTransform().Right();
    for (float depth : {2.0f, 10.0f, 40.0f}) {
        const glm::vec3 centre = eye.GetTransform().Position() + eye.GetTransform().Forward() * depth;
        const float radius = 0.3f;
        const glm::vec3 a = camera.WorldToScreenPoint(centre);
        const glm::vec3 b = camera.WorldToScreenPoint(centre + right * radius);
        const float drawn = std::hypot(b.x - a.x, b.y - a.y);
        EXPECT_NEAR(ProjectedRadius(radius, depth, perMetre), drawn, drawn * 0.01f) << "depth " << depth;
    }
}

}  // namespace
}  // namespace frontend
