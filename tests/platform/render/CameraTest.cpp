// The main camera's view: which points its frustum planes let through, where world points land on the
// screen (pixels from the top left, y down) and the rays back from the screen into the scene.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Viewport.h"

namespace platform {
namespace {

// Checks the camera's projection in both directions, from world points to the frustum and the
// screen and from pixels back to rays, then which camera counts as main and how unusable settings
// are handled. The projection tests place a camera with MakeCamera and work out the expected
// points from its transform's axes or the world axes and the tangent of half the field of view, so
// the camera's own projection is never used to predict itself. The screen size belongs to the
// world's Viewport, which a test can change after the camera is made.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

/// A camera at `position` looking at `target`, fov 60, clip 0.5..100, on the default 9:16 screen.
Camera& MakeCamera(World& world, glm::vec3 position, glm::vec3 target) {
    SceneObject& o = world.CreateObject("camera");
    o.GetTransform().SetPosition(position);
    // LookAt is given only the target, so the position has to be set first for the direction to
    // come out right.
    o.GetTransform().LookAt(target);
    Camera& camera = o.AddComponent<Camera>();
    camera.SetFieldOfView(60.0f);
    // The tests rely on these two planes: points at depth 0.49 and 100.5 must be outside, those at
    // 0.51 and 99.5 inside.
    camera.SetClipPlanes(0.5f, 100.0f);
    return camera;
}

struct VisibilityCase {
    std::string Name;
    glm::vec3 Point;  // in the camera's own frame: x right, y up, z forward
    bool Visible;
};

// A camera set up like the park's rig (above and behind, looking down at the ride) so that a mix-up of
// axes or handedness moves some of these points to the wrong side.
TEST(CameraFrustum, SignedDistanceToEveryPlaneDecidesVisibility) {
    World world;
    const glm::vec3 eye(3.0f, 8.0f, -10.0f);
    Camera& camera = MakeCamera(world, eye, glm::vec3(0.0f));
    const Transform& t = camera.GetTransform();
    // The 60 degrees are the vertical field, so the half angle is 30. At depth 10 the view reaches
    // 5.77 up and down, and with the 9:16 aspect 3.25 to each side.
    const float halfV = std::tan(glm::radians(30.0f));
    const float halfH = halfV * (9.0f / 16.0f);

    // Points near a side edge are 0.5 outside or 0.2 inside it at depth 10, close enough that a
    // wrong angle or swapped width and height changes an answer.
    const std::vector<VisibilityCase> cases = {
        {"straight ahead", {0, 0, 10}, true},
        {"just past the near plane", {0, 0, 0.51f}, true},
        {"nearer than the near plane", {0, 0, 0.49f}, false},
        {"behind", {0, 0, -5}, false},
        {"left of the view", {-(halfH * 10 + 0.5f), 0, 10}, false},
        {"inside the left edge", {-(halfH * 10 - 0.2f), 0, 10}, true},
        {"right of the view", {halfH * 10 + 0.5f, 0, 10}, false},
        {"above the view", {0, halfV * 10 + 0.5f, 10}, false},
        {"inside the top edge", {0, halfV * 10 - 0.2f, 10}, true},
        {"below the view", {0, -(halfV * 10 + 0.5f), 10}, false},
        {"near the far plane", {0, 0, 99.5f}, true},
        {"beyond the far plane", {0, 0, 100.5f}, false},
    };
    const Frustum frustum = camera.FrustumPlanes();
    for (const VisibilityCase& c : cases) {
        // Turns the camera-frame point into a world point with the transform's axes. Within this
        // loop the name world means that point and hides the World declared above.
        const glm::vec3 world = eye + t.Right() * c.Point.x + t.Up() * c.Point.y + t.Forward() * c.Point.z;
        EXPECT_EQ(frustum.Contains(world), c.Visible) << c.Name;
        // The same answer from the planes one by one, as the guest's visibility test reads them.
        bool all = true;
        // Plane normals point into the view, so a point is inside when no signed distance is
        // negative.
        for (const Plane& p : frustum.Planes) all = all && p.SignedDistance(world) >= 0.0f;
        EXPECT_EQ(all, c.Visible) << c.Name;
    }
    // Distances are metres: the near plane sits 0.5 m ahead of the eye.
    EXPECT_NEAR(frustum.Planes[Frustum::Near].SignedDistance(eye + t.Forward() * 2.0f), 1.5f, 1e-3f);
    // From the far side the distance counts back towards the eye: 100 - 40 = 60, positive because
    // the point is still inside.
    EXPECT_NEAR(frustum.Planes[Frustum::Far].SignedDistance(eye + t.Forward() * 40.0f), 60.0f, 1e-2f);
}

TEST(CameraFrustum, SphereTestKeepsAnythingThatReachesIntoTheView) {
    World world;
    Camera& camera = MakeCamera(world, glm::vec3(0.0f), glm::vec3(0, 0, 1));
    const Frustum f = camera.FrustumPlanes();
    EXPECT_FALSE(f.Contains({0, 0, -1}));
    // The centre is 1.5 behind the near plane, so a radius of 1.6 crosses it and 1.4 does not.
    EXPECT_TRUE(f.IntersectsSphere({0, 0, -1}, 1.6f));  // reaches past the near plane at 0.5
    EXPECT_FALSE(f.IntersectsSphere({0, 0, -1}, 1.4f));
    // The centre lies 100 beyond the far plane, twice the radius.
    EXPECT_FALSE(f.IntersectsSphere({0, 0, 200}, 50.0f));
}

TEST(CameraScreen, ViewCentreAndCornersMapToTheScreen) {
    World world;
    const glm::vec3 eye(-4.0f, 12.0f, -6.0f);
    Camera& camera = MakeCamera(world, eye, glm::vec3(1.0f, 0.0f, 2.0f));
    const Transform& t = camera.GetTransform();
    const glm::vec2 size = camera.ScreenSize();
    // All expected pixels below are built from this size, so a different one stops the test here.
    ASSERT_EQ(size, Viewport::DefaultSize);
    const float depth = 7.0f;
    // Half the height of the view at depth 7, about 4.04; the aspect then gives a half width of
    // about 2.27.
    const float halfV = std::tan(glm::radians(30.0f)) * depth;
    const float halfH = halfV * size.x / size.y;
    auto at = [&](float right, float up) {
        return eye + t.Right() * right + t.Up() * up + t.Forward() * depth;
    };

    // The z of a screen point is the depth along the view direction, not the distance from the
    // eye. That is why the corners, which are farther from the eye than the centre, expect the
    // same 7.
    ExpectNear(camera.WorldToScreenPoint(at(0, 0)), {size.x / 2, size.y / 2, depth}, 1e-2f, "centre");
    ExpectNear(camera.WorldToScreenPoint(at(-halfH, halfV)), {0, 0, depth}, 1e-2f, "top left");
    ExpectNear(camera.WorldToScreenPoint(at(halfH, halfV)), {size.x, 0, depth}, 1e-2f, "top right");
    ExpectNear(camera.WorldToScreenPoint(at(-halfH, -halfV)), {0, size.y, depth}, 1e-2f, "bottom left");
    ExpectNear(camera.WorldToScreenPoint(at(halfH, -halfV)), {size.x, size.y, depth}, 1e-2f, "bottom right");
    // Half way to the right edge and a quarter up.
    ExpectNear(camera.WorldToScreenPoint(at(halfH / 2, halfV / 2)), {size.x * 0.75f, size.y * 0.25f, depth},
               1e-2f, "inner point");
    // A negative z is what tells a caller that the point is behind the camera; x and y are not
    // checked for such a point.
    EXPECT_LT(camera.WorldToScreenPoint(eye - t.Forward()).z, 0.0f) << "behind the camera";
}

TEST(CameraScreen, FollowsTheViewportSize) {
    World world;
    Camera& camera = MakeCamera(world, glm::vec3(0.0f), glm::vec3(0, 0, 1));
    // Set after the camera exists, so the camera has to follow the viewport rather than keep the
    // size it started with.
    world.GetSystem<Viewport>().SetSize({1000.0f, 500.0f});
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
    const float halfV = std::tan(glm::radians(30.0f)) * 3.0f;
    // With an aspect of 2 the right edge at depth 3 is twice the half height away: 3.46 right and
    // 1.73 down.
    ExpectNear(camera.WorldToScreenPoint({2 * halfV, -halfV, 3}), {1000, 500, 3}, 1e-2f, "bottom right");
}

TEST(CameraScreen, ScreenPointRaysPassBackThroughThePixel) {
    World world;
    Camera& camera = MakeCamera(world, glm::vec3(2.0f, 9.0f, -7.0f), glm::vec3(0.0f));
    // The centre, two opposite corners and two points between, so an error in scale or a flipped
    // axis shows up.
    const std::vector<glm::vec2> pixels = {{540, 960}, {0, 0}, {1080, 1920}, {200, 1600}, {1000, 60}};
    for (glm::vec2 px : pixels) {
        const ViewRay ray = camera.ScreenPointToRay(px);
        EXPECT_NEAR(glm::length(ray.Direction), 1.0f, 1e-5f);
        const std::string what = "pixel " + std::to_string(px.x) + "," + std::to_string(px.y);
        const glm::vec3 origin = camera.WorldToScreenPoint(ray.Origin);
        // The expected z is the measured one, so this compares only x and y; the depth is checked
        // on its own below.
        ExpectNear(origin, {px.x, px.y, origin.z}, 1e-2f, what + " origin");
        EXPECT_NEAR(origin.z, 0.5f, 1e-3f) << what << ": the ray starts on the near plane";
        // A second point on the ray must land on the same pixel. The origin alone would pass with
        // a wrong direction.
        const glm::vec3 far = camera.WorldToScreenPoint(ray.Origin + ray.Direction * 30.0f);
        ExpectNear(far, {px.x, px.y, far.z}, 1e-2f, what + " far along");
    }
}

TEST(MainCamera, IsTheLastEnabledCandidate) {
    World world;
    EXPECT_EQ(Camera::Main(world), nullptr);
    Camera& first = world.CreateObject("first").AddComponent<Camera>();
    Camera& second = world.CreateObject("second").AddComponent<Camera>();
    Camera& overlay = world.CreateObject("overlay").AddComponent<Camera>();
    // The overlay is made last and is enabled, so without this flag it would be chosen over the
    // second camera.
    overlay.SetMainCandidate(false);
    EXPECT_EQ(Camera::Main(world), &second);
    // Main has to follow the present state: hiding the second camera hands over to the first, and
    // showing it again takes the role back.
    second.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(world), &first);
    second.Object().SetActive(true);
    EXPECT_EQ(Camera::Main(world), &second);
    world.DestroyImmediate(second.Object());
    // Only the overlay is still enabled, and it is no candidate, so the answer is null. Callers
    // must be ready for that.
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST(CameraSettings, BrokenValuesKeepAUsableProjection) {
    World world;
    Camera& camera = MakeCamera(world, glm::vec3(0.0f), glm::vec3(0, 0, 1));
    // The far plane lies before the near one here, and the next call has a near plane of zero.
    // Both pairs must be refused whole: the 10 is not taken either, and the values from MakeCamera
    // remain.
    camera.SetClipPlanes(5.0f, 1.0f);
    camera.SetClipPlanes(0.0f, 10.0f);
    EXPECT_EQ(camera.NearClip(), 0.5f);
    EXPECT_EQ(camera.FarClip(), 100.0f);
    // Clamped rather than refused. At 180 degrees the tangent of the half angle has no finite
    // value, so the limit stays below it.
    camera.SetFieldOfView(400.0f);
    EXPECT_EQ(camera.FieldOfView(), 179.0f);
    // A zero width and a negative height would spoil the aspect and the division by it, so the
    // camera must still give finite pixels.
    world.GetSystem<Viewport>().SetSize({0.0f, -3.0f});
    const glm::vec3 p = camera.WorldToScreenPoint({0, 0, 3});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
}  // namespace platform
