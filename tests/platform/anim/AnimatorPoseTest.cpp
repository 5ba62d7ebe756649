/*
 * Checks what a playing clip does to the objects it drives: which object a track's path picks, how
 * values between keys are worked out, what a copied animator takes along, and how an alpha track
 * reaches the widgets below. Each test builds a controller from hand-written tracks, steps a world
 * by fixed times and reads back transforms or the UI draw list. The expected numbers follow from
 * key times and step lengths, so changing either means working them out again.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "AnimTestWorld.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UICanvasGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

using namespace platform;
using namespace platform::testing;

namespace {
// A key holds four numbers whatever the property: positions, angles and scales use the first
// three, on/off and alpha the first, and rotations all four as x, y, z, w.
AnimationTrack Track(std::string path, TrackProperty property, std::vector<Keyframe> keys) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    t.keys = std::move(keys);
    return t;
}

// Compares each component within 1e-4, because poses come from summed time steps and float
// blending.
bool Near(glm::vec3 a, glm::vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

/// Wheel moves along x and turns about y, the body shrinks, and the body hides in the second half.
AnimatorController Drive() {
    // The wheel is addressed in two ways, by path for its position and by bare name for its turn,
    // and both tracks must reach the same object. No expectation looks at "Missing/Child"; the
    // other tracks must pose as usual with it in the clip.
    AnimatorController c;
    c.clips = {Clip(
        "Drive", 1.0f, false, {},
        {
            Track("Body/Wheel", TrackProperty::LocalPosition,
                  {{0.2f, {0, 0, 0, 0}}, {0.6f, {2, 0, 0, 0}}, {1.0f, {2, 4, 0, 0}}}),
            Track("Wheel", TrackProperty::LocalEulerAngles, {{0.0f, {0, 0, 0, 0}}, {1.0f, {0, 90, 0, 0}}}),
            Track("Body", TrackProperty::LocalScale, {{0.0f, {1, 1, 1, 0}}, {1.0f, {3, 1, 1, 0}}}),
            Track("Body", TrackProperty::Active, {{0.0f, {1, 0, 0, 0}}, {0.5f, {0, 0, 0, 0}}}),
            Track("Missing/Child", TrackProperty::LocalPosition, {{0.0f, {9, 9, 9, 0}}}),
        })};
    c.states = {State("Drive", "Drive")};
    return c;
}
}  // namespace

TEST(AnimatorPose, KeyframesInterpolateOnChildrenByPathOrName) {
    AnimWorld w;
    w.Add(Drive(), {});
    w.Steps(1, 0.1);  // before the first key: held at it
    EXPECT_TRUE(Near(w.wheel.GetTransform().LocalPosition(), {0, 0, 0}));
    w.Steps(3, 0.1);  // 0.4 s: halfway between the keys at 0.2 and 0.6
    EXPECT_TRUE(Near(w.wheel.GetTransform().LocalPosition(), {1, 0, 0}));
    EXPECT_NEAR(w.wheel.GetTransform().LocalEulerAngles().y, 36.0f, 1e-3f) << "found by bare name below Body";
    // At 0.4 of the way from 1 to 3 the scale is 1 + 0.4 * 2 = 1.8; the turn above is likewise 0.4
    // * 90 = 36 degrees.
    EXPECT_TRUE(Near(w.body.GetTransform().LocalScale(), {1.8f, 1, 1}));
    EXPECT_TRUE(w.body.ActiveSelf());
    w.Steps(2, 0.1);  // 0.6 s: the on/off track switched at 0.5 without easing in
    EXPECT_FALSE(w.body.ActiveSelf());
    // The wheel is still posed although its parent, the body, is now switched off.
    EXPECT_TRUE(Near(w.wheel.GetTransform().LocalPosition(), {2, 0, 0}));
    w.Steps(10, 0.1);  // past the end: held at the last keys
    EXPECT_TRUE(Near(w.wheel.GetTransform().LocalPosition(), {2, 4, 0}));
    EXPECT_TRUE(Near(w.body.GetTransform().LocalScale(), {3, 1, 1}));
}

// A bare name is a child of the object itself first, else the first object of that name below it depth
// first (FindChild's order), however many of a clip's tracks look below the object at once (20 more
// names than the walk that finds them together keeps; those beyond are looked for one by one).
TEST(AnimatorPose, ABareNameIsADirectChildFirstThenTheFirstFoundDepthFirst) {
    for (const int extraNames : {0, 20}) {
        World world;
        SceneObject& rig = world.CreateObject("rig");
        SceneObject& left = world.CreateObject("Left", &rig);
        SceneObject& elbow = world.CreateObject("Elbow", &left);
        SceneObject& firstHand = world.CreateObject("Hand", &elbow);
        // Lies below "Left", ahead of the rig's own "Arm", which is created last. A plain
        // depth-first search would stop here, so this tells the direct-child rule apart from walk
        // order.
        SceneObject& armBelow = world.CreateObject("Arm", &left);
        SceneObject& right = world.CreateObject("Right", &rig);
        // Only two levels below the rig, while the other "Hand" is three levels down under "Left".
        // A search level by level would pick this one; depth first must not.
        SceneObject& laterHand = world.CreateObject("Hand", &right);
        SceneObject& arm = world.CreateObject("Arm", &rig);
        std::vector<SceneObject*> extras;
        std::vector<AnimationTrack> tracks{Track("Hand", TrackProperty::LocalPosition, {{0.0f, {1, 0, 0, 0}}}),
                                           Track("Arm", TrackProperty::LocalPosition, {{0.0f, {2, 0, 0, 0}}})};
        for (int i = 0; i < extraNames; ++i) {
            // Each extra gets its own x, 10 + i, so a track bound to the wrong extra shows up.
            extras.push_back(&world.CreateObject("Extra" + std::to_string(i), &laterHand));
            tracks.push_back(Track("Extra" + std::to_string(i), TrackProperty::LocalPosition,
                                   {{0.0f, {10.0f + static_cast<float>(i), 0, 0, 0}}}));
        }
        // These follow the extras, so in the second round they come after twenty other names.
        // "Hand" appears a second time and must lead to the same object as its first track.
        tracks.push_back(Track("Elbow", TrackProperty::LocalPosition, {{0.0f, {3, 0, 0, 0}}}));
        tracks.push_back(Track("Hand", TrackProperty::LocalScale, {{0.0f, {2, 2, 2, 0}}}));
        tracks.push_back(Track("Nowhere", TrackProperty::LocalPosition, {{0.0f, {9, 9, 9, 0}}}));
        AnimatorController c;
        c.clips = {Clip("Reach", 1.0f, true, {}, tracks)};
        c.states = {State("Reach", "Reach")};
        rig.AddComponent<Animator>(MustBuild(c));
        // One step is enough: each track has a single key at 0, whose value holds at any time.
        world.Step(0.1);
        SCOPED_TRACE(extraNames);
        EXPECT_TRUE(Near(firstHand.GetTransform().LocalPosition(), {1, 0, 0})) << "the first Hand depth first";
        EXPECT_TRUE(Near(firstHand.GetTransform().LocalScale(), {2, 2, 2})) << "the same Hand for both tracks";
        EXPECT_TRUE(Near(laterHand.GetTransform().LocalPosition(), {0, 0, 0}));
        EXPECT_TRUE(Near(laterHand.GetTransform().LocalScale(), {1, 1, 1}));
        EXPECT_TRUE(Near(arm.GetTransform().LocalPosition(), {2, 0, 0})) << "the object's own child first";
        EXPECT_TRUE(Near(armBelow.GetTransform().LocalPosition(), {0, 0, 0}));
        EXPECT_TRUE(Near(elbow.GetTransform().LocalPosition(), {3, 0, 0}));
        for (int i = 0; i < extraNames; ++i)
            EXPECT_TRUE(Near(extras[static_cast<std::size_t>(i)]->GetTransform().LocalPosition(),
                             {10.0f + static_cast<float>(i), 0, 0}))
                << "Extra" << i;
        EXPECT_TRUE(Near(rig.GetTransform().LocalPosition(), {0, 0, 0})) << "a name found nowhere poses nothing";
    }
}

TEST(AnimatorPose, QuaternionKeysTurnByTheShortArc) {
    AnimWorld w;
    AnimatorController c;
    // Half of 270 degrees gives q.w = cos(135), about -0.707, so q lies on the far side from the
    // identity key. A blend that ignored this would pass through +135 degrees at half time instead
    // of -45.
    const glm::quat q = glm::angleAxis(glm::radians(270.0f), glm::vec3(0, 1, 0));  // same as -90
    c.clips = {Clip(
        "Turn", 1.0f, false, {},
        {Track("", TrackProperty::LocalRotation, {{0.0f, {0, 0, 0, 1}}, {1.0f, {q.x, q.y, q.z, q.w}}})})};
    c.states = {State("Turn", "Turn")};
    w.Add(c, {});
    w.Steps(5, 0.1);
    const glm::quat half = w.rig.GetTransform().LocalRotation();
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-2f) << "the animator's own object, path \"\"";
    // The angle alone would also accept +45 degrees; the axis pointing down y settles the
    // direction.
    EXPECT_NEAR(glm::axis(half).y, -1.0f, 1e-4f);
}

TEST(AnimatorPose, ACopyAnimatesItsOwnChildrenAndKeepsNoHandlers) {
    AnimWorld w;
    Animator& a = w.Add(Drive(), {});
    int calls = 0;
    AnimatorController withEvent = Drive();
    withEvent.clips[0].events = {{0.0f, "Go"}};
    a.SetGraph(MustBuild(withEvent));
    a.On("Go", [&] { ++calls; });
    // Switched off before the first step, so the template itself never plays and its wheel stays
    // at the start.
    w.rig.SetActive(false);  // a template: not playing

    SceneObject& copy = w.world.Instantiate(w.rig);
    // The template is inactive, so the copy is switched on explicitly before it is expected to
    // play.
    copy.SetActive(true);
    w.Steps(4, 0.1);
    SceneObject* copyWheel = copy.FindChild("Wheel");
    ASSERT_NE(copyWheel, nullptr);
    EXPECT_TRUE(Near(copyWheel->GetTransform().LocalPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(w.wheel.GetTransform().LocalPosition(), {0, 0, 0})) << "the template is untouched";
    // The copy has passed the "Go" event at time 0 by now, so a handler carried over would have
    // counted it.
    EXPECT_EQ(calls, 0) << "the template's handlers stay with the template";
    // The inactive template is counted too, along with its copy.
    EXPECT_EQ(w.world.GetSystem<AnimatorSystem>().Count(), 2u);
}

TEST(AnimatorPose, AlphaTrackFadesAWidgetWithEverythingUnderIt) {
    World world;
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<UICanvas>();
    SceneObject& popup = world.CreateObject("Popup", &canvas);
    popup.AddComponent<UIRect>();
    SceneObject& label = world.CreateObject("Label", &popup);
    label.AddComponent<UIRect>();
    label.AddComponent<UIImage>();
    AnimatorController c;
    c.clips = {Clip("Fade", 1.0f, false, {},
                    {Track("", TrackProperty::Alpha, {{0.0f, {1, 0, 0, 0}}, {1.0f, {0, 0, 0, 0}}})})};
    c.states = {State("Fade", "Fade")};
    popup.AddComponent<Animator>(MustBuild(c));

    // Collects a new draw list on each call and returns the alpha of the object's first item. An
    // object without an item gives -1, which no real alpha can be mistaken for.
    auto alphaOf = [&](const SceneObject& o) {
        std::vector<UIDrawItem> items;
        world.GetSystem<UISystem>().CollectDrawList(items);
        for (const UIDrawItem& item : items) {
            if (&item.rect->Object() == &o)
                return item.alpha;
        }
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(alphaOf(label), 1.0f) << "no group yet: fully opaque";
    for (int i = 0; i < 5; ++i) world.Step(0.05);  // 0.25 s into the fade
    ASSERT_NE(popup.GetComponent<UICanvasGroup>(), nullptr) << "the track adds the group it drives";
    EXPECT_NEAR(alphaOf(label), 0.75f, 0.02f) << "the child fades with its parent";
    // Groups multiply down the tree.
    label.AddComponent<UICanvasGroup>().SetAlpha(0.5f);
    // No step lies between, so the popup is still at 0.75 and the label's own 0.5 makes it 0.375.
    EXPECT_NEAR(alphaOf(label), 0.375f, 0.01f);
    // Twenty more steps make 1.25 s in all, past the 1 s clip, which does not loop and so holds
    // its last key, 0.
    for (int i = 0; i < 20; ++i) world.Step(0.05);
    EXPECT_NEAR(alphaOf(popup), 0.0f, 1e-6f);
}
