/*
 * Checks the object tree of a world: how transforms compose and cache their world pose, how a
 * template is copied, how a single current instance is tracked, and how scenes replace each other.
 * Each test builds its own world, changes it through the public calls and reads the result back,
 * stepping frames only where work is put off to the end of one. Copy tests keep their template
 * under an inactive holder when it must stay asleep, then place the copy where it can wake. Logs
 * and the static instance live outside the world, so teardown can be observed or must be allowed
 * for.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "Recorder.h"

using namespace platform;
using platform::testing::Log;
using platform::testing::Recorder;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Compares each component on its own, and all three must differ by less than eps. It is not a
// distance check.
bool Near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

// A component that points at another object of its own template, and one outside it.
struct Linker : Component {
    PARKLOOP_COMPONENT(Linker)
public:
    int designerValue = 0;
    Ref<SceneObject> inside;
    Ref<SceneObject> outside;
    Ref<Recorder> insideComponent;
    std::vector<Ref<SceneObject>> list;
    // Lists the references a copy must have redirected. One whose target lies in the copied tree
    // moves to the matching part, and one that points elsewhere stays as it is. A Ref field
    // missing from this list would not be redirected to the copy's own part.
    void RemapRefs(const RefRemap& r) override {
        r.Remap(inside);
        r.Remap(outside);
        r.Remap(insideComponent);
        r.Remap(list);
    }
};

struct Single : Component {
    PARKLOOP_COMPONENT(Single)
public:
    // Static, so it is shared by all worlds in the process and must be null again when a world
    // ends. Creation replaces the current value, while destruction clears it only if it still
    // names the object being destroyed.
    static inline Single* Instance = nullptr;
    void OnCreate() override { RegisterInstance(Instance, this); }
    void OnDestroy() override { ClearInstance(Instance, this); }
};
}  // namespace

TEST(Transforms, WorldPoseComposesAndReparentingKeepsItOrNot) {
    World world;
    auto& parent = world.CreateObject("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = world.CreateObject("child", &parent);
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // +z of the parent points along world +x after a 90 degree turn about y; scale 2 doubles it.
    EXPECT_TRUE(Near(child.GetTransform().Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child.GetTransform().Forward(), {1, 0, 0}));

    auto& other = world.CreateObject("other");
    other.GetTransform().SetLocalPosition({0, 5, 0});
    // With true the world pose is kept and the local one is worked out anew: (12, 0, 0) less the
    // new parent's (0, 5, 0) gives (12, -5, 0). The scale of 2 inherited before must now be the
    // child's own, as this parent has scale 1.
    child.SetParent(&other, true);
    EXPECT_TRUE(Near(child.GetTransform().Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {12, -5, 0}));
    EXPECT_TRUE(Near(child.GetTransform().LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(child.GetTransform().Forward(), {1, 0, 0}));

    // With false the local numbers are kept instead, so the child jumps in the world to wherever
    // they lead under this parent.
    child.SetParent(&parent, false);
    EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {12, -5, 0}));
    // Moving the parent moves the child (the cached world pose is invalidated below).
    parent.GetTransform().SetLocalPosition({0, 0, 0});
    // The constructor takes w first, so this is the identity rotation. With the parent at the
    // origin and unscaled, the child's world position then equals its local one.
    parent.GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    parent.GetTransform().SetLocalScale({1, 1, 1});
    EXPECT_TRUE(Near(child.GetTransform().Position(), {12, -5, 0}));
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(other.Children().size(), 0u);
}

TEST(Transforms, LookAtFacesTheTargetAndSetPositionUnderAParent) {
    World world;
    auto& p = world.CreateObject("p");
    p.GetTransform().SetLocalPosition({1, 2, 3});
    auto& o = world.CreateObject("o", &p);
    o.GetTransform().SetPosition({5, 2, 3});
    EXPECT_TRUE(Near(o.GetTransform().LocalPosition(), {4, 0, 0}));
    // The target is a world point, not an offset from the object or its parent: from (5, 2, 3) to
    // (5, 2, 10) is straight along +z. The second target, (0, 2, 3), lies along -x.
    o.GetTransform().LookAt({5, 2, 10});
    EXPECT_TRUE(Near(o.GetTransform().Forward(), {0, 0, 1}));
    o.GetTransform().LookAt({0, 2, 3});
    EXPECT_TRUE(Near(o.GetTransform().Forward(), {-1, 0, 0}));
}

TEST(Transforms, ReparentingUnderADescendantIsRefused) {
    World world;
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b", &a);
    // This would close a loop of parents, with b under a and a under b. The call is refused
    // without an exception and leaves both links as they were.
    a.SetParent(&b);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(b.Parent(), &a);
}

TEST(Copies, WholeTreeWithComponentsAndInternalRefsRemapped) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    auto& holder = world.CreateObject("templates");
    holder.SetActive(false);  // templates sleep: no creation, no ticks
    auto& tpl = world.CreateObject("guest", &holder);
    auto& body = world.CreateObject("body", &tpl);
    body.GetTransform().SetLocalPosition({0, 1, 0});
    auto& rec = body.AddComponent<Recorder>(&log, "body");
    auto& outsider = world.CreateObject("outsider");
    auto& link = tpl.AddComponent<Linker>();
    link.designerValue = 7;
    link.inside = Ref<SceneObject>(&body);
    link.outside = Ref<SceneObject>(&outsider);
    link.insideComponent = Ref<Recorder>(&rec);
    link.list = {Ref<SceneObject>(&body), Ref<SceneObject>(&outsider)};
    // The recorder was added under the sleeping holder, so not even its creation has been logged.
    // This makes the exact log comparison after the copy meaningful.
    EXPECT_TRUE(log.lines.empty());

    auto& level = world.CreateObject("level");
    // The new parent is active, so the copy wakes inside this call and its creation and enabling
    // are logged without a Step.
    auto& copy = world.Instantiate(tpl, &level);
    EXPECT_EQ(copy.Name(), "guest");
    EXPECT_EQ(copy.Parent(), &level);
    EXPECT_TRUE(copy.ActiveInHierarchy());
    auto* copyLink = copy.GetComponent<Linker>();
    ASSERT_NE(copyLink, nullptr);
    EXPECT_EQ(copyLink->designerValue, 7);
    SceneObject* copyBody = copy.FindChild("body");
    ASSERT_NE(copyBody, nullptr);
    EXPECT_NE(copyBody, &body);
    EXPECT_EQ(copyLink->inside.Get(), copyBody);
    EXPECT_EQ(copyLink->outside.Get(), &outsider);
    // References to components are redirected as well as those to objects, and must name the
    // recorder on the copied body rather than the template's.
    EXPECT_EQ(copyLink->insideComponent.Get(), copyBody->GetComponent<Recorder>());
    EXPECT_EQ(copyLink->list[0].Get(), copyBody);
    EXPECT_EQ(copyLink->list[1].Get(), &outsider);
    EXPECT_TRUE(Near(copyBody->GetTransform().LocalPosition(), {0, 1, 0}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"body.create", "body.enable"}));
    // The template is untouched.
    EXPECT_EQ(link.inside.Get(), &body);
    EXPECT_FALSE(tpl.ActiveInHierarchy());
}

TEST(Copies, ComponentWithoutCopySupportIsReported) {
    World world;
    // Has no PARKLOOP_COMPONENT line, which the copied components here do have. Copying such a
    // component must throw rather than drop it silently from the copy.
    struct Plain : Component {};
    auto& tpl = world.CreateObject("t");
    tpl.AddComponent<Plain>();
    EXPECT_THROW(world.Instantiate(tpl), std::logic_error);
}

TEST(Instances, RegisterOnCreationAndClearOnlyTheirOwn) {
    {
        // The inner scope ends the world before the last check, so the remaining instance is
        // cleared by teardown and not by an explicit destroy.
        World world;
        auto& a = world.CreateObject("a");
        auto& sa = a.AddComponent<Single>();
        EXPECT_EQ(Single::Instance, &sa);
        auto& b = world.Instantiate(a);
        auto* sb = b.GetComponent<Single>();
        EXPECT_EQ(Single::Instance, sb) << "the newest copy is the current one";
        // The older component's OnDestroy runs while Instance already names the copy, so clearing
        // without comparing would lose the current one.
        world.DestroyImmediate(a);
        EXPECT_EQ(Single::Instance, sb) << "destroying an older one keeps the newest";
    }
    EXPECT_EQ(Single::Instance, nullptr) << "a world that ends leaves no instance behind";
}

TEST(Scenes, LoadByNameKeepsSurvivorsAndReplacesTheRest) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    world.RegisterScene("boot",
                        [&](World& w) { w.CreateObject("boot-thing").AddComponent<Recorder>(&log, "boot"); });
    world.RegisterScene("game",
                        [&](World& w) { w.CreateObject("game-thing").AddComponent<Recorder>(&log, "game"); });
    ASSERT_TRUE(world.LoadSceneNow("boot"));
    auto& keeper = world.CreateObject("keeper");
    world.DontDestroyOnLoad(keeper);
    world.Step(kFrame);
    // An unknown name is refused by the return value and must not stand in the way of the valid
    // request that follows.
    EXPECT_FALSE(world.LoadScene("nowhere"));
    EXPECT_TRUE(world.LoadScene("game"));
    EXPECT_NE(world.Find("boot-thing"), nullptr) << "a load waits for the end of the frame";
    // The requested load takes place at the end of this Step: unmarked objects are destroyed, the
    // keeper stays, and the new scene's objects are created.
    world.Step(kFrame);
    EXPECT_EQ(world.ActiveSceneName(), "game");
    EXPECT_EQ(world.Find("boot-thing"), nullptr);
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_NE(world.Find("game-thing"), nullptr);
    EXPECT_TRUE(log.Has("boot.destroy"));
    // The new scene appeared at the end of the previous frame, so its first-frame call needs one
    // more Step.
    world.Step(kFrame);
    EXPECT_TRUE(log.Has("game.first"));
}

TEST(Scenes, FindSkipsInactiveObjects) {
    World world;
    auto& a = world.CreateObject("a");
    world.CreateObject("target", &a);
    EXPECT_NE(world.Find("target"), nullptr);
    // Only the parent is switched off. The target's own flag is untouched, yet Find must go by the
    // state of the whole chain above it.
    a.SetActive(false);
    EXPECT_EQ(world.Find("target"), nullptr);
}

TEST(Transforms, WorldPlacementFollowsAParentThatMovedSinceTheLastOne) {
    World world;
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent);
    child.GetTransform().SetPosition({1, 0, 0});
    // Moves the parent after a placement has already gone through its inverse. The next one must
    // give 1 - 10 = -9 on x; an inverse left from before would give 1, which puts the child at 11
    // in the world.
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    child.GetTransform().SetPosition({1, 0, 0});  // through the parent's inverse, which must be fresh
    EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {-9, 0, 0}));
    EXPECT_TRUE(Near(child.GetTransform().Position(), {1, 0, 0}));
}

// Parents turned about several axes and scaled unevenly, nested: the cached world pose, the derived
// inverse and the composition a caller can do itself must all agree.
TEST(Transforms, WorldPoseInverseAndComposedLocalMatrixAgreeUnderTurnedScaledParents) {
    struct Case {
        const char* name;
        glm::vec3 position, degrees, scale;
    };
    // No scale is zero, as the inverse would not exist. Uneven scale above a turned child also
    // skews its axes, which position, rotation and scale alone cannot express, so whole matrices
    // are compared.
    const Case cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"moved", {3, -2, 7}, {0, 0, 0}, {1, 1, 1}},
        {"turned", {0, 0, 0}, {30, 45, -60}, {1, 1, 1}},
        {"uneven scale", {1, 2, 3}, {0, 90, 0}, {2, 0.5f, 3}},
        {"everything", {-4, 1, 0.5f}, {12, -170, 33}, {0.25f, 4, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto& root = world.CreateObject("root");
        root.GetTransform().SetLocalPosition(c.position);
        root.GetTransform().SetLocalEulerAngles(c.degrees);
        root.GetTransform().SetLocalScale(c.scale);
        auto& mid = world.CreateObject("mid", &root);
        mid.GetTransform().SetLocalPosition({0.5f, 1, -2});
        mid.GetTransform().SetLocalEulerAngles({0, 20, 10});
        auto& leaf = world.CreateObject("leaf", &mid);
        leaf.GetTransform().SetLocalPosition({0, 0.9f, 0.3f});
        leaf.GetTransform().SetLocalScale({1, 2, 1});

        const Transform& t = leaf.GetTransform();
        const glm::mat4 composed = mid.GetTransform().LocalToWorld() * t.LocalMatrix();
        const glm::mat4 cached = t.LocalToWorld();
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) EXPECT_FLOAT_EQ(composed[col][row], cached[col][row]);
        // A reader that does not bring the leaf's cache up to date gets the very same pose.
        const glm::mat4x3 under = t.PoseUnder(mid.GetTransform().WorldPose());
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 3; ++row) EXPECT_EQ(under[col][row], t.WorldPose()[col][row]);
        EXPECT_EQ(cached[0][3], 0.0f);
        EXPECT_EQ(cached[3][3], 1.0f);

        // A matrix times its inverse gives the identity only up to rounding, hence a tolerance
        // here instead of the exact comparison above.
        const glm::mat4 product = t.WorldToLocal() * cached;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) EXPECT_NEAR(product[col][row], col == row ? 1.0f : 0.0f, 1e-4f);
        const glm::vec3 worldPoint(2, -3, 5);
        EXPECT_TRUE(Near(t.TransformPoint(t.InverseTransformPoint(worldPoint)), worldPoint));
        EXPECT_TRUE(Near(t.TransformPoint({0, 0, 0}), t.Position()));

        // Placing the leaf in the world through its turned, scaled parents puts it there.
        leaf.GetTransform().SetPosition(worldPoint);
        EXPECT_TRUE(Near(leaf.GetTransform().Position(), worldPoint));
    }
}

TEST(Transforms, SettingTheSameRotationAgainKeepsTheWorldPoseAndOthersAreMadeUnit) {
    World world;
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent);
    const glm::quat turn = glm::quat(glm::radians(glm::vec3(10, 70, -25)));
    parent.GetTransform().SetLocalRotation(turn);
    // Read only for its effect: asking for the position brings the cached world pose up to date,
    // which the checks below depend on.
    child.GetTransform().Position();
    ASSERT_TRUE(child.GetTransform().HasCurrentWorldPose());
    // A limb posed with the rotation it already has (what a clip standing still does every frame) must
    // not cost its subtree a new world pose.
    parent.GetTransform().SetLocalRotation(turn);
    EXPECT_TRUE(child.GetTransform().HasCurrentWorldPose());
    parent.GetTransform().SetLocalEulerAngles(glm::vec3(0));  // a real change does
    EXPECT_FALSE(child.GetTransform().HasCurrentWorldPose());
    child.GetTransform().Position();
    // The same rule holds when the rotation is given as angles: setting zero again must leave the
    // child's pose current.
    parent.GetTransform().SetLocalEulerAngles(glm::vec3(0));
    EXPECT_TRUE(child.GetTransform().HasCurrentWorldPose());

    parent.GetTransform().SetLocalRotation(glm::quat(2, 0, 0, 0));
    EXPECT_FLOAT_EQ(glm::length(parent.GetTransform().LocalRotation()), 1.0f);
    // Length 5, so it is stored as (0, 0, 0.6, 0.8) with w first. That half turn about (0, 0.6,
    // 0.8) takes +y to 2 * 0.6 * (0, 0.6, 0.8) - (0, 1, 0) = (0, -0.28, 0.96).
    parent.GetTransform().SetLocalRotation(glm::quat(0, 0, 3, 4));
    EXPECT_TRUE(Near(parent.GetTransform().Up(), {0, -0.28f, 0.96f}));
}

TEST(Copies, ShareTheirPartsNamesAndOwnTheirChildren) {
    World world;
    auto& holder = world.CreateObject("templates");
    holder.SetActive(false);
    auto& tpl = world.CreateObject("guest", &holder);
    world.CreateObject("arm", &tpl);
    world.CreateObject("leg", &tpl);
    auto& a = world.Instantiate(tpl);
    auto& b = world.Instantiate(tpl);
    ASSERT_EQ(a.Children().size(), 2u);
    // Compares addresses, not text: both copies must refer to one stored string.
    EXPECT_EQ(&a.Children()[0]->Name(), &b.Children()[0]->Name()) << "one name kept for every copy";
    // The name is put together at run time, so its match must come from equal content and not from
    // a shared literal.
    EXPECT_EQ(&world.CreateObject(std::string("ar") + "m").Name(), &a.Children()[0]->Name());
    // Renaming must point this part at another stored name; editing the shared string in place
    // would rename the other copy's leg too.
    b.Children()[1]->SetName("tail");
    EXPECT_EQ(b.Children()[1]->Name(), "tail");
    EXPECT_EQ(a.Children()[1]->Name(), "leg") << "renaming one copy's part leaves the others";

    // Moving a part to another owner and destroying the first leaves the part with its new owner.
    SceneObject* arm = a.Children()[0];
    // The arm joins the end of the new parent's list, after its own arm and the renamed leg, which
    // is why it is found at index 2 below.
    arm->SetParent(&b);
    world.DestroyImmediate(a);
    // A full frame after the destruction gives any work left for its end a chance to touch the
    // moved part before the checks.
    world.Step(kFrame);
    ASSERT_EQ(b.Children().size(), 3u);
    EXPECT_EQ(b.Children()[2], arm);
    EXPECT_EQ(arm->Parent(), &b);
    EXPECT_FALSE(arm->IsDestroyed());
}
