// A figure the camera cannot see is not posed, yet its clock, transitions and events run exactly as when
// it is seen; once in view it shows the pose of its current time.
#include <gtest/gtest.h>

#include "AnimTestWorld.h"
#include "platform/anim/AnimatorSystem.h"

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

/// A 1 s loop that walks the wheel from x 0 to 1, hides it in the second half, and calls "Step" at 0.5.
AnimatorController Walk() {
    AnimatorController c;
    c.clips = {
        Clip("Walk", 1.0f, true, {{0.5f, "Step"}},
             {Track("Wheel", TrackProperty::LocalPosition, {{0.0f, {0, 0, 0, 0}}, {1.0f, {1, 0, 0, 0}}}),
              Track("Wheel", TrackProperty::Active, {{0.0f, {1, 0, 0, 0}}, {0.5f, {0, 0, 0, 0}}})})};
    c.states = {State("Walk", "Walk")};
    return c;
}

/// A 1 s loop that walks the wheel from x 0 to 1 and, on "Go", one that lifts it from y 0 to 1; nothing to
/// apply unseen (no on/off track).
AnimatorController RollThenLift() {
    AnimatorController c;
    c.clips = {Clip("Roll", 1.0f, true, {},
                    {Track("Wheel", TrackProperty::LocalPosition, {{0.0f, {0, 0, 0, 0}}, {1.0f, {1, 0, 0, 0}}})}),
               Clip("Lift", 1.0f, true, {},
                    {Track("Wheel", TrackProperty::LocalPosition, {{0.0f, {0, 0, 0, 0}}, {1.0f, {0, 1, 0, 0}}})})};
    c.states = {State("Roll", "Roll", {OnTrigger("Lift", "Go")}), State("Lift", "Lift")};
    c.triggers = {"Go"};
    return c;
}

}  // namespace

// A figure first seen when the view moves would bind its clips to its parts in that frame, with every
// other figure coming into view: one never seen binds all its clips ahead, unposed, and still shows the
// pose of its current time once in view, in whichever state it is by then. One posed all along binds its
// own as it poses them.
TEST(AnimatorCulling, AFigureNeverSeenBindsItsClipsAheadAndShowsItsCurrentPoseInView) {
    CullWorld culled;
    culled.Look(false);
    Animator& a = culled.Add(RollThenLift(), {});
    a.SetCulling(&culled.body, 1.0f);
    AnimWorld seen;
    Animator& b = seen.Add(RollThenLift(), {});
    const AnimatorSystem& system = culled.world.GetSystem<AnimatorSystem>();

    culled.Steps(4, 0.1);
    seen.Steps(4, 0.1);
    EXPECT_FALSE(a.WasPosed());
    EXPECT_EQ(system.SettledCount(), 1u);
    EXPECT_EQ(system.BoundAhead(), 2u) << "both clips, while unseen, once";
    EXPECT_EQ(culled.wheel.GetTransform().LocalPosition(), glm::vec3(0.0f)) << "binding poses nothing";
    EXPECT_EQ(seen.world.GetSystem<AnimatorSystem>().BoundAhead(), 0u) << "posed: bound by its poses";

    a.SetTrigger("Go");
    b.SetTrigger("Go");
    culled.Steps(2, 0.1);
    seen.Steps(2, 0.1);
    culled.Look(true);
    culled.Steps(1, 0.1);
    seen.Steps(1, 0.1);
    EXPECT_TRUE(a.WasPosed());
    EXPECT_EQ(system.BoundAhead(), 2u);
    const glm::vec3 shown = culled.wheel.GetTransform().LocalPosition();
    const glm::vec3 expected = seen.wheel.GetTransform().LocalPosition();
    EXPECT_NEAR(shown.x, expected.x, 1e-6f);
    EXPECT_NEAR(shown.y, expected.y, 1e-6f);
    EXPECT_GT(shown.y, 0.1f) << "lifting: the second clip's pose";
}

TEST(AnimatorCulling, UnseenFiguresKeepTimeAndEventsAndShowTheirCurrentPoseInView) {
    // The same clip on a culled rig and on a second, identical world that is always posed.
    CullWorld culled;
    Animator& a = culled.Add(Walk(), {"Step"});
    a.SetCulling(&culled.body, 1.0f);
    AnimWorld seen;
    Animator& b = seen.Add(Walk(), {"Step"});

    culled.Steps(3, 0.1);
    seen.Steps(3, 0.1);
    EXPECT_TRUE(a.WasPosed());
    EXPECT_NEAR(culled.wheel.GetTransform().LocalPosition().x, 0.3f, 1e-4f);

    culled.Look(false);
    culled.Steps(9, 0.1);  // to 1.2 s: the event at 0.5 and the loop's end pass unseen
    seen.Steps(9, 0.1);
    EXPECT_FALSE(a.WasPosed());
    EXPECT_NEAR(culled.wheel.GetTransform().LocalPosition().x, 0.3f, 1e-4f) << "not posed while unseen";
    EXPECT_EQ(culled.log, seen.log) << "events fire at their times, seen or not";
    EXPECT_EQ(culled.log.size(), 1u);
    EXPECT_DOUBLE_EQ(a.NormalizedTime(), b.NormalizedTime());
    // An on/off track changes what runs, so it is applied unseen too: hidden in [0.5, 1), shown again.
    EXPECT_TRUE(culled.wheel.ActiveSelf());

    culled.Look(true);
    culled.Steps(1, 0.1);
    seen.Steps(1, 0.1);
    EXPECT_TRUE(a.WasPosed());
    EXPECT_NEAR(culled.wheel.GetTransform().LocalPosition().x, seen.wheel.GetTransform().LocalPosition().x,
                1e-6f)
        << "in view again, the pose of the current time";

    // A hidden figure is not posed even in view.
    culled.body.SetActive(false);
    culled.Steps(2, 0.1);
    EXPECT_FALSE(a.WasPosed());
    EXPECT_EQ(culled.log.size(), 2u) << "the second round's event fired while hidden";
}

TEST(AnimatorCulling, ADestroyedPosedChildIsDroppedFromTheBindings) {
    AnimWorld w;
    Animator& a = w.Add(Walk(), {});
    w.Steps(2, 0.1);
    w.world.DestroyImmediate(w.wheel);
    w.Steps(3, 0.1);  // the wheel's memory is gone after the first of these frames
    EXPECT_TRUE(a.IsActiveAndEnabled());
    EXPECT_TRUE(w.body.Children().empty());
}
