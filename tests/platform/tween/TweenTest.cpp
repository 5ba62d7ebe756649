/*
 * Plays single tweens in a test world and checks their values, timing, handles and lifetime. A
 * tween is created through w.tweens, configured by chained calls, advanced by stepping the world,
 * and observed through the transform, a captured variable or a completion counter. Exact equality
 * is used where a tween must land on its target, and a tolerance where a value is interpolated or
 * passes through a parent. Later tests cover what may happen while tweens run: destroyed objects,
 * killed handles, and callbacks that change the set being advanced.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "TweenTestWorld.h"

using namespace platform;
using platform::testing::Near;
using platform::testing::TweenWorld;

TEST(Tween, PositionReachesItsTargetExactlyAtItsDurationAndCompletesOnce) {
    TweenWorld w;
    // from + (to - from) misses each of these targets by a rounding in float.
    w.transform.SetPosition({2.5f, 5.0f, 0.9f});
    int completions = 0;
    const glm::vec3 target{0.3f, 0.7f, -0.1f};
    Tween t = w.tweens.MoveTo(w.transform, target, 1.0).OnComplete([&] { ++completions; });
    EXPECT_TRUE(t.IsPlaying());

    w.Steps(9, 0.1);  // 0.9 s: nearly there, not there
    EXPECT_NE(w.transform.Position(), target);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(t.IsPlaying());

    w.Steps(1, 0.1);  // ten frames of 0.1 s add up a hair short of 1 s in floating point
    // Exact comparison: the last frame has to write the target itself, because interpolating to 1
    // would leave a rounding error for these numbers.
    EXPECT_EQ(w.transform.Position(), target);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsPlaying());
    // The handle also converts to false once its tween is finished.
    EXPECT_FALSE(t);

    // Moved away from the target on purpose, so that a late write by the finished tween would
    // show.
    w.transform.SetPosition({5.0f, 5.0f, 5.0f});
    w.Steps(5, 0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(w.transform.Position(), glm::vec3(5.0f)) << "a finished tween writes nothing";
    EXPECT_EQ(w.tweens.PlayingCount(), 0u);
}

TEST(Tween, EachTransformPropertyLandsOnItsTarget) {
    TweenWorld w;
    SceneObject& parent = w.world.CreateObject("parent");
    parent.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    parent.GetTransform().SetLocalScale(glm::vec3(2.0f));
    // With false, the child keeps its local values instead of its world position, so the parent's
    // offset and scale apply to it from here on.
    w.object.SetParent(&parent, false);
    const glm::quat turn = glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0));

    w.tweens.MoveTo(w.transform, {4.0f, 2.0f, 0.0f}, 0.5);
    // Six frames for a 0.5 s tween leave one spare, so rounding in the summed time does not
    // matter.
    w.Steps(6, 0.1);
    EXPECT_TRUE(Near(w.transform.Position(), {4.0f, 2.0f, 0.0f}));
    // The parent sits at x = 10 with scale 2: (4 - 10) / 2 = -3 and 2 / 2 = 1.
    EXPECT_TRUE(Near(w.transform.LocalPosition(), {-3.0f, 1.0f, 0.0f}))
        << "world target under a scaled parent";

    // Three tweens share one transform at the same time; each must write its own property and
    // leave the other two alone.
    w.tweens.LocalMoveTo(w.transform, {1.0f, 1.0f, 1.0f}, 0.5);
    w.tweens.LocalRotateTo(w.transform, turn, 0.5);
    w.tweens.ScaleTo(w.transform, {3.0f, 1.0f, 0.5f}, 0.5);
    w.Steps(6, 0.1);
    EXPECT_EQ(w.transform.LocalPosition(), glm::vec3(1.0f));
    EXPECT_EQ(w.transform.LocalScale(), glm::vec3(3.0f, 1.0f, 0.5f));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(w.transform.LocalRotation(), turn)), 1.0f, 1e-6f);

    parent.GetTransform().SetLocalRotation(turn);
    w.tweens.RotateTo(w.transform, glm::quat(1, 0, 0, 0), 0.5);
    w.Steps(6, 0.1);
    EXPECT_NEAR(std::abs(glm::dot(w.transform.Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
    // With the parent turned by 60 degrees, a world rotation of identity needs a local rotation
    // that cancels the turn.
    EXPECT_NEAR(std::abs(glm::dot(w.transform.LocalRotation(), glm::inverse(turn))), 1.0f, 1e-6f);
}

TEST(Tween, DefaultEasingIsTheOneChosenInTheDefaults) {
    TweenWorld w;
    SceneObject& other = w.world.CreateObject("other");
    SceneObject& linear = w.world.CreateObject("linear");
    w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 1.0);  // no easing set
    w.tweens.LocalMoveTo(other.GetTransform(), {1.0f, 0.0f, 0.0f}, 1.0).SetEase(TweenDefaults::Easing);
    w.tweens.LocalMoveTo(linear.GetTransform(), {1.0f, 0.0f, 0.0f}, 1.0).SetEase(Ease::Linear);
    w.Steps(3, 0.1);
    const float x = w.transform.LocalPosition().x;
    EXPECT_FLOAT_EQ(x, other.GetTransform().LocalPosition().x);
    EXPECT_NEAR(x, EaseProgress(TweenDefaults::Easing, 0.3f), 1e-5f);
    // The comparisons above would also pass if the easing were ignored altogether, so the default
    // has to differ visibly from a straight line.
    EXPECT_NE(x, linear.GetTransform().LocalPosition().x) << "the default is a curve, not linear";
}

TEST(Tween, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    TweenWorld w;
    SceneObject& other = w.world.CreateObject("real");
    int gameDone = 0, realDone = 0;
    w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 1.0).OnComplete([&] { ++gameDone; });
    w.tweens.LocalMoveTo(other.GetTransform(), {1.0f, 0.0f, 0.0f}, 1.0).SetRealTime().OnComplete([&] {
        ++realDone;
    });

    // Three frames at scale 0 give the game-time tween nothing and the real-time tween 0.3 s.
    w.world.GetTime().SetTimeScale(0.0f);
    w.Steps(3, 0.1);
    EXPECT_EQ(w.transform.LocalPosition().x, 0.0f) << "scale 0 freezes game-time tweens";
    EXPECT_GT(other.GetTransform().LocalPosition().x, 0.0f);

    w.world.GetTime().SetTimeScale(2.0f);
    w.Steps(4, 0.1);  // 0.4 s real = 0.8 s game
    EXPECT_EQ(gameDone, 0);
    w.Steps(1, 0.1);  // 0.5 s real = 1 s game: half the real time
    EXPECT_EQ(gameDone, 1);
    EXPECT_EQ(realDone, 0) << "real time counts 0.8 s, whatever the scale";
    // Brings real time to 0.3 + 0.4 + 0.1 + 0.2 = 1.0 s.
    w.Steps(2, 0.1);
    EXPECT_EQ(realDone, 1);
}

TEST(Tween, KillStopsWhereItIsUnlessAskedToComplete) {
    TweenWorld w;
    SceneObject& other = w.world.CreateObject("other");
    int completions = 0;
    Tween a = w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 1.0).OnComplete([&] { ++completions; });
    Tween b = w.tweens.LocalMoveTo(other.GetTransform(), {1.0f, 0.0f, 0.0f}, 1.0).OnComplete([&] {
        // `b` adds 10 and `a` would add 1, so the total tells which of them completed.
        completions += 10;
    });
    w.Steps(5, 0.1);
    const float mid = w.transform.LocalPosition().x;
    ASSERT_GT(mid, 0.0f);
    ASSERT_LT(mid, 1.0f);

    a.Kill();
    EXPECT_FALSE(a.IsPlaying());
    w.Steps(10, 0.1);
    EXPECT_EQ(w.transform.LocalPosition().x, mid);
    EXPECT_EQ(completions, 10) << "b ran out normally; a never completed";

    b = w.tweens.LocalMoveTo(other.GetTransform(), {-2.0f, 0.0f, 0.0f}, 1.0).OnComplete([&] {
        ++completions;
    });
    w.Steps(2, 0.1);
    // At 0.2 of 1 s, completing has to jump to the target and run the callback at once, inside
    // Kill, with no further step.
    b.Kill(true);
    EXPECT_EQ(other.GetTransform().LocalPosition().x, -2.0f);
    EXPECT_EQ(completions, 11);
    b.Kill(true);  // a finished handle does nothing
    a.Kill();
    EXPECT_EQ(completions, 11);
}

TEST(Tween, ADestroyedTargetStopsTheTweenQuietly) {
    TweenWorld w;
    SceneObject& deferred = w.world.CreateObject("deferred");
    SceneObject& owner = w.world.CreateObject("owner");
    SceneObject& linked = w.world.CreateObject("linked");
    float value = 0.0f;
    int completions = 0;
    // Four ways to lose an object: a target destroyed at once, a target destroyed at the end of
    // the frame, the owner passed to FloatTo, and an owner attached with SetLink. In the last two,
    // what the tween writes to is still there, so only the owner's end can stop it.
    w.tweens.MoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 1.0).OnComplete([&] { ++completions; });
    w.tweens.ScaleTo(deferred.GetTransform(), glm::vec3(3.0f), 1.0).OnComplete([&] { ++completions; });
    w.tweens.FloatTo([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0, &owner).OnComplete([&] {
        ++completions;
    });
    Tween kept = w.tweens.LocalMoveTo(linked.GetTransform(), glm::vec3(1.0f), 1.0).SetLink(owner);
    w.Steps(2, 0.1);

    w.world.DestroyImmediate(w.object);
    w.world.Destroy(deferred);  // at the end of this frame
    w.world.DestroyImmediate(owner);
    // Taken after the destroy calls, so any write in the following 20 frames is caught.
    const float valueThen = value;
    const glm::vec3 linkedThen = linked.GetTransform().LocalPosition();
    w.Steps(20, 0.1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(value, valueThen);
    EXPECT_EQ(linked.GetTransform().LocalPosition(), linkedThen) << "its linked owner went away";
    EXPECT_FALSE(kept.IsPlaying());
    EXPECT_EQ(w.tweens.PlayingCount(), 0u);
}

TEST(Tween, FloatThroughGetterAndSetterStartsFromTheValueWhenItFirstAdvances) {
    TweenWorld w;
    float value = 0.0f;
    int writes = 0;
    Tween t = w.tweens
                  .FloatTo([&] { return value; },
                           [&](float v) {
                               value = v;
                               ++writes;
                           },
                           10.0f, 1.0)
                  .SetEase(Ease::Linear);
    value = 4.0f;  // changed after creation, before the tween first runs
    w.Steps(5, 0.1);
    // The getter is read at the first advance: 4 + 0.5 * (10 - 4) = 7.
    EXPECT_NEAR(value, 7.0f, 1e-4f) << "halfway from 4, not from 0";
    w.Steps(5, 0.1);
    EXPECT_EQ(value, 10.0f);
    // One write per frame over ten frames; completion adds no second write in the last one.
    EXPECT_EQ(writes, 10);
    EXPECT_FALSE(t.IsPlaying());
}

TEST(Tween, RotationTurnsBySlerpTheShortWay) {
    TweenWorld w;
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    // 270 degrees about up is the same as -90: the tween must turn 90 degrees the other way.
    Tween turn = w.tweens.LocalRotateTo(w.transform, glm::angleAxis(glm::radians(270.0f), up), 1.0)
                     .SetEase(Ease::Linear);
    w.Steps(5, 0.1);
    turn.Kill();
    const glm::quat half = w.transform.LocalRotation();
    // Half of the 90 degree short way. The long way would show 135 degrees here, and the axis
    // check below confirms the direction is downward.
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f);
    const glm::vec3 axis = glm::axis(half);
    EXPECT_NEAR(axis.y, -1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-6f);

    // An overshooting curve turns past the target and back without leaving unit length.
    w.tweens.LocalRotateTo(w.transform, glm::quat(1, 0, 0, 0), 1.0).SetEase(Ease::OutBack);
    float largest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        w.Steps(1, 0.1);
        const glm::quat q = w.transform.LocalRotation();
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // Axis times angle gives a signed turn about up. It starts negative and becomes positive
        // only once the rotation has passed the identity.
        largest = std::max(largest, glm::axis(q).y * glm::angle(q));
    }
    EXPECT_GT(largest, 0.0f) << "OutBack carried it beyond the identity";
    EXPECT_NEAR(std::abs(w.transform.LocalRotation().w), 1.0f, 1e-6f);
}

namespace {
/// Starts a routine wait and a tween of the same length in its frame tick and notes the frame each ends in.
struct StartsBoth : Component {
    double seconds = 1.0;
    // Zero means not ended yet; the test asserts on it so that two events that never happened do
    // not compare as equal.
    std::uint64_t routineEnded = 0, tweenEnded = 0;
    bool started = false;
    Routine Wait() {
        co_await WaitForSeconds(seconds);
        routineEnded = GetWorld().GetTime().FrameCount();
    }
    void OnFrame() override {
        // OnFrame runs again in later frames, and without this latch each would start another wait
        // and another tween.
        if (started)
            return;
        started = true;
        StartRoutine(Wait());
        GetWorld()
            .GetSystem<TweenSystem>()
            .LocalMoveTo(GetTransform(), glm::vec3(1.0f), seconds)
            .OnComplete([this] { tweenEnded = GetWorld().GetTime().FrameCount(); });
    }
};
}  // namespace

TEST(Tween, StartedInAFrameTickItEndsInTheSameFrameAsARoutineWaitingAsLong) {
    TweenWorld w;
    auto& c = w.object.AddComponent<StartsBoth>();
    // One second is 60 of these frames. 1/60 is not exact in binary, so the routine and the tween
    // must treat the accumulated rounding alike to end together; the other 20 frames are slack.
    w.Steps(80, 1.0 / 60.0);
    ASSERT_NE(c.routineEnded, 0u);
    EXPECT_EQ(c.tweenEnded, c.routineEnded);
}

TEST(Tween, CallbacksMayStartKillAndDestroyDuringThePass) {
    TweenWorld w;
    SceneObject& victim = w.world.CreateObject("victim");
    std::vector<std::string> log;
    Tween victimTween = w.tweens.LocalMoveTo(victim.GetTransform(), glm::vec3(1.0f), 2.0).OnComplete([&] {
        log.push_back("victim");
    });
    Tween chained;
    Tween first = w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 0.2);
    // Attached after `first` has been initialised, because the callback reads that handle by
    // reference.
    first.OnComplete([&] {
        // By the time its callback runs, a tween must already count as finished.
        log.push_back(first.IsPlaying() ? "first still playing" : "first");
        // Removes another tween, and then its target, while the system is still advancing tweens.
        // "victim" must never appear in the log.
        victimTween.Kill();
        w.world.DestroyImmediate(victim);
        // A new tween on the same target, made inside the pass: it starts from where the first ended.
        chained =
            w.tweens.LocalMoveTo(w.transform, {1.0f, 2.0f, 0.0f}, 0.2).SetEase(Ease::Linear).OnComplete([&] {
                log.push_back("chained");
            });
    });
    w.Steps(2, 0.1);
    ASSERT_EQ(log, std::vector<std::string>{"first"});
    // The chained tween was created in the second frame but is not advanced in it, so y is still
    // 0.
    EXPECT_EQ(w.transform.LocalPosition(), glm::vec3(1.0f, 0.0f, 0.0f)) << "the new tween waits a frame";
    w.Steps(1, 0.1);
    // Its first 0.1 s of 0.2 s: halfway from 0 to 2.
    EXPECT_NEAR(w.transform.LocalPosition().y, 1.0f, 1e-5f);
    w.Steps(1, 0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "chained"}));
    EXPECT_EQ(w.tweens.PlayingCount(), 0u);
}
