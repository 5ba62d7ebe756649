// Collider components in a world: they follow their objects and leave the ray casts with them.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace platform {
namespace {

constexpr double Frame = 1.0 / 60.0;
constexpr int GuestLayer = 3;
const glm::vec3 Down{0, -1, 0};

class ColliderComponentTest : public testing::Test {
protected:
    Physics& GetPhysics() { return _world.GetSystem<Physics>(); }

    /// A guest-sized upright capsule standing on the ground at `position`.
    SceneObject& MakeGuest(const char* name, glm::vec3 position, SceneObject* parent = nullptr) {
        SceneObject& guest = _world.CreateObject(name, parent);
        guest.SetLayer(GuestLayer);
        guest.GetTransform().SetPosition(position);
        guest.AddComponent<Collider>(ColliderShape::Capsule(0.3f, 1.8f), glm::vec3(0, 0.9f, 0));
        return guest;
    }

    /// The collider component met by a ray straight down onto (x, z), or nullptr.
    Collider* HitFromAbove(float x, float z, LayerMask mask = AllLayers) {
        const std::optional<RayHit> hit = GetPhysics().Raycast({x, 10, z}, Down, 20, mask);
        return hit ? GetPhysics().ColliderOf(hit->Collider) : nullptr;
    }

    World _world;
};

TEST_F(ColliderComponentTest, StandsWhereItsObjectStandsFromTheStart) {
    SceneObject& guest = MakeGuest("guest", {4, 0, -2});
    Collider* collider = guest.GetComponent<Collider>();
    EXPECT_EQ(HitFromAbove(4, -2), collider);
    EXPECT_EQ(HitFromAbove(0, 0), nullptr);

    // The capsule's top is at the object's height plus its centre offset plus half its height.
    const auto hit = GetPhysics().Raycast({4, 10, -2}, Down, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->Distance, 10.0f - 1.8f, 1e-4f);
}

TEST_F(ColliderComponentTest, FollowsItsObjectEachFrameOrOnRequest) {
    SceneObject& guest = MakeGuest("guest", {0, 0, 0});
    Collider* collider = guest.GetComponent<Collider>();

    guest.GetTransform().SetPosition({6, 0, 3});
    // Within the frame, ray casts see the pose of the last sync.
    EXPECT_EQ(HitFromAbove(0, 0), collider);
    _world.Step(Frame);
    EXPECT_EQ(HitFromAbove(6, 3), collider);
    EXPECT_EQ(HitFromAbove(0, 0), nullptr);

    guest.GetTransform().SetPosition({-9, 0, 12});
    GetPhysics().SyncTransforms();
    EXPECT_EQ(HitFromAbove(-9, 12), collider);
    EXPECT_EQ(HitFromAbove(6, 3), nullptr);
}

TEST_F(ColliderComponentTest, FollowsMovesRotationAndScaleOfItsParents) {
    SceneObject& level = _world.CreateObject("level");
    SceneObject& guest = MakeGuest("guest", {2, 0, 0}, &level);
    Collider* collider = guest.GetComponent<Collider>();

    // Turn the level a quarter about y: the guest at local (2, 0, 0) goes to world (0, 0, -2).
    level.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    level.GetTransform().SetLocalPosition({10, 0, 0});
    _world.Step(Frame);
    EXPECT_EQ(HitFromAbove(10, -2), collider);
    EXPECT_EQ(HitFromAbove(12, 0), nullptr);

    // Doubling the level's scale doubles the guest's distance from it and its size.
    level.GetTransform().SetLocalScale(glm::vec3(2.0f));
    _world.Step(Frame);
    EXPECT_EQ(HitFromAbove(10, -4), collider);
    const auto top = GetPhysics().Raycast({10, 10, -4}, Down, 20);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->Distance, 10.0f - 3.6f, 1e-3f);
    // Radius 0.6 now: a ray 0.5 m beside the axis still meets the side.
    EXPECT_TRUE(GetPhysics().Raycast({5, 1, -4.5f}, {1, 0, 0}, 10));
}

