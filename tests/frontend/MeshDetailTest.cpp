// Levels of detail: a shape gets the coarsest level whose outline stays within the tolerance, and the
// sizes on screen it is judged by are the sizes the camera really draws.
#include <cmath>

#include <gtest/gtest.h>

#include "frontend/MeshDetail.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Viewport.h"

namespace frontend {
namespace {

TEST(MeshDetail, PicksTheCoarsestLevelWithinTheTolerance) {
    for (float tolerance : {0.5f, 1.0f, 2.0f}) {
        for (float radius : {0.5f, 2.0f, 3.7f, 3.8f, 6.0f, 9.0f, 14.0f, 30.0f, 200.0f}) {
            const int level = DetailLevel(radius, tolerance);
            ASSERT_GE(level, 0);
            ASSERT_LT(level, kDetailLevels);
            const float error = OutlineError(radius, kDetailSegments[level]);
            if (level > 0) {
                EXPECT_LE(error, tolerance) << "radius " << radius << " tolerance " << tolerance;
            }
            if (level + 1 < kDetailLevels) {  // a coarser level would stray too far
                EXPECT_GT(OutlineError(radius, kDetailSegments[level + 1]), tolerance)
                    << "radius " << radius << " tolerance " << tolerance;
            }
        }
    }
    // Close up every shape has all its sides, far off the fewest.
    EXPECT_EQ(DetailLevel(500.0f, 0.5f), 0);
    EXPECT_EQ(DetailLevel(1.0f, 0.5f), kDetailLevels - 1);
    for (int i = 1; i < kDetailLevels; ++i) EXPECT_LT(kDetailSegments[i], kDetailSegments[i - 1]);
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
            const int level = DetailLevel(radius, tolerance);
            // Levels run finest first: a larger shape takes the same level or a finer one.
            EXPECT_LE(level, previous) << c.Name << " radius " << radius;
            previous = level;
            EXPECT_LE(tolerance, 1.5f) << c.Name << " radius " << radius;
            if (radius > kSmallShapePixels) {
                EXPECT_EQ(tolerance, c.LargeTolerance) << c.Name << " radius " << radius;
            }
        }
    }
    // A guest's arm a few pixels across is drawn with the fewest sides at Fast, not at Full.
    EXPECT_EQ(DetailLevel(4.0f, DetailTolerance(true, 4.0f)), kDetailLevels - 1);
    EXPECT_LT(DetailLevel(4.0f, DetailTolerance(false, 4.0f)), kDetailLevels - 1);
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
