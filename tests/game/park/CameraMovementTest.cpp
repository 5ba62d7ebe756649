/*
 * Checks how the camera rig gets to an attraction's camera point, either at once or as a short
 * move. SetAttraction makes the rig a child of the point; a switch then keeps the world pose and
 * closes the gap over the next world steps, so the tests compare rig and point in world space. The
 * registered Instance is checked as well: it is the rig while that lives and null once it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include "game/park/Attraction.h"
#include "game/park/CameraMovement.h"
#include "platform/core/World.h"

using namespace game;
using platform::Ref;
using platform::SceneObject;

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Two attractions with turned camera points and the rig, in a bare world.
struct Framing : ::testing::Test {
    platform::World world;
    Attraction* a = nullptr;
    Attraction* b = nullptr;
    CameraMovement* rig = nullptr;

    Attraction* MakeAttraction(const char* name, glm::vec3 at, float yawDegrees) {
        SceneObject& o = world.CreateObject(name);
        SceneObject& point = world.CreateObject("CameraPoint", &o);
        point.GetTransform().SetLocalPosition({0.0f, 10.0f, -12.0f});
        point.GetTransform().SetLocalEulerAngles({35.0f, yawDegrees, 0.0f});
        o.GetTransform().SetPosition(at);
        // The attraction is moved into the object, so the usable pointer is the one AddComponent
        // hands back; the camera point is set before that.
        auto attraction = std::make_unique<Attraction>();
        attraction->_cameraPoint = Ref<SceneObject>(&point);
        return static_cast<Attraction*>(&o.AddComponent(std::move(attraction)));
    }

    void SetUp() override {
        a = MakeAttraction("A", {0.0f, 0.0f, 0.0f}, 0.0f);
        b = MakeAttraction("B", {20.0f, 0.0f, 5.0f}, 30.0f);
        SceneObject& r = world.CreateObject("Rig");
        r.GetTransform().SetPosition({-3.0f, 1.0f, 2.0f});
        rig = &r.AddComponent<CameraMovement>();
        world.Step(kFrame);
    }

    platform::Transform& Rig() { return rig->GetTransform(); }
    static platform::Transform& Point(Attraction* x) { return x->CameraPoint()->GetTransform(); }

    /// The rig sits on the camera point with its orientation.
    void ExpectOn(Attraction* x) {
        EXPECT_EQ(rig->Object().Parent(), x->CameraPoint());
        EXPECT_LT(glm::distance(Rig().Position(), Point(x).Position()), 1e-4f);
        // q and -q are the same rotation, so the sign of the dot product is dropped and a value
        // near 1 means equal orientation.
        EXPECT_GT(std::abs(glm::dot(Rig().Rotation(), Point(x).Rotation())), 1.0f - 1e-5f);
    }
    void Seconds(double s) {
        // A started frame counts whole: 0.04 s at 1/60 s a frame runs three steps.
        for (double t = 0.0; t < s; t += kFrame) world.Step(kFrame);
    }
};

}  // namespace

TEST_F(Framing, TheRigRegistersItselfAndClearsOnDestroy) {
    EXPECT_EQ(CameraMovement::Instance, rig);
    world.DestroyImmediate(rig->Object());
    EXPECT_EQ(CameraMovement::Instance, nullptr);
}

TEST_F(Framing, AtTheStartTheRigLandsOnThePointAtOnce) {
    rig->SetAttraction(b, true);
    ExpectOn(b);
    EXPECT_EQ(rig->CurrentAttraction(), b);
    // It stays a child of the point: when the point moves, the view goes with it.
    Point(b).SetLocalPosition({1.0f, 11.0f, -12.0f});
    ExpectOn(b);
}

TEST_F(Framing, ASwitchMovesAndTurnsTheRigOntoThePointWithinATenthOfASecond) {
    rig->SetAttraction(a, true);
    rig->SetAttraction(b, false);
    // The rig keeps its world pose at the call and is now under the new point.
    EXPECT_EQ(rig->Object().Parent(), b->CameraPoint());
    // The points are at (0, 10, -12) and (20, 10, -7), about 20.6 apart, so a rig that had jumped
    // would fail here.
    EXPECT_GT(glm::distance(Rig().Position(), Point(b).Position()), 1.0f);
    world.Step(kFrame);
    const float halfway = glm::distance(Rig().Position(), Point(b).Position());
    EXPECT_GT(halfway, 0.1f) << "a smooth move, not a jump";
    Seconds(CameraMovement::MoveTime + kFrame);
    ExpectOn(b);
}

TEST_F(Framing, TwoQuickSwitchesBothEndOnThePointFramedLast) {
    rig->SetAttraction(a, true);
    rig->SetAttraction(b, false);
    Seconds(0.04);
    rig->SetAttraction(a, false);
    Seconds(CameraMovement::MoveTime + 2 * kFrame);
    ExpectOn(a);
    EXPECT_EQ(rig->CurrentAttraction(), a);
}

TEST_F(Framing, FramingTheFramedAttractionAgainLeavesTheRigInPlace) {
    rig->SetAttraction(b, true);
    rig->SetAttraction(b, false);
    // Checked after each of the ten frames, so a detour that ends back on the point fails too.
    for (int i = 0; i < 10; ++i) {
        world.Step(kFrame);
        ExpectOn(b);
    }
}
