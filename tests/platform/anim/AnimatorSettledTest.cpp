// A culled figure out of view settles: the animators' pass only counts its clock on. Every frame must
// still come out exactly as a full advance would make it: the same state, the same state time to the bit,
// the same events on the same frames, and the pose of the current time once the figure is in view.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimTestWorld.h"

using namespace platform;
using namespace platform::testing;

namespace {
AnimationTrack Track(std::string path, TrackProperty property, std::vector<Keyframe> keys) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    t.keys = std::move(keys);
    return t;
}

/// Moves the wheel from x 0 to 1 over `length` s.
AnimationTrack Slide(float length) {
    return Track("Wheel", TrackProperty::LocalPosition, {{0.0f, {0, 0, 0, 0}}, {length, {1, 0, 0, 0}}});
}

/// What a frame tick does to the animator before the animators' pass, as a guest's tick does.
using Script = std::function<void(int frame, Animator& animator, AnimWorld& world)>;

struct Scripted : Component {
    Animator* animator = nullptr;
    AnimWorld* world = nullptr;
    Script script;
    int frame = 0;
    void OnFrame() override {
        if (script)
            script(frame, *animator, *world);
        ++frame;
    }
};

struct Case {
    const char* name;
    AnimatorController controller;
    std::vector<std::string> events;
    Script script;
    /// Frames in which the camera looks at the culled rig.
    std::function<bool(int frame)> inView;
    int frames = 300;
    /// Whether the figure settles for most of its unseen frames.
    bool settles = true;
};

/// Mostly 1/60 s, with a long frame and a frame of no time now and then.
double Delta(int frame) {
    if (frame % 11 == 5)
        return 0.1;
    if (frame % 17 == 9)
        return 0.0;
    return 1.0 / 60.0;
}

bool NeverInView(int) {
    return false;
}

AnimatorController Spin() {
    // A loop with events, one at its very start.
    AnimatorController c;
    c.clips = {Clip("Spin", 0.5f, true, {{0.0f, "top"}, {0.2f, "mid"}}, {Slide(0.5f)})};
    c.states = {State("Spin", "Spin")};
    return c;
}

AnimatorController Chain() {
    // A start that ends at its exit time into a loop that leaves after two and a half rounds.
    AnimatorController c;
    c.clips = {Clip("Start", 1.0f, false, {{1.0f, "EndStart"}}, {Slide(1.0f)}),
               Clip("Idle", 0.8f, true, {{0.6f, "Blink"}}, {Slide(0.8f)})};
    c.states = {State("Start", "Start", {AtExit("Idle")}), State("Idle", "Idle", {AtExit("Start", 2.5f)})};
    return c;
}

AnimatorController WalkIdle() {
    // The guest figure's graph: loops without events, switched by triggers from any state.
    AnimatorController c;
    c.clips = {Clip("Idle", 2.0f, true, {}, {Slide(2.0f)}), Clip("Walk", 0.6f, true, {}, {Slide(0.6f)})};
    c.states = {State("Idle", "Idle"), State("Walk", "Walk")};
    c.anyState = {OnTrigger("Walk", "Walk"), OnTrigger("Idle", "Idle")};
    c.triggers = {"Walk", "Idle"};
    return c;
}

AnimatorController Ring() {
    // States that leave at once: a frame takes only so many transitions, the rest wait for the next.
    AnimatorController c;
    c.states = {State("A", "", {AtExit("B", 0.0f)}), State("B", "", {AtExit("C", 0.0f)}),
                State("C", "", {AtExit("A", 0.0f)})};
    return c;
}

AnimatorController Paced() {
    AnimatorController c;
    c.clips = {Clip("Walk", 1.0f, true, {{0.5f, "step"}}, {Slide(1.0f)}),
               Clip("Run", 0.5f, true, {}, {Slide(0.5f)})};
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
    return c;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back(
        {"a loop's events, unseen and now and then in view", Spin(), {"top", "mid"}, nullptr, [](int f) {
             return f >= 100 && f < 110;
         }});
    cases.push_back(
        {"an exit time and a clip's end, unseen", Chain(), {"EndStart", "Blink"}, nullptr, NeverInView, 600});
    cases.push_back({"triggers set from a frame tick, every frame, as a crowd sets them",
                     WalkIdle(),
                     {},
                     [](int f, Animator& a, AnimWorld&) {
                         const bool walking = (f / 40) % 2 == 1;
                         a.ResetTrigger(walking ? "Idle" : "Walk");
                         a.SetTrigger(walking ? "Walk" : "Idle");
                     },
                     [](int f) { return f >= 200 && f < 203; }});
    cases.push_back({"a float that scales the speed and picks a state, and the overall speed",
                     Paced(),
                     {"step"},
                     [](int f, Animator& a, AnimWorld&) {
                         if (f == 10)
                             a.SetFloat("Pace", 0.5f);
                         if (f == 80)
                             a.SetFloat("Pace", 2.0f);
                         if (f == 150)
                             a.SetFloat("Pace", 1.0f);
                         if (f == 200)
                             a.SetSpeed(0.5f);
                         if (f == 230)
                             a.SetSpeed(0.0f);
                         if (f == 260)
                             a.SetSpeed(1.0f);
                     },
                     NeverInView});
    cases.push_back({"play, disabling, a hidden view and its destruction",
                     Chain(),
                     {"EndStart", "Blink"},
                     [](int f, Animator& a, AnimWorld& w) {
                         if (f == 50)
                             a.Play("Start", 0, 0.25f);
                         if (f == 100)
                             a.SetEnabled(false);
                         if (f == 140)
                             a.SetEnabled(true);
                         if (f == 160)
                             w.body.SetActive(false);
                         if (f == 190)
                             w.body.SetActive(true);
                         if (f == 240)
                             w.rig.SetActive(false);
                         if (f == 245)
                             w.rig.SetActive(true);
                         if (f == 260)
                             w.world.DestroyImmediate(w.body);
                     },
                     [](int f) { return f >= 180 && f < 200; }});
    cases.push_back({"a ring of instant states, more of them than a frame takes",
                     Ring(),
                     {},
                     nullptr,
                     NeverInView,
                     30,
                     false});
    return cases;
}

