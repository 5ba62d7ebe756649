#include <gtest/gtest.h>

#include "Recorder.h"

using namespace platform;
using platform::testing::Log;

namespace {
constexpr double kFrame = 1.0 / 60.0;

struct SlotProbe : FrameSystem {
    static constexpr FrameSlot Slot = FrameSlot::Tweens;
    explicit SlotProbe(World&) {}
    Log* log = nullptr;
    void Advance(World&) override {
        if (log)
            log->Add("tweens");
    }
};

struct Everything : Component {
    Log* log;
    bool routineStarted = false;
    explicit Everything(Log* l) : log(l) {}
    Routine Wait() {
        log->Add("routine.start");
        co_await WaitForSeconds(0.0);
        log->Add("routine.resume");
    }
    void OnFirstFrame() override { log->Add("first"); }
    void OnPhysicsTick() override { log->Add("physics"); }
    void OnFrame() override {
        log->Add("frame");
        if (!routineStarted) {
            routineStarted = true;
            StartRoutine(Wait());
        }
    }
    void OnLateFrame() override { log->Add("late"); }
};
}  // namespace

TEST(FrameOrder, PhasesRunInTheirFixedOrder) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    world.GetSystem<SlotProbe>().log = &log;
    auto& obj = world.CreateObject("o");
    obj.AddComponent<Everything>(&log);
    world.Step(0.02);
    // No physics tick yet: physics runs before first-frame work, and nothing ticks before its first frame.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"first", "frame", "routine.start", "tweens", "late"}));
    log.lines.clear();
    world.Destroy(obj);
    world.Step(0.02);
    // The zero wait resumes in the next frame, after that frame's ticks, before tweens; destruction last.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"physics", "frame", "routine.resume", "tweens", "late"}));
}

TEST(FrameOrder, PhysicsTicksFollowGameTimeInFixedSteps) {
    Log log;  // outlives the world, whose teardown still logs
    World world;
    struct Counter : Component {
        int ticks = 0;
        void OnPhysicsTick() override { ++ticks; }
    };
    auto& c = world.CreateObject("o").AddComponent<Counter>();
    for (int i = 0; i < 60; ++i) world.Step(kFrame);  // one second: 50 fixed steps
    EXPECT_EQ(c.ticks, 50);
    world.GetTime().SetTimeScale(2.0f);
    for (int i = 0; i < 60; ++i) world.Step(kFrame);
    EXPECT_EQ(c.ticks, 150);
    world.GetTime().SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) world.Step(kFrame);
    EXPECT_EQ(c.ticks, 150);
}

TEST(FrameOrder, TimeClampsStallsAndKeepsRealDeltaWhenScaled) {
    World world;
    world.GetTime().SetTimeScale(0.0f);
    world.Step(5.0);  // a stall: clamped
    EXPECT_FLOAT_EQ(world.GetTime().RealDeltaTime(), static_cast<float>(Time::MaxDelta));
    EXPECT_FLOAT_EQ(world.GetTime().DeltaTime(), 0.0f);
    world.GetTime().SetTimeScale(3.0f);
    world.Step(0.01);
    EXPECT_FLOAT_EQ(world.GetTime().RealDeltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(world.GetTime().DeltaTime(), 0.03f);
    world.Step(-1.0);  // a clock that went backwards does nothing
    EXPECT_FLOAT_EQ(world.GetTime().RealDeltaTime(), 0.0f);
    world.GetTime().SetTimeScale(-2.0f);
    EXPECT_FLOAT_EQ(world.GetTime().TimeScale(), 0.0f);
}

TEST(FrameOrder, FirstFrameChainsSettleInTheSamePhase) {
    // A first frame that activates another object: that object's first frame still comes before any tick.
    Log log;  // outlives the world, whose teardown still logs
    World world;
    struct Child : Component {
        Log* log;
        explicit Child(Log* l) : log(l) {}
        void OnFirstFrame() override { log->Add("child.first"); }
        void OnFrame() override { log->Add("child.frame"); }
    };
    struct Parent : Component {
        Log* log;
        Ref<SceneObject> child;
        explicit Parent(Log* l) : log(l) {}
        void OnFirstFrame() override {
            log->Add("parent.first");
            child->SetActive(true);
        }
        void OnFrame() override { log->Add("parent.frame"); }
    };
    auto& c = world.CreateObject("child");
    c.SetActive(false);
    c.AddComponent<Child>(&log);
    auto& p = world.CreateObject("parent").AddComponent<Parent>(&log);
    p.child = Ref<SceneObject>(&c);
    world.Step(kFrame);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"parent.first", "child.first", "parent.frame", "child.frame"}))
        << "the child's component was created when it was activated, so it ticks after the parent";
}

// Each world has its own services: found once made, replaced by one put in, and only the one in place
// advances in its slot.
TEST(FrameOrder, ServicesAreEachWorldsOwnAndAReplacementTakesTheSlot) {
    Log first, second, replaced;
    World a, b;
    EXPECT_EQ(a.FindSystem<SlotProbe>(), nullptr);
    SlotProbe& pa = a.GetSystem<SlotProbe>();
    pa.log = &first;
    EXPECT_EQ(a.FindSystem<SlotProbe>(), &pa);
    EXPECT_EQ(b.FindSystem<SlotProbe>(), nullptr) << "another world's is not this one's";
    b.GetSystem<SlotProbe>().log = &second;
    EXPECT_NE(&b.GetSystem<SlotProbe>(), &pa);

    auto made = std::make_unique<SlotProbe>(a);
    made->log = &replaced;
    SlotProbe& installed = a.InstallSystem(std::move(made));
    EXPECT_EQ(a.FindSystem<SlotProbe>(), &installed);
    a.Step(1.0 / 60.0);
    b.Step(1.0 / 60.0);
    EXPECT_TRUE(first.lines.empty()) << "the replaced service no longer runs";
    EXPECT_EQ(replaced.lines, std::vector<std::string>{"tweens"});
    EXPECT_EQ(second.lines, std::vector<std::string>{"tweens"});
}
