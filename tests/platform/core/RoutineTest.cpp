/*
 * Checks when coroutines owned by a component run, wait and stop. The coroutines append marks, and
 * each test steps a world at 1/60 s and then reads them. Starting a routine runs its body at once
 * up to the first co_await, so its first mark exists before the next Step. A routine ends by
 * finishing, through its handle, or when its owner is deactivated or destroyed.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace platform;

namespace {
constexpr double kFrame = 1.0 / 60.0;

struct Waiter : Component {
    std::vector<std::pair<std::string, std::uint64_t>> marks;  // what, frame
    RoutineHandle handle;
    Routine Run(double seconds) {
        marks.emplace_back("start", GetWorld().GetTime().FrameCount());
        co_await WaitForSeconds(seconds);
        marks.emplace_back("after", GetWorld().GetTime().FrameCount());
        co_await WaitForSeconds(seconds);
        marks.emplace_back("end", GetWorld().GetTime().FrameCount());
    }
    Routine Loop() {
        for (;;) {
            marks.emplace_back("loop", GetWorld().GetTime().FrameCount());
            co_await NextFrame();
        }
    }
    Routine StopSelf() {
        co_await NextFrame();  // by now `handle` names this routine
        marks.emplace_back("stopping", 0);
        // Stopping from inside does not leave the body on the spot: it runs on to the next
        // co_await and is not resumed there, so the mark after that must not appear.
        StopRoutine(handle);
        co_await NextFrame();
        marks.emplace_back("never", 0);
    }
};
}  // namespace

TEST(Routines, WaitInGameTimeAndResumeInTheFrameItElapsed) {
    World world;
    auto& w = world.CreateObject("w").AddComponent<Waiter>();
    world.Step(kFrame);  // frame 1
    w.handle = w.StartRoutine(w.Run(1.0));
    ASSERT_TRUE(w.handle);
    for (int i = 0; i < 60; ++i) world.Step(kFrame);  // frames 2..61: game time 61/60 at the end
    ASSERT_EQ(w.marks.size(), 2u);
    EXPECT_EQ(w.marks[1].second, 61u) << "1 s after frame 1 elapses in frame 61";
    world.GetTime().SetTimeScale(2.0f);
    // Thirty steps of 1/60 s at scale 2 make 1 s of game time, just enough for the second wait.
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    EXPECT_EQ(w.marks.size(), 3u) << "double speed halves the real time of a wait";
    EXPECT_FALSE(world.GetRoutines().IsRunning(w.handle));
}

TEST(Routines, StopByHandleFromOutsideAndFromInside) {
    World world;
    auto& w = world.CreateObject("w").AddComponent<Waiter>();
    world.Step(kFrame);
    auto h = w.StartRoutine(w.Run(0.1));
    w.StopRoutine(h);
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    EXPECT_EQ(w.marks.size(), 1u);

    w.marks.clear();
    w.handle = w.StartRoutine(w.StopSelf());
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    EXPECT_EQ(w.marks.size(), 1u);
    EXPECT_EQ(world.GetRoutines().Count(), 0u);
}

TEST(Routines, ZeroWaitLoopRunsOncePerFrame) {
    World world;
    auto& w = world.CreateObject("w").AddComponent<Waiter>();
    world.Step(kFrame);
    w.StartRoutine(w.Loop());
    for (int i = 0; i < 5; ++i) world.Step(kFrame);
    // One mark comes from the start itself and one from each of the five steps.
    EXPECT_EQ(w.marks.size(), 6u);
}

TEST(Routines, StoppedWhenTheOwnerIsDeactivatedOrDestroyed) {
    World world;
    auto& a = world.CreateObject("a");
    auto& wa = a.AddComponent<Waiter>();
    auto& b = world.CreateObject("b");
    auto& wb = b.AddComponent<Waiter>();
    world.Step(kFrame);
    wa.StartRoutine(wa.Run(0.05));
    wb.StartRoutine(wb.Run(0.05));
    a.SetActive(false);
    world.DestroyImmediate(b);
    // Twenty steps are about 0.33 s, well past both 0.05 s waits, so a routine still alive would
    // have added marks.
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_EQ(wa.marks.size(), 1u);
    EXPECT_EQ(world.GetRoutines().Count(), 0u);
    a.SetActive(true);
    wa.StartRoutine(wa.Run(0.0));
    EXPECT_EQ(wa.marks.size(), 2u) << "an active component can start again";
}

TEST(Routines, InactiveComponentCannotStartOne) {
    World world;
    auto& a = world.CreateObject("a");
    auto& w = a.AddComponent<Waiter>();
    a.SetActive(false);
    // Calling Run only builds the coroutine. Its body waits for StartRoutine to accept it, so a
    // refusal gives an empty handle and leaves no mark.
    EXPECT_FALSE(w.StartRoutine(w.Run(0.0)));
    EXPECT_TRUE(w.marks.empty());
}