struct Scene {
    AnimWorld& world;
    Animator& animator;
    Scripted& scripted;
    Scene(AnimWorld& w, const Case& c)
        : world(w), animator(Make(w, c)), scripted(MakeScript(w, c, animator)) {}

    static Animator& Make(AnimWorld& w, const Case& c) {
        Animator& a = w.rig.AddComponent<Animator>(MustBuild(c.controller));
        for (const std::string& name : c.events)
            a.On(name, [&w, name] {
                w.log.push_back(name + "@" + std::to_string(w.world.GetTime().FrameCount()));
            });
        return a;
    }
    static Scripted& MakeScript(AnimWorld& w, const Case& c, Animator& a) {
        Scripted& s = w.world.CreateObject("script").AddComponent<Scripted>();
        s.animator = &a;
        s.world = &w;
        s.script = c.script;
        return s;
    }
};
}  // namespace

TEST(AnimatorSettled, UnseenFiguresComeOutOfEveryFrameAsAFullAdvanceMakesThem) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        CullWorld culledWorld;
        Scene culled(culledWorld, c);
        culled.animator.SetCulling(&culledWorld.body, 1.0f);
        AnimWorld fullWorld;  // no culling: posed, and so advanced in full, every frame
        Scene full(fullWorld, c);

        int settled = 0;
        for (int f = 0; f < c.frames; ++f) {
            culledWorld.Look(c.inView(f));
            culledWorld.world.Step(Delta(f));
            fullWorld.world.Step(Delta(f));
            const Animator& a = culled.animator;
            const Animator& b = full.animator;
            ASSERT_EQ(a.CurrentStateName(), b.CurrentStateName()) << "frame " << f;
            ASSERT_EQ(a.StateTime(), b.StateTime()) << "frame " << f;
            ASSERT_EQ(culledWorld.log, fullWorld.log) << "frame " << f;
            // In view and shown, posed; otherwise not.
            ASSERT_EQ(a.WasPosed(), c.inView(f) && culledWorld.body.ActiveInHierarchy()) << "frame " << f;
            if (a.WasPosed()) {
                ASSERT_EQ(culledWorld.wheel.GetTransform().LocalPosition(),
                          fullWorld.wheel.GetTransform().LocalPosition())
                    << "frame " << f << ": in view, the pose of the current time";
            }
            if (a.IsSettled()) {
                ++settled;
                EXPECT_FALSE(a.WasPosed());
            }
        }
        if (!c.events.empty()) {
            EXPECT_FALSE(fullWorld.log.empty()) << "the events the case is about fired";
        }
        // Most frames of an unseen figure are the settled kind; otherwise this compares full advances.
        if (c.settles) {
            EXPECT_GT(settled, c.frames / 2);
        } else {
            EXPECT_EQ(settled, 0);
        }
    }
}

TEST(AnimatorSettled, ACopyOfASettledFigureStartsAtItsStateTime) {
    CullWorld w;
    Animator& a = w.Add(Spin(), {});
    a.SetCulling(&w.body, 1.0f);
    w.Look(false);
    w.Steps(18, 0.05);  // counted on unseen since the event at 0.7
    ASSERT_TRUE(a.IsSettled());
    SceneObject& copy = w.world.Instantiate(w.rig);
    const Animator* b = copy.GetComponent<Animator>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->StateTime(), a.StateTime());
    EXPECT_NEAR(a.StateTime(), 0.9, 1e-9);
}

TEST(AnimatorSettled, ATriggerOrFloatThatChangesNothingKeepsAFigureSettled) {
    CullWorld w;
    Animator& a = w.Add(WalkIdle(), {});
    a.SetCulling(&w.body, 1.0f);
    w.Look(false);
    a.SetTrigger("Walk");
    w.Steps(3, 0.1);
    a.SetTrigger("Walk");  // consumed by the transition: set again, and left set in "Walk"
    w.Steps(1, 0.1);
    ASSERT_TRUE(a.IsInState("Walk"));
    ASSERT_TRUE(a.IsSettled());
    a.SetTrigger("Walk");
    a.ResetTrigger("Idle");
    a.SetSpeed(1.0f);
    EXPECT_TRUE(a.IsSettled()) << "nothing changed";
    a.ResetTrigger("Walk");
    EXPECT_TRUE(a.IsSettled()) << "clearing a trigger cannot start a transition";
    a.SetTrigger("Idle");
    EXPECT_FALSE(a.IsSettled());
    EXPECT_TRUE(a.IsTriggerSet("Idle"));
    w.Steps(1, 0.1);
    EXPECT_TRUE(a.IsInState("Idle")) << "taken in the next frame, as ever";
    EXPECT_FALSE(a.IsTriggerSet("Idle")) << "and consumed";
}
