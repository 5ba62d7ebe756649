// A component can step out of a tick pass and back: while out it is not visited, and back in it ticks
// once a frame in its place of creation order, whenever in the frame it came back.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace platform;

namespace {
using Pass = World::TickPass;

/// Logs its frame and late ticks, and runs an optional action in each.
struct Ticker : Component {
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::function<void()> onFrame, onLate;
    bool pauseFrameOnCreate = false;
    void OnCreate() override {
        if (pauseFrameOnCreate)
            GetWorld().PauseTicks(*this, Pass::Frame);
    }
    void OnFrame() override {
        log->push_back(name + ".frame");
        if (onFrame)
            onFrame();
    }
    void OnLateFrame() override {
        log->push_back(name + ".late");
        if (onLate)
            onLate();
    }
};

struct Tickers {
    World world;
    std::vector<std::string> log;
    Ticker& a = Make("a");
    Ticker& b = Make("b");
    Ticker& c = Make("c");
    Ticker& Make(std::string name) {
        Ticker& t = world.CreateObject(name).AddComponent<Ticker>();
        t.log = &log;
        t.name = std::move(name);
        return t;
    }
    /// One frame's log.
    std::vector<std::string> Frame() {
        log.clear();
        world.Step(0.02);
        return log;
    }
};

using Lines = std::vector<std::string>;
}  // namespace

TEST(TickPause, APausedComponentIsNotVisitedAndComesBackInCreationOrder) {
    Tickers t;
    t.Frame();
    t.world.PauseTicks(t.b, Pass::Late);
    EXPECT_EQ(t.Frame(), (Lines{"a.frame", "b.frame", "c.frame", "a.late", "c.late"}));
    t.Frame();  // taken off the list at the end of a frame
    t.world.ResumeTicks(t.b, Pass::Late);
    t.world.ResumeTicks(t.b, Pass::Late);  // twice changes nothing
    EXPECT_EQ(t.Frame(), (Lines{"a.frame", "b.frame", "c.frame", "a.late", "b.late", "c.late"}));

    // Out and back in within one frame, before its pause was tidied away: still ticked only once.
    t.world.PauseTicks(t.c, Pass::Frame);
    t.world.ResumeTicks(t.c, Pass::Frame);
    EXPECT_EQ(t.Frame(), (Lines{"a.frame", "b.frame", "c.frame", "a.late", "b.late", "c.late"}));
}

TEST(TickPause, ResumedInTheFrameItTicksInEveryPassThatHasNotBegun) {
    struct Case {
        const char* name;
        bool fromLate;  // resumed by a's late tick (inside the late pass) rather than by a's frame tick
        Lines thisFrame, nextFrame;
    };
    const std::vector<Case> cases = {
        {"from a frame tick, before the late pass",
         false,
         {"a.frame", "b.frame", "c.frame", "a.late", "b.late", "c.late"},
         {"a.frame", "b.frame", "c.frame", "a.late", "b.late", "c.late"}},
        {"from inside the late pass",
         true,
         {"a.frame", "b.frame", "c.frame", "a.late", "c.late"},
         {"a.frame", "b.frame", "c.frame", "a.late", "b.late", "c.late"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Tickers t;
        t.world.PauseTicks(t.b, Pass::Late);
        t.Frame();
        t.Frame();
        bool once = true;
        auto resume = [&] {
            if (once)
                t.world.ResumeTicks(t.b, Pass::Late);
            once = false;
        };
        (k.fromLate ? t.a.onLate : t.a.onFrame) = resume;
        EXPECT_EQ(t.Frame(), k.thisFrame);
        EXPECT_EQ(t.Frame(), k.nextFrame);
    }
}

TEST(TickPause, PausedFromItsCreationOrDestroyedStaysOut) {
    Tickers t;
    SceneObject& later = t.world.CreateObject("d");
    later.SetActive(false);
    Ticker& d = later.AddComponent<Ticker>();
    d.log = &t.log;
    d.name = "d";
    d.pauseFrameOnCreate = true;
    later.SetActive(true);
    t.Frame();
    EXPECT_EQ(t.Frame(), (Lines{"a.frame", "b.frame", "c.frame", "a.late", "b.late", "c.late", "d.late"}));
    t.world.ResumeTicks(d, Pass::Frame);
    EXPECT_EQ(t.Frame(),
              (Lines{"a.frame", "b.frame", "c.frame", "d.frame", "a.late", "b.late", "c.late", "d.late"}));

    t.world.DestroyImmediate(t.b);
    t.world.ResumeTicks(t.b, Pass::Late);
    EXPECT_EQ(t.Frame(), (Lines{"a.frame", "c.frame", "d.frame", "a.late", "c.late", "d.late"}));
}
