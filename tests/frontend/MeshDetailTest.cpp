// Levels of detail: a shape gets the coarsest level whose outline stays within the tolerance, and the
// sizes on screen it is judged by are the sizes the camera really draws.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/MeshDetail.h"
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
