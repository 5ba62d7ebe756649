#include <gtest/gtest.h>

#include "Recorder.h"

using namespace platform;
using platform::testing::Log;
using platform::testing::Recorder;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Components that say which ticks they have through PARKLOOP_COMPONENT, in the shapes a class can take.
struct Counts {
    int frame = 0, late = 0, physics = 0;
};
struct LateOnly : Component {
    PARKLOOP_COMPONENT(LateOnly)
public:
    Counts* counts = nullptr;

protected:
    void OnLateFrame() override { ++counts->late; }
};
// Ticks inherited from a base that has them, and one of its own added.
struct InheritsFrame : Recorder {
    PARKLOOP_COMPONENT(InheritsFrame)
public:
    using Recorder::Recorder;
    Counts* counts = nullptr;

protected:
    void OnPhysicsTick() override { ++counts->physics; }
};
// An override kept private.
struct PrivateFrame : Component {
    PARKLOOP_COMPONENT(PrivateFrame)
public:
    Counts* counts = nullptr;

private:
    void OnFrame() override { ++counts->frame; }
};
}  // namespace

TEST(Lifecycle, CreateEnableFirstFrameThenTicksInOrder) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    auto& o = world.CreateObject("o");
    o.AddComponent<Recorder>(&log, "a");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a.create", "a.enable"}));
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a.create", "a.enable", "a.first", "a.frame", "a.late",
                                                   "a.frame", "a.late"}));
}

TEST(Lifecycle, FrameTicksRunInCreationOrderAndNewcomersStartNextFrame) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    struct Spawner : Component {
        Log* log;
        bool spawned = false;
        explicit Spawner(Log* l) : log(l) {}
        void OnFrame() override {
            log->Add("spawner.frame");
            if (!spawned) {
                spawned = true;
                GetWorld().CreateObject("late").AddComponent<Recorder>(log, "late");
            }
        }
    };
    world.CreateObject("b").AddComponent<Recorder>(&log, "b");
    world.CreateObject("s").AddComponent<Spawner>(&log);
    world.CreateObject("c").AddComponent<Recorder>(&log, "c");
    log.lines.clear();
    world.Step(kFrame);
    // The object made during the tick pass gets no tick in that frame.
    EXPECT_LT(log.IndexOf("b.frame"), log.IndexOf("spawner.frame"));
    EXPECT_LT(log.IndexOf("spawner.frame"), log.IndexOf("c.frame"));
    EXPECT_FALSE(log.Has("late.frame"));
    EXPECT_FALSE(log.Has("late.first"));
    log.lines.clear();
    world.Step(kFrame);
    EXPECT_LT(log.IndexOf("late.first"), log.IndexOf("b.frame"));
    EXPECT_TRUE(log.Has("late.frame"));
}

TEST(Lifecycle, InactiveObjectsWaitForActivation) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    auto& parent = world.CreateObject("parent");
    parent.SetActive(false);
    auto& child = world.CreateObject("child", &parent);
    auto& rec = child.AddComponent<Recorder>(&log, "k");
    world.Step(kFrame);
    EXPECT_TRUE(log.lines.empty()) << "nothing runs under an inactive parent, not even creation";
    parent.SetActive(true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"k.create", "k.enable"}));
    world.Step(kFrame);
    EXPECT_EQ(rec.frames, 1);
    parent.SetActive(false);
    EXPECT_TRUE(log.Has("k.disable"));
    world.Step(kFrame);
    EXPECT_EQ(rec.frames, 1);
    parent.SetActive(true);
    world.Step(kFrame);
    EXPECT_EQ(rec.frames, 2);
    // Created and started once only.
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "k.create"), 1);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "k.first"), 1);
}

TEST(Lifecycle, DisabledComponentDoesNotTickButIsCreated) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    auto& o = world.CreateObject("o");
    auto rec = std::make_unique<Recorder>(&log, "d");
    rec->SetEnabled(false);
    Recorder& r = static_cast<Recorder&>(o.AddComponent(std::move(rec)));
    world.Step(kFrame);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"d.create"}));
    r.SetEnabled(true);
    world.Step(kFrame);
    EXPECT_TRUE(log.Has("d.first"));
    EXPECT_EQ(r.frames, 1);
}

TEST(Lifecycle, DestroyAtEndOfFrameImmediatelyAndAfterDelay) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    auto& a = world.CreateObject("a");
    a.AddComponent<Recorder>(&log, "a");
    Ref<SceneObject> ra(&a);
    world.Step(kFrame);

    world.Destroy(a);
    EXPECT_TRUE(ra) << "Destroy waits for the end of the frame";
    world.Step(kFrame);
    EXPECT_FALSE(ra);
    EXPECT_TRUE(log.Has("a.disable"));
    EXPECT_TRUE(log.Has("a.destroy"));

    auto& b = world.CreateObject("b");
    Ref<SceneObject> rb(&b);
    world.DestroyImmediate(b);
    EXPECT_FALSE(rb);

    auto& c = world.CreateObject("c");
    Ref<SceneObject> rc(&c);
    world.Destroy(c, 0.5f);
    for (int i = 0; i < 29; ++i) world.Step(kFrame);
    EXPECT_TRUE(rc);
    for (int i = 0; i < 2; ++i) world.Step(kFrame);
    EXPECT_FALSE(rc);
}

