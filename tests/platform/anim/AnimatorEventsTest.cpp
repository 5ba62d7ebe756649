/*
 * Steps small animated worlds by fixed amounts and compares the log of fired clip events with the
 * expected order. Clips, states and controllers are built in code, Add registers a handler per
 * name that writes to the log, and the step size decides which events fall into one frame. The
 * tests cover the order within a frame, looping, handlers that end with their owner or destroy
 * their own animator, scaled time and disabled animators.
 */
#include <gtest/gtest.h>

#include "AnimTestWorld.h"

using namespace platform;
using namespace platform::testing;
using Log = std::vector<std::string>;

TEST(AnimatorEvents, FireInTimeOrderOnceEachAndABigFrameSkipsNone) {
    AnimWorld w;
    AnimatorController c;
    // Given out of order on purpose; equal times keep their given order.
    c.clips = {
        Clip("Start", 1.0f, false, {{1.0f, "End"}, {0.05f, "C"}, {0.0f, "A"}, {0.02f, "B"}, {0.05f, "D"}})};
    c.states = {State("Start", "Start")};
    w.Add(c, {"A", "B", "C", "D", "End"});

    w.Steps(1, 0.1);  // one frame covers 0 to 0.1: the event at 0 and the three after it
    EXPECT_EQ(w.log, (Log{"A", "B", "C", "D"}));
    w.Steps(8, 0.1);  // 0.9 s
    EXPECT_EQ(w.log.size(), 4u);
    w.Steps(1, 0.1);  // the end is reached in floating point a hair short of 1.0 and still counts
    EXPECT_EQ(w.log, (Log{"A", "B", "C", "D", "End"}));
    w.Steps(20, 0.1);
    EXPECT_EQ(w.log.size(), 5u) << "a clip that does not loop holds at its end and fires nothing more";
}

TEST(AnimatorEvents, LoopsWrapAndFireEveryRoundEvenSeveralInOneFrame) {
    AnimWorld w;
    AnimatorController c;
    c.clips = {Clip("Spin", 0.25f, true, {{0.0f, "top"}, {0.2f, "late"}})};
    c.states = {State("Spin", "Spin")};
    Animator& a = w.Add(c, {"top", "late"});
    w.Steps(10, 0.1);  // 1.0 s: tops at 0, .25, .5, .75, 1.0; lates at .2, .45, .7, .95
    EXPECT_EQ(w.log, (Log{"top", "late", "top", "late", "top", "late", "top", "late", "top"}));
    // 1.0 s over a 0.25 s clip is four rounds, so the value keeps growing across loops and does
    // not fall back to 0 at each wrap.
    EXPECT_NEAR(a.NormalizedTime(), 4.0, 1e-6) << "normalized time counts the rounds";

    AnimWorld fast;
    AnimatorController quick;
    quick.clips = {Clip("Spin", 0.04f, true, {{0.01f, "tick"}})};
    quick.states = {State("Spin", "Spin")};
    fast.Add(quick, {"tick"});
    fast.Steps(1, 0.1);  // 2.5 rounds in one frame: ticks at .01, .05, .09
    EXPECT_EQ(fast.log.size(), 3u);
    fast.Steps(1, 0.1);  // .13, .17
    EXPECT_EQ(fast.log.size(), 5u);
}

TEST(AnimatorEvents, HandlersOfANameAllRunAndOwnedOnesStopWithTheirOwner) {
    AnimWorld w;
    AnimatorController c;
    c.clips = {Clip("Open", 0.5f, true, {{0.1f, "Closed"}})};
    c.states = {State("Open", "Open")};
    Animator& a = w.Add(c, {"Closed"});
    SceneObject& door = w.world.CreateObject("door");
    // The last argument makes the door the owner of this handler. Up to 0.2 s the event at 0.1
    // calls both; after the door is destroyed, the one at 0.6 logs "Closed" alone. Off then
    // removes the remaining handler, so the round at 1.1 s adds nothing.
    a.On(
        "Closed", [&] { w.log.push_back("door"); }, &door);
    w.Steps(2, 0.1);
    EXPECT_EQ(w.log, (Log{"Closed", "door"}));
    w.world.DestroyImmediate(door);
    w.Steps(5, 0.1);
    EXPECT_EQ(w.log, (Log{"Closed", "door", "Closed"}));
    a.Off("Closed");
    w.Steps(5, 0.1);
    EXPECT_EQ(w.log.size(), 3u);
}

