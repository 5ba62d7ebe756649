#include <gtest/gtest.h>

#include "AnimTestWorld.h"

using namespace platform;
using namespace platform::testing;
using Log = std::vector<std::string>;

namespace {
/// The guest's figure: "Idle" and "Walk" loops switched by triggers from any state.
AnimatorController Walker() {
    AnimatorController c;
    c.clips = {Clip("Idle", 1.0f, true, {{0.0f, "idle"}}), Clip("Walk", 0.5f, true, {{0.0f, "step"}})};
    c.states = {State("Idle", "Idle"), State("Walk", "Walk")};
    c.anyState = {OnTrigger("Walk", "Walk"), OnTrigger("Idle", "Idle")};
    return c;
}
}  // namespace

TEST(AnimatorStates, TriggersSwitchStatesAndAreConsumedOnlyByATransition) {
    AnimWorld w;
    Animator& a = w.Add(Walker(), {"idle", "step"});
    w.Steps(1, 0.1);
    EXPECT_TRUE(a.IsInState("Idle"));

    a.SetTrigger("Walk");
    w.Steps(1, 0.1);
    EXPECT_EQ(a.CurrentStateName(), "Walk");
    EXPECT_FALSE(a.IsTriggerSet("Walk")) << "the transition consumed it";
    EXPECT_EQ(w.log, (Log{"idle", "step"})) << "the new state's start event fires as it is entered";

    // From any state, but not into itself: the trigger waits until a transition can use it.
    a.SetTrigger("Walk");
    w.Steps(3, 0.1);
    EXPECT_TRUE(a.IsInState("Walk"));
    EXPECT_TRUE(a.IsTriggerSet("Walk"));
    a.ResetTrigger("Walk");
    EXPECT_FALSE(a.IsTriggerSet("Walk"));

    a.SetTrigger("Idle");
    a.SetTrigger("NoSuchTrigger");  // ignored
    w.Steps(1, 0.1);
    EXPECT_TRUE(a.IsInState("Idle"));
}

TEST(AnimatorStates, AnExitTimeChainsStatesAtTheMomentTheClipEnds) {
    AnimWorld w;
    AnimatorController c;
    c.clips = {Clip("Start", 0.95f, false, {{0.95f, "EndStart"}}),
               Clip("Idle", 2.0f, true, {{0.0f, "IdleBegins"}})};
    c.states = {State("Start", "Start", {AtExit("Idle")}), State("Idle", "Idle")};
    Animator& a = w.Add(c, {"EndStart", "IdleBegins"});
    w.Steps(3, 0.3);  // clamped to 0.1 s frames: 0.3 s
    EXPECT_TRUE(a.IsInState("Start"));
    w.Steps(6, 0.1);  // 0.9 s
    EXPECT_TRUE(w.log.empty());
    w.Steps(1, 0.1);  // 1.0 s: "Start" ended inside this frame
    EXPECT_EQ(w.log, (Log{"EndStart", "IdleBegins"}));
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_NEAR(a.StateTime(), 0.05, 1e-6) << "the rest of the frame is played in the next state";

    // Ending exactly at a frame's end (in floating point a hair short of it) also changes state in that
    // frame.
    AnimWorld exact;
    c.clips[0] = Clip("Start", 1.0f, false, {{1.0f, "EndStart"}});
    Animator& b = exact.Add(c, {"EndStart", "IdleBegins"});
    exact.Steps(10, 0.1);
    EXPECT_EQ(exact.log, (Log{"EndStart", "IdleBegins"}));
    EXPECT_TRUE(b.IsInState("Idle"));
}

TEST(AnimatorStates, PlayStartsAStateFromANormalizedTime) {
    AnimWorld w;
    AnimatorController c;
    c.clips = {Clip("Finish", 2.0f, false, {{0.5f, "quarter"}, {1.0f, "half"}, {2.0f, "EndFinish"}}),
               Clip("Idle", 1.0f, true)};
    c.states = {State("Idle", "Idle"), State("Finish", "Finish")};
    Animator& a = w.Add(c, {"quarter", "half", "EndFinish"});
    w.Steps(2, 0.1);

    EXPECT_TRUE(a.Play("Finish", 0, 0.5f));
    EXPECT_TRUE(a.IsInState("Finish"));
    EXPECT_NEAR(a.NormalizedTime(), 0.5, 1e-9);
    w.Steps(1, 0.1);
    EXPECT_EQ(w.log, (Log{"half"})) << "the start time itself counts; what lies before it does not";
    EXPECT_NEAR(a.StateTime(), 1.1, 1e-6);

    // No time given: the state already playing goes on.
    EXPECT_TRUE(a.Play("Finish"));
    EXPECT_NEAR(a.StateTime(), 1.1, 1e-6);
    // From its start again.
    EXPECT_TRUE(a.Play("Finish", 0, 0.0f));
    w.Steps(6, 0.1);
    EXPECT_EQ(w.log, (Log{"half", "quarter"}));

    EXPECT_FALSE(a.Play("Nope", 0, 0.0f));
    EXPECT_FALSE(a.Play("Idle", 1, 0.0f)) << "only layer 0 exists";
    EXPECT_TRUE(a.IsInState("Finish"));
}