TEST(Lifecycle, ObjectDestroyedDuringTickIsGoneAfterTheFrameAndOthersStillTick) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    struct Killer : Component {
        Ref<SceneObject> target;
        void OnFrame() override {
            if (target)
                GetWorld().DestroyImmediate(*target.Get());
        }
    };
    auto& k = world.CreateObject("killer").AddComponent<Killer>();
    auto& victim = world.CreateObject("victim");
    auto& vr = victim.AddComponent<Recorder>(&log, "v");
    Ref<Recorder> victimRef(&vr);
    k.target = Ref<SceneObject>(&victim);
    auto& after = world.CreateObject("after").AddComponent<Recorder>(&log, "after");
    world.Step(kFrame);  // first frames, then the killer destroys the victim before its tick
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(after.frames, 1);
    EXPECT_FALSE(log.Has("v.frame"));
    world.Step(kFrame);
    EXPECT_EQ(after.frames, 2);
}

TEST(Lifecycle, DestroyingAParentDestroysChildrenAndClearsTheirRefs) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    auto& p = world.CreateObject("p");
    auto& c = world.CreateObject("c", &p);
    auto& rec = c.AddComponent<Recorder>(&log, "c");
    Ref<Recorder> r(&rec);
    world.DestroyImmediate(p);
    EXPECT_FALSE(r);
    EXPECT_TRUE(log.Has("c.destroy"));
    EXPECT_TRUE(world.Roots().empty());
}

TEST(Lifecycle, ComponentsTickExactlyWithTheTicksTheirClassesDeclare) {
    Log log;
    World world;
    Counts late, inherits, priv;
    world.CreateObject("late").AddComponent<LateOnly>().counts = &late;
    auto& derived = world.CreateObject("derived").AddComponent<InheritsFrame>(&log, "derived");
    derived.counts = &inherits;
    world.CreateObject("private").AddComponent<PrivateFrame>().counts = &priv;
    // A copy declares the same ticks as its original.
    auto& tpl = world.CreateObject("template");
    tpl.SetActive(false);
    Counts copied;
    tpl.AddComponent<LateOnly>().counts = &copied;
    world.Instantiate(tpl).SetActive(true);
    const int frames = 3;
    for (int i = 0; i < frames; ++i) world.Step(kFrame);  // 3 frames of 1/60 s: 2 or 3 fixed steps of 0.02 s
    EXPECT_EQ(late.late, frames);
    EXPECT_EQ(late.frame + late.physics, 0);
    EXPECT_EQ(derived.frames, frames) << "the frame tick its base has";
    EXPECT_GE(log.IndexOf("derived.late"), 0);
    EXPECT_GE(inherits.physics, 2) << "and the physics tick of its own";
    EXPECT_EQ(priv.frame, frames);
    EXPECT_EQ(copied.late, frames);
}

TEST(Lifecycle, ComponentWithoutTicksLeavesTheTickLists) {
    Log log;
    World world;
    struct Idle : Component {};
    for (int i = 0; i < 100; ++i) world.CreateObject("idle").AddComponent<Idle>();
    auto& r = world.CreateObject("r").AddComponent<Recorder>(&log, "r");
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    EXPECT_EQ(r.frames, 3);
    EXPECT_EQ(world.LiveComponentCount(), 101u);
}

TEST(Lifecycle, AnObjectDestroyedOrDeactivatedMidPassGetsNoMoreTicksInThatPass) {
    // "first" runs before the victim in every pass and ends it mid-pass, as a level restart replaces
    // the old level copy while that copy's own components are still to tick.
    struct Ender : Component {
        SceneObject* victim = nullptr;
        bool destroy = true;
        bool done = false;
        void OnFrame() override {
            if (done || !victim)
                return;
            done = true;
            if (destroy)
                GetWorld().Destroy(*victim);
            else
                victim->SetActive(false);
        }
    };
    for (bool destroy : {true, false}) {
        Log log;  // outlives the world, whose teardown still logs
        World world;
        auto& ender = world.CreateObject("first").AddComponent<Ender>();
        auto& victim = world.CreateObject("victim");
        victim.AddComponent<Recorder>(&log, "v");
        world.CreateObject("child", &victim).AddComponent<Recorder>(&log, "c");
        world.CreateObject("bystander").AddComponent<Recorder>(&log, "b");
        world.Step(kFrame);
        ender.victim = &victim;
        ender.destroy = destroy;
        log.lines.clear();
        world.Step(kFrame);
        for (const char* line : {"v.frame", "v.late", "c.frame", "c.late"})
            EXPECT_FALSE(log.Has(line)) << line << (destroy ? " after Destroy" : " after SetActive(false)");
        EXPECT_TRUE(log.Has("b.frame"));
        EXPECT_TRUE(log.Has("b.late"));
        if (destroy) {
            // Still torn down at the frame's end, as before.
            EXPECT_TRUE(log.Has("v.destroy"));
            EXPECT_TRUE(log.Has("c.destroy"));
        }
    }
}

TEST(Lifecycle, ADelayedDestroyKeepsTheObjectRunningUntilItIsDue) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    auto& o = world.CreateObject("o");
    o.AddComponent<Recorder>(&log, "o");
    world.Step(kFrame);
    world.Destroy(o, 0.05f);
    log.lines.clear();
    world.Step(kFrame);
    EXPECT_TRUE(log.Has("o.frame"));
    EXPECT_FALSE(log.Has("o.destroy"));
    for (int i = 0; i < 4; ++i) world.Step(kFrame);
    EXPECT_TRUE(log.Has("o.destroy"));
}