// The frame's sync passes over colliders whose objects stood still; every way an object's world pose or
// layer can change between two syncs must still reach its collider, also when something read the new
// pose (bringing it up to date) before the sync came.
TEST_F(ColliderComponentTest, EveryChangeOfPoseOrLayerReachesTheColliderAtTheNextSync) {
    struct Case {
        const char* Name;
        void (*Change)(SceneObject& park, SceneObject& row, SceneObject& guest, SceneObject& other);
    };
    const Case cases[] = {
        {"the guest moves",
         [](SceneObject&, SceneObject&, SceneObject& g, SceneObject&) {
             g.GetTransform().SetLocalPosition({1, 0, 2});
         }},
        {"the park two levels up moves",
         [](SceneObject& p, SceneObject&, SceneObject&, SceneObject&) {
             p.GetTransform().SetLocalPosition({-5, 0, 7});
         }},
        {"the row turns",
         [](SceneObject&, SceneObject& r, SceneObject&, SceneObject&) {
             r.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
         }},
        {"the row moves and its pose is read at once",
         [](SceneObject&, SceneObject& r, SceneObject& g, SceneObject&) {
             r.GetTransform().SetLocalPosition({4, 0, -3});
             (void)g.GetTransform().Position();
         }},
        {"the guest moves twice, read between",
         [](SceneObject&, SceneObject&, SceneObject& g, SceneObject&) {
             g.GetTransform().SetLocalPosition({2, 0, 0});
             (void)g.GetTransform().Position();
             g.GetTransform().SetLocalPosition({-3, 0, 1});
         }},
        {"the park moves after the row was read",
         [](SceneObject& p, SceneObject& r, SceneObject&, SceneObject&) {
             (void)r.GetTransform().Position();
             p.GetTransform().SetLocalPosition({6, 0, 6});
         }},
        {"the guest changes parents",
         [](SceneObject&, SceneObject&, SceneObject& g, SceneObject& o) { g.SetParent(&o, false); }},
        {"the guest is set where it stands, then the row moves",
         [](SceneObject&, SceneObject& r, SceneObject& g, SceneObject&) {
             g.GetTransform().SetLocalPosition(g.GetTransform().LocalPosition());
             r.GetTransform().SetLocalPosition({0, 0, 9});
         }},
        {"the guest changes layer only",
         [](SceneObject&, SceneObject&, SceneObject& g, SceneObject&) { g.SetLayer(GuestLayer + 1); }},
    };
    for (const Case& c : cases) {
        World world;
        Physics& physics = world.GetSystem<Physics>();
        SceneObject& park = world.CreateObject("park");
        SceneObject& row = world.CreateObject("row", &park);
        SceneObject& other = world.CreateObject("other");
        other.GetTransform().SetPosition({-12, 0, -12});
        row.GetTransform().SetLocalPosition({3, 0, 0});
        SceneObject& guest = world.CreateObject("guest", &row);
        guest.SetLayer(GuestLayer);
        auto& collider =
            guest.AddComponent<Collider>(ColliderShape::Capsule(0.3f, 1.8f), glm::vec3(0, 0.9f, 0));
        world.Step(Frame);
        world.Step(Frame);  // a frame in which nothing moved: the sync passed over it

        c.Change(park, row, guest, other);
        world.Step(Frame);
        const glm::vec3 at = guest.GetTransform().Position();
        const auto hit = physics.Raycast({at.x, 10, at.z}, Down, 20, LayerBit(guest.Layer()));
        ASSERT_TRUE(hit) << c.Name;
        EXPECT_EQ(physics.ColliderOf(hit->Collider), &collider) << c.Name;
        EXPECT_NEAR(hit->Distance, 10.0f - 1.8f - at.y, 1e-4f) << c.Name;
    }
}

TEST_F(ColliderComponentTest, RotatedBoxOnAnObjectIsHitOnItsTurnedFaces) {
    SceneObject& crate = _world.CreateObject("crate");
    crate.GetTransform().SetPosition({0, 0.5f, 0});
    crate.GetTransform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    crate.AddComponent<Collider>(ColliderShape::Box(glm::vec3(0.5f)));
    const auto hit = GetPhysics().Raycast({-5, 0.5f, 0}, {1, 0, 0}, 10);
    ASSERT_TRUE(hit);
    // A corner points at the ray.
    EXPECT_NEAR(hit->Distance, 5.0f - std::sqrt(0.5f), 1e-4f);
}

TEST_F(ColliderComponentTest, LeavesTheCastsWhileDisabledOrItsObjectInactive) {
    SceneObject& level = _world.CreateObject("level");
    SceneObject& guest = MakeGuest("guest", {1, 0, 1}, &level);
    Collider* collider = guest.GetComponent<Collider>();

    collider->SetEnabled(false);
    EXPECT_EQ(HitFromAbove(1, 1), nullptr);
    collider->SetEnabled(true);
    EXPECT_EQ(HitFromAbove(1, 1), collider);

    guest.SetActive(false);
    EXPECT_EQ(HitFromAbove(1, 1), nullptr);
    EXPECT_EQ(GetPhysics().EnabledComponentCount(), 0u);
    // Moved while hidden, it reappears where it now is, without waiting for the next frame.
    guest.GetTransform().SetPosition({-3, 0, 5});
    _world.Step(Frame);
    guest.SetActive(true);
    EXPECT_EQ(HitFromAbove(-3, 5), collider);
    EXPECT_EQ(HitFromAbove(1, 1), nullptr);

    // Deactivating an ancestor takes it out too.
    level.SetActive(false);
    EXPECT_EQ(HitFromAbove(-3, 5), nullptr);
    level.SetActive(true);
    EXPECT_EQ(HitFromAbove(-3, 5), collider);
}