TEST(AnimatorStates, PlayInAFrameTickBeginsNowAndPlayFromAnEventBeginsNextFrame) {
    // The bus: the end of "Finish" hides it and, with guests waiting, plays "Start" again at once.
    AnimWorld w;
    AnimatorController c;
    c.clips = {Clip("Start", 1.0f, false, {{0.0f, "StartBegins"}}),
               Clip("Finish", 0.25f, false, {{0.25f, "EndFinish"}})};
    c.states = {State("Finish", "Finish"), State("Start", "Start")};
    Animator& a = w.Add(c, {"StartBegins"});
    a.On("EndFinish", [&] {
        w.log.push_back("EndFinish");
        a.Play("Start", 0, 0.0f);
    });
    w.Steps(3, 0.1);  // "Finish" ends inside the third frame
    EXPECT_EQ(w.log, (Log{"EndFinish"}));
    EXPECT_TRUE(a.IsInState("Start"));
    EXPECT_EQ(a.StateTime(), 0.0) << "the rest of that frame is not played";
    w.Steps(1, 0.1);
    EXPECT_EQ(w.log, (Log{"EndFinish", "StartBegins"}));
    EXPECT_NEAR(a.StateTime(), 0.1, 1e-9);
}

namespace {
/// Plays "Start" from its frame tick once asked to.
struct PlaysInItsTick : Component {
    Animator* animator = nullptr;
    bool play = false;
    void OnFrame() override {
        if (play)
            animator->Play("Start", 0, 0.0f);
        play = false;
    }
};
}  // namespace

TEST(AnimatorStates, PlayBeginsTheStateAtTheMomentOfTheCall) {
    AnimWorld w;
    AnimatorController c;
    c.clips = {Clip("Start", 1.0f, false, {{0.0f, "StartBegins"}}), Clip("Idle", 1.0f, true)};
    c.states = {State("Idle", "Idle"), State("Start", "Start")};
    Animator& a = w.Add(c, {"StartBegins"});
    auto& player = w.body.AddComponent<PlaysInItsTick>();
    player.animator = &a;
    w.Steps(3, 0.1);

    player.play = true;  // from a frame tick, after this frame's time step
    w.Steps(1, 0.1);
    EXPECT_EQ(w.log, (Log{"StartBegins"})) << "its start event fires in the frame it is played";
    EXPECT_EQ(a.StateTime(), 0.0) << "no time of that frame had passed since the call";
    w.Steps(1, 0.1);
    EXPECT_NEAR(a.StateTime(), 0.1, 1e-9);

    a.Play("Idle", 0, 0.0f);  // between frames, as a click handler does before the time step
    w.Steps(1, 0.1);
    EXPECT_NEAR(a.StateTime(), 0.1, 1e-9) << "the whole next frame counts";
}

TEST(AnimatorStates, AFloatParameterScalesSpeedAndPicksAState) {
    AnimWorld w;
    AnimatorController c;
    c.clips = {Clip("Walk", 1.0f, true), Clip("Run", 1.0f, true)};
    AnimatorState walk = State("Walk", "Walk");
    walk.speedParameter = "Pace";
    AnimatorTransition toRun;
    toRun.to = "Run";
    toRun.conditions = {{"Pace", FloatCondition::Mode::Greater, 1.5f}};
    walk.transitions = {toRun};
    AnimatorTransition toWalk;
    toWalk.to = "Walk";
    toWalk.conditions = {{"Pace", FloatCondition::Mode::Less, 1.5f}};
    c.states = {walk, State("Run", "Run", {toWalk})};
    c.floats = {{"Pace", 1.0f}};
    Animator& a = w.Add(c, {});

    EXPECT_EQ(a.GetFloat("Pace"), 1.0f) << "its declared default";
    a.SetFloat("Pace", 0.5f);
    w.Steps(4, 0.1);
    EXPECT_NEAR(a.StateTime(), 0.2, 1e-6) << "half speed";
    a.SetFloat("Pace", 2.0f);
    w.Steps(1, 0.1);
    EXPECT_TRUE(a.IsInState("Run"));
    a.SetFloat("Pace", 1.0f);
    w.Steps(1, 0.1);
    EXPECT_TRUE(a.IsInState("Walk"));
    a.SetFloat("Unknown", 3.0f);
    EXPECT_EQ(a.GetFloat("Unknown"), 0.0f);
}

TEST(AnimatorStates, ARingOfInstantStatesCannotHangAFrame) {
    AnimWorld w;
    AnimatorController c;
    c.states = {State("A", "", {AtExit("B", 0.0f)}), State("B", "", {AtExit("A", 0.0f)})};
    Animator& a = w.Add(c, {});
    w.Steps(3, 0.1);  // returns: at most a few transitions a frame
    EXPECT_TRUE(a.IsInState("A") || a.IsInState("B"));
}