TEST(AnimatorEvents, AHandlerThatDestroysTheAnimatorsObjectEndsTheFrameSafely) {
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "destroyed at once" : "destroyed at the end of the frame");
        AnimWorld w;
        AnimatorController c;
        // Both events fall into the first 0.1 s frame, so "After" is already due when the
        // "ShowGuest" handler destroys the object.
        c.clips = {Clip("Fly", 1.0f, false, {{0.02f, "ShowGuest"}, {0.05f, "After"}}, {})};
        c.states = {State("Fly", "Fly")};
        Animator& a = w.Add(c, {"After"});
        // A second animator on another object, later in the pass, also destroyed by the handler.
        SceneObject& other = w.world.CreateObject("other");
        // This animator gets no handler for "After", so "other" is the only entry it can add.
        Animator& b = other.AddComponent<Animator>(MustBuild(c));
        b.On("ShowGuest", [&] { w.log.push_back("other"); });
        a.On("ShowGuest", [&] {
            w.log.push_back("ShowGuest");
            if (immediate) {
                w.world.DestroyImmediate(w.rig);
                w.world.DestroyImmediate(other);
            } else {
                w.world.Destroy(w.rig);
                w.world.Destroy(other);
            }
        });
        w.Steps(5, 0.1);
        if (immediate) {
            EXPECT_EQ(w.log, (Log{"ShowGuest"})) << "nothing runs on a destroyed animator";
        } else {
            // Still alive for the rest of the frame, so it finishes its frame; gone afterwards.
            EXPECT_EQ(w.log, (Log{"ShowGuest", "After", "other"}));
        }
        EXPECT_EQ(w.world.GetSystem<AnimatorSystem>().Count(), 0u);
    }
}

TEST(AnimatorEvents, EventsCountGameTime) {
    AnimWorld w;
    AnimatorController c;
    c.clips = {Clip("Start", 1.0f, false, {{1.0f, "EndStart"}})};
    c.states = {State("Start", "Start")};
    w.Add(c, {"EndStart"});
    w.world.GetTime().SetTimeScale(0.0f);
    w.Steps(30, 0.1);
    EXPECT_TRUE(w.log.empty()) << "scale 0 freezes the clip";
    w.world.GetTime().SetTimeScale(2.0f);
    // At double speed four steps of 0.1 reach 0.8 s of the clip, and the fifth reaches its end.
    w.Steps(4, 0.1);
    EXPECT_TRUE(w.log.empty());
    w.Steps(1, 0.1);
    EXPECT_EQ(w.log, (Log{"EndStart"})) << "double speed: the 1 s clip ends after 0.5 s";
}

TEST(AnimatorEvents, ADisabledAnimatorNeitherAdvancesNorFiresAndGoesOnWhereItStopped) {
    AnimWorld w;
    AnimatorController c;
    c.clips = {Clip("Start", 1.0f, false, {{0.5f, "Half"}, {1.0f, "End"}})};
    c.states = {State("Start", "Start")};
    Animator& a = w.Add(c, {"Half", "End"});
    w.Steps(3, 0.1);
    // The clip stands at 0.3 s here. The 40 steps while stopped would carry it past both events;
    // after them two steps reach 0.5 and fire only "Half".
    const double before = a.StateTime();
    a.SetEnabled(false);
    w.Steps(20, 0.1);
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(a.StateTime(), before);
    w.rig.SetActive(false);  // an inactive object stops it the same way
    // Enabled again while the object is inactive, so in the next steps the inactive object alone
    // holds the clip.
    a.SetEnabled(true);
    w.Steps(20, 0.1);
    EXPECT_TRUE(w.log.empty());
    w.rig.SetActive(true);
    w.Steps(2, 0.1);
    EXPECT_EQ(w.log, (Log{"Half"})) << "time spent disabled does not count";
    EXPECT_NEAR(a.StateTime(), before + 0.2, 1e-9);
}