// The per-frame sync walks a list of the enabled colliders that one leaving reorders (the last takes its
// place); each collider must still follow its own object, whichever place it holds and however often it
// left and came back, moved or not in between. With several threads the look at the list is shared out
// (a crowd standing far off makes it long enough to split).
class ColliderListTest : public ColliderComponentTest, public testing::WithParamInterface<int> {};

TEST_P(ColliderListTest, EveryEnabledColliderFollowsItsObjectAfterOthersLeaveAndComeBack) {
    _world.GetSystem<JobSystem>().SetThreadCount(GetParam());
    for (int i = 0; i < 3000; ++i) MakeGuest("bystander", {static_cast<float>(i % 60), 0, 100.0f + i / 60});
    std::vector<SceneObject*> guests;
    for (int i = 0; i < 5; ++i) guests.push_back(&MakeGuest("guest", {4.0f * i, 0, 0}));
    auto collider = [&](int i) { return guests[static_cast<std::size_t>(i)]->GetComponent<Collider>(); };
    _world.Step(Frame);

    collider(1)->SetEnabled(false);  // the last takes the second's place
    guests[0]->SetActive(false);     // and the one now last takes the first's
    // Only those that changed places move: the ones that left stand still.
    guests[3]->GetTransform().SetPosition({12, 0, 8});
    guests[4]->GetTransform().SetPosition({16, 0, 8});
    _world.Step(Frame);
    EXPECT_EQ(GetPhysics().EnabledComponentCount(), 3003u);
    EXPECT_EQ(HitFromAbove(8, 0), collider(2));
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(HitFromAbove(4.0f * i, 8), collider(i)) << "guest " << i;
        EXPECT_EQ(HitFromAbove(4.0f * i, 0), nullptr) << "guest " << i;
    }

    // Back in: one moved while out, one not; then all move once more, and one changes layer only.
    guests[0]->GetTransform().SetPosition({0, 0, -8});
    collider(1)->SetEnabled(true);
    guests[0]->SetActive(true);
    EXPECT_EQ(HitFromAbove(0, -8), collider(0));
    EXPECT_EQ(HitFromAbove(4, 0), collider(1));
    for (int i = 0; i < 5; ++i)
        guests[static_cast<std::size_t>(i)]->GetTransform().SetPosition({4.0f * i, 0, 16});
    guests[3]->SetLayer(GuestLayer + 1);
    _world.Step(Frame);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(HitFromAbove(4.0f * i, 16), collider(i)) << "guest " << i;
    EXPECT_EQ(HitFromAbove(12, 16, LayerBit(GuestLayer)), nullptr);
    EXPECT_EQ(HitFromAbove(12, 16, LayerBit(GuestLayer + 1)), collider(3));

    // Standing still, nobody moves in the casts.
    _world.Step(Frame);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(HitFromAbove(4.0f * i, 16), collider(i)) << "guest " << i;
}
INSTANTIATE_TEST_SUITE_P(Threads, ColliderListTest, testing::Values(1, 4),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

TEST_F(ColliderComponentTest, DestroyedObjectsLeaveTheCasts) {
    SceneObject& first = MakeGuest("first", {0, 0, 0});
    SceneObject& second = MakeGuest("second", {5, 0, 0});
    SceneObject& third = MakeGuest("third", {10, 0, 0});
    EXPECT_EQ(GetPhysics().Colliders().Count(), 3u);

    // Destroyed at the end of the frame: still there during it, gone after.
    _world.Destroy(first);
    EXPECT_NE(HitFromAbove(0, 0), nullptr);
    _world.Step(Frame);
    EXPECT_EQ(HitFromAbove(0, 0), nullptr);

    _world.DestroyImmediate(second);
    EXPECT_EQ(HitFromAbove(5, 0), nullptr);

    // A collider component destroyed on its own takes its collider with it; the object stays.
    Collider* collider = third.GetComponent<Collider>();
    const ColliderId id = collider->Id();
    _world.Destroy(*collider);
    EXPECT_EQ(HitFromAbove(10, 0), nullptr);
    EXPECT_FALSE(GetPhysics().Colliders().Contains(id));
    EXPECT_EQ(GetPhysics().Colliders().Count(), 0u);
    EXPECT_EQ(GetPhysics().ColliderOf(id), nullptr);
}

TEST_F(ColliderComponentTest, LayerComesFromItsObject) {
    SceneObject& guest = MakeGuest("guest", {0, 0, 0});
    const LayerMask guests = LayerBit(GuestLayer);
    EXPECT_NE(HitFromAbove(0, 0, guests), nullptr);
    EXPECT_EQ(HitFromAbove(0, 0, LayerBit(0)), nullptr);

    guest.SetLayer(0);
    _world.Step(Frame);
    EXPECT_EQ(HitFromAbove(0, 0, guests), nullptr);
    EXPECT_NE(HitFromAbove(0, 0, LayerBit(0)), nullptr);
}

// The queue check: three rays from a point in front of the guest's own chest, ignoring its own body.
TEST_F(ColliderComponentTest, QueueRaysSeeTheGuestInFrontButNotTheirOwnBody) {
    SceneObject& guest = MakeGuest("guest", {0, 0, 0});
    SceneObject& front = MakeGuest("front", {0, 0, 1.2f});
    SceneObject& rayPoint = _world.CreateObject("rayPoint", &guest);
    rayPoint.GetTransform().SetLocalPosition({0, 1.2f, 0.2f});
    Collider* own = guest.GetComponent<Collider>();

    auto held = [&] {
        const Transform& point = rayPoint.GetTransform();
        const glm::vec3 forward = point.Forward();
        const glm::vec3 right = guest.GetTransform().Right();
        for (const glm::vec3 direction : {forward - right * 0.5f, forward, forward + right * 0.5f}) {
            if (GetPhysics().Raycast(point.Position(), direction, 1.5f, LayerBit(GuestLayer), own)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(held());

    // The ray point lies inside the guest's own capsule: without the ignore it would always be held.
    const auto self = GetPhysics().Raycast(rayPoint.GetTransform().Position(), {0, 0, 1}, 1.5f);
    ASSERT_TRUE(self);
    EXPECT_EQ(GetPhysics().ColliderOf(self->Collider), own);
    EXPECT_EQ(self->Distance, 0.0f);

    // The guest in front is seated: hidden, its collider off, the way is free.
    front.SetActive(false);
    EXPECT_FALSE(held());
    front.SetActive(true);
    // It steps aside, out of the outer rays' reach.
    front.GetTransform().SetPosition({1.2f, 0, 0.6f});
    _world.Step(Frame);
    EXPECT_FALSE(held());
    // The guest turns towards it.
    guest.GetTransform().LookAt({1.2f, 0, 0.6f});
    _world.Step(Frame);
    EXPECT_TRUE(held());
}

TEST_F(ColliderComponentTest, CopiesOfATemplateGetTheirOwnColliders) {
    SceneObject& original = MakeGuest("template", {0, 0, 0});
    Collider* originalCollider = original.GetComponent<Collider>();
    SceneObject& copy = _world.Instantiate(original);
    Collider* copyCollider = copy.GetComponent<Collider>();
    ASSERT_NE(copyCollider, nullptr);
    EXPECT_NE(copyCollider->Id(), originalCollider->Id());
    EXPECT_EQ(copyCollider->Shape().Kind, ColliderKind::Capsule);

    copy.GetTransform().SetPosition({7, 0, 7});
    _world.Step(Frame);
    EXPECT_EQ(HitFromAbove(7, 7), copyCollider);
    EXPECT_EQ(HitFromAbove(0, 0), originalCollider);

    _world.DestroyImmediate(original);
    EXPECT_EQ(HitFromAbove(0, 0), nullptr);
    EXPECT_EQ(HitFromAbove(7, 7), copyCollider);
}

TEST_F(ColliderComponentTest, ShapeAndCentreChangesApplyAtOnce) {
    SceneObject& post = _world.CreateObject("post");
    Collider& collider = post.AddComponent<Collider>(ColliderShape::Sphere(0.5f));
    EXPECT_FALSE(GetPhysics().Raycast({2, 0, -5}, {0, 0, 1}, 10));
    collider.SetShape(ColliderShape::Box({3, 1, 1}));
    EXPECT_TRUE(GetPhysics().Raycast({2, 0, -5}, {0, 0, 1}, 10));
    collider.SetCentre({0, 5, 0});
    EXPECT_FALSE(GetPhysics().Raycast({2, 0, -5}, {0, 0, 1}, 10));
    EXPECT_TRUE(GetPhysics().Raycast({2, 5, -5}, {0, 0, 1}, 10));
}

}  // namespace
}  // namespace platform
