#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "Recorder.h"

using namespace platform;
using platform::testing::Log;
using platform::testing::Recorder;

namespace {
constexpr double kFrame = 1.0 / 60.0;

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
    child.SetParent(&other, true);
    EXPECT_TRUE(Near(child.GetTransform().Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {12, -5, 0}));
    EXPECT_TRUE(Near(child.GetTransform().LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(child.GetTransform().Forward(), {1, 0, 0}));

    child.SetParent(&parent, false);
    EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {12, -5, 0}));
    // Moving the parent moves the child (the cached world pose is invalidated below).
    parent.GetTransform().SetLocalPosition({0, 0, 0});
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
    o.GetTransform().LookAt({5, 2, 10});
    EXPECT_TRUE(Near(o.GetTransform().Forward(), {0, 0, 1}));
    o.GetTransform().LookAt({0, 2, 3});
    EXPECT_TRUE(Near(o.GetTransform().Forward(), {-1, 0, 0}));
}

TEST(Transforms, ReparentingUnderADescendantIsRefused) {
    World world;
    auto& a = world.CreateObject("a");
    auto& b = world.CreateObject("b", &a);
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
    EXPECT_TRUE(log.lines.empty());

    auto& level = world.CreateObject("level");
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
    struct Plain : Component {};
    auto& tpl = world.CreateObject("t");
    tpl.AddComponent<Plain>();
    EXPECT_THROW(world.Instantiate(tpl), std::logic_error);
}

TEST(Instances, RegisterOnCreationAndClearOnlyTheirOwn) {
    {
        World world;
        auto& a = world.CreateObject("a");
        auto& sa = a.AddComponent<Single>();
        EXPECT_EQ(Single::Instance, &sa);
        auto& b = world.Instantiate(a);
        auto* sb = b.GetComponent<Single>();
        EXPECT_EQ(Single::Instance, sb) << "the newest copy is the current one";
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
    EXPECT_FALSE(world.LoadScene("nowhere"));
    EXPECT_TRUE(world.LoadScene("game"));
    EXPECT_NE(world.Find("boot-thing"), nullptr) << "a load waits for the end of the frame";
    world.Step(kFrame);
    EXPECT_EQ(world.ActiveSceneName(), "game");
    EXPECT_EQ(world.Find("boot-thing"), nullptr);
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_NE(world.Find("game-thing"), nullptr);
    EXPECT_TRUE(log.Has("boot.destroy"));
    world.Step(kFrame);
    EXPECT_TRUE(log.Has("game.first"));
}

TEST(Scenes, FindSkipsInactiveObjects) {
    World world;
    auto& a = world.CreateObject("a");
    world.CreateObject("target", &a);
    EXPECT_NE(world.Find("target"), nullptr);
    a.SetActive(false);
    EXPECT_EQ(world.Find("target"), nullptr);
}

TEST(Transforms, WorldPlacementFollowsAParentThatMovedSinceTheLastOne) {
    World world;
    auto& parent = world.CreateObject("parent");
    auto& child = world.CreateObject("child", &parent);
    child.GetTransform().SetPosition({1, 0, 0});
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    child.GetTransform().SetPosition({1, 0, 0});  // through the parent's inverse, which must be fresh
    EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {-9, 0, 0}));
    EXPECT_TRUE(Near(child.GetTransform().Position(), {1, 0, 0}));
}
