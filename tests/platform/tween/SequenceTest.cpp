/*
 * Drives sequences frame by frame through a test world and checks where their members land and in
 * which order callbacks run. Tests build a sequence from tweens, intervals and callbacks, advance
 * it with Steps or world.Step, then read the transform and a shared log. Linear easing is set
 * wherever an exact midway value is expected, since both the sequence and its members otherwise
 * take their defaults. Most frames last 0.1 s, so step counts translate directly into sequence
 * time.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TweenTestWorld.h"

using namespace platform;
using platform::testing::TweenWorld;

namespace {
struct SequenceWorld : TweenWorld {
    std::vector<std::string> log;
    // The returned callback keeps a pointer to this world and appends to its log, so the world
    // must stay in place for as long as the callback can run.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    float X() const { return transform.LocalPosition().x; }
    float Y() const { return transform.LocalPosition().y; }
};
}  // namespace

TEST(Sequence, AppendRunsAfterJoinRunsAlongsideTheLastAppended) {
    SequenceWorld w;
    Sequence s = w.tweens.CreateSequence().SetEase(Ease::Linear).OnComplete(w.Note("sequence"));
    s.Append(w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 1.0)
                 .SetEase(Ease::Linear)
                 .OnComplete(w.Note("x")));
    s.Join(w.tweens.ScaleTo(w.transform, glm::vec3(2.0f), 0.5)
               .SetEase(Ease::Linear)
               .OnComplete(w.Note("scale")));
    s.Append(w.tweens.LocalMoveTo(w.transform, {1.0f, 1.0f, 0.0f}, 1.0)
                 .SetEase(Ease::Linear)
                 .OnComplete(w.Note("y")));
    // The joined 0.5 s tween lies inside the first appended second and adds no length: 1 + 1 = 2.
    EXPECT_DOUBLE_EQ(s.Duration(), 2.0);
    // Three members and the sequence itself.
    EXPECT_EQ(w.tweens.PlayingCount(), 4u);

    w.Steps(3, 0.1);
    EXPECT_NEAR(w.X(), 0.3f, 1e-5f);
    // 0.3 s of the 0.5 s scale tween is 60 percent of the way from 1 to 2.
    EXPECT_NEAR(w.transform.LocalScale().x, 1.6f, 1e-5f) << "the joined tween runs with the first";
    w.Steps(2, 0.1);
    EXPECT_EQ(w.transform.LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(w.log, std::vector<std::string>{"scale"});
    w.Steps(5, 0.1);  // 1.0 s
    EXPECT_EQ(w.X(), 1.0f);
    EXPECT_EQ(w.Y(), 0.0f) << "the appended tween has not begun";
    w.Steps(5, 0.1);
    EXPECT_NEAR(w.Y(), 0.5f, 1e-5f);
    EXPECT_TRUE(s.IsPlaying());
    w.Steps(5, 0.1);  // 2.0 s
    EXPECT_EQ(w.transform.LocalPosition(), glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(w.log, (std::vector<std::string>{"scale", "x", "y", "sequence"}));
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(w.tweens.PlayingCount(), 0u);
}

TEST(Sequence, EachMemberStartsFromTheValueWhenTheSequenceReachesIt) {
    SequenceWorld w;
    Sequence s = w.tweens.CreateSequence().SetEase(Ease::Linear);
    s.Append(w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 1.0).SetEase(Ease::Linear));
    s.Append(w.tweens.LocalMoveTo(w.transform, {3.0f, 0.0f, 0.0f}, 1.0).SetEase(Ease::Linear));
    w.Steps(15, 0.1);
    // At 1.5 s the second member is half done: 1 + 0.5 * 2 = 2. A start value captured at creation
    // would give 1.5.
    EXPECT_NEAR(w.X(), 2.0f, 1e-5f) << "halfway from 1 to 3, not from 0 to 3";
}

TEST(Sequence, ItsEasingBendsItsTimeAndMembersKeepTheirOwn) {
    struct Case {
        const char* name;
        std::optional<Ease> sequence, member;  // nullopt: left to the defaults
        float expected;                        // x after half of the 1 s sequence
    };
    // The sequence's curve bends the time first and the member's curve is applied to the result.
    // With both set, InQuad turns 0.5 into 0.25, and OutQuad turns that into 1 - 0.75^2 = 0.4375.
    const Case cases[] = {
        {"linear sequence, linear member", Ease::Linear, Ease::Linear, 0.5f},
        {"eased sequence", Ease::InQuad, Ease::Linear, 0.25f},
        {"eased member", Ease::Linear, Ease::OutQuad, 0.75f},
        {"both: the member's curve over the sequence's", Ease::InQuad, Ease::OutQuad, 0.4375f},
        {"sequence left to the default", std::nullopt, Ease::Linear,
         EaseProgress(TweenDefaults::SequenceEasing, 0.5f)},
        {"member left to the default", Ease::Linear, std::nullopt, EaseProgress(TweenDefaults::Easing, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SequenceWorld w;
        Sequence s = w.tweens.CreateSequence();
        if (c.sequence)
            s.SetEase(*c.sequence);
        Tween member = w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 1.0);
        if (c.member)
            member.SetEase(*c.member);
        s.Append(member);
        w.Steps(5, 0.1);
        EXPECT_NEAR(w.X(), c.expected, 1e-5f);
        w.Steps(5, 0.1);
        // Whatever the curves, both end on 1, so the full second still lands exactly on the
        // target.
        EXPECT_EQ(w.X(), 1.0f);
        EXPECT_FALSE(s.IsPlaying());
    }
}

TEST(Sequence, KillWithoutCompletingStopsEveryMemberAndRunsNoCallback) {
    SequenceWorld w;
    Sequence s = w.tweens.CreateSequence().OnComplete(w.Note("sequence"));
    s.Join(w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 1.0).OnComplete(w.Note("x")));
    s.Join(w.tweens.ScaleTo(w.transform, glm::vec3(2.0f), 1.0).OnComplete(w.Note("scale")));
    w.Steps(4, 0.1);
    const glm::vec3 position = w.transform.LocalPosition(), scale = w.transform.LocalScale();
    // Without movement before the kill, the comparisons with the frozen position below would hold
    // trivially.
    ASSERT_GT(position.x, 0.0f);
    s.Kill();
    w.Steps(20, 0.1);
    EXPECT_EQ(w.transform.LocalPosition(), position);
    EXPECT_EQ(w.transform.LocalScale(), scale);
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(w.tweens.PlayingCount(), 0u);
}

TEST(Sequence, KillCompletingRunsWhatIsLeftInOrder) {
    SequenceWorld w;
    Sequence s = w.tweens.CreateSequence().OnComplete(w.Note("sequence"));
    s.Append(w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 1.0).OnComplete(w.Note("x")));
    s.AppendCallback(w.Note("between"));
    s.Append(w.tweens.LocalMoveTo(w.transform, {1.0f, 1.0f, 0.0f}, 1.0).OnComplete(w.Note("y")));
    w.Steps(3, 0.1);
    // The kill comes at 0.3 s, inside the first member. That member, the callback and the second
    // member, which has not begun, are all still finished in sequence order before the sequence
    // reports its own completion.
    s.Kill(true);
    EXPECT_EQ(w.transform.LocalPosition(), glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(w.log, (std::vector<std::string>{"x", "between", "y", "sequence"}));
    EXPECT_EQ(w.tweens.PlayingCount(), 0u);
}

TEST(Sequence, ABigFrameRunsEveryStepAndCallbackInOrder) {
    SequenceWorld w;
    Sequence s = w.tweens.CreateSequence().SetEase(Ease::Linear).OnComplete(w.Note("sequence"));
    s.Append(w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 0.02).OnComplete(w.Note("to 1")));
    s.AppendCallback(w.Note("callback"));
    s.AppendInterval(0.03);
    s.Append(w.tweens.LocalMoveTo(w.transform, {2.0f, 0.0f, 0.0f}, 0.02).OnComplete(w.Note("to 2")));
    s.Append(w.tweens.LocalMoveTo(w.transform, {5.0f, 0.0f, 0.0f}, 0.02).OnComplete(w.Note("to 5")));
    // 0.02 + 0.03 + 0.02 + 0.02 = 0.09, with the callback taking no time, so the whole sequence
    // fits into the single 0.1 s frame below.
    EXPECT_DOUBLE_EQ(s.Duration(), 0.09);
    w.Steps(1, 0.1);
    EXPECT_EQ(w.X(), 5.0f);
    // Jumping straight to the end would give the same position; only the log shows that each step
    // ran, and in its order.
    EXPECT_EQ(w.log, (std::vector<std::string>{"to 1", "callback", "to 2", "to 5", "sequence"}));
}

TEST(Sequence, AnIntervalDelaysWhatFollowsAndACallbackFiresAtItsPlace) {
    SequenceWorld w;
    Sequence s = w.tweens.CreateSequence().SetEase(Ease::Linear);
    s.AppendInterval(0.5);
    s.AppendCallback(w.Note("after the pause"));
    s.Append(w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 0.5).SetEase(Ease::Linear));
    w.Steps(4, 0.1);
    // At 0.4 s the interval is still running, so neither the callback nor the move may have begun.
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(w.X(), 0.0f);
    w.Steps(1, 0.1);
    EXPECT_EQ(w.log.size(), 1u);
    w.Steps(2, 0.1);
    // At 0.7 s the move has run for 0.2 of its 0.5 s, which is 0.4 of the way.
    EXPECT_NEAR(w.X(), 0.4f, 1e-5f);
}

TEST(Sequence, ADestroyedMemberTargetStopsTheWholeSequenceQuietly) {
    SequenceWorld w;
    SceneObject& point = w.world.CreateObject("point");
    Sequence s = w.tweens.CreateSequence().OnComplete(w.Note("sequence"));
    s.Append(w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 0.5));
    s.Append(w.tweens.LocalMoveTo(point.GetTransform(), {1.0f, 0.0f, 0.0f}, 0.5).OnComplete(w.Note("point")));
    s.Append(w.tweens.LocalMoveTo(w.transform, {0.0f, 2.0f, 0.0f}, 0.5));
    w.Steps(2, 0.1);
    // Happens at 0.2 s, while the first member is playing and the one aimed at `point` has yet to
    // start. The loss of a target that is not in use yet still ends the sequence, without its
    // completion callback.
    w.world.Destroy(point);
    w.Steps(20, 0.1);
    EXPECT_TRUE(w.log.empty());
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(w.Y(), 0.0f) << "nothing after the lost member ran";
    EXPECT_EQ(w.tweens.PlayingCount(), 0u);
}

TEST(Sequence, ATweenBelongsToOneSequenceAndSequencesNest) {
    SequenceWorld w;
    Sequence outer = w.tweens.CreateSequence().SetEase(Ease::Linear).OnComplete(w.Note("outer"));
    Sequence inner = w.tweens.CreateSequence().SetEase(Ease::Linear).OnComplete(w.Note("inner"));
    Tween x = w.tweens.LocalMoveTo(w.transform, {1.0f, 0.0f, 0.0f}, 0.5).SetEase(Ease::Linear);
    inner.Append(x);
    outer.Append(x);      // already in `inner`: ignored
    inner.Append(inner);  // itself: ignored
    outer.AppendInterval(0.5);
    outer.Append(inner);
    inner.Append(outer);  // would hold its own holder: ignored
    // Half a second of interval plus the 0.5 s inner sequence. Had `outer` accepted `x` as well,
    // this would be 1.5.
    EXPECT_DOUBLE_EQ(outer.Duration(), 1.0);
    EXPECT_DOUBLE_EQ(inner.Duration(), 0.5);
    w.Steps(7, 0.1);
    // The inner sequence begins at 0.5 s, so at 0.7 s its tween has done 0.2 of 0.5 s.
    EXPECT_NEAR(w.X(), 0.4f, 1e-5f);
    w.Steps(3, 0.1);
    EXPECT_EQ(w.X(), 1.0f);
    // Both end at 1.0 s, and the nested sequence completes before its holder.
    EXPECT_EQ(w.log, (std::vector<std::string>{"inner", "outer"}));
}

TEST(Sequence, RampHoldAndRampOfTheTimeScaleInGameTime) {
    // The speed boost: the tween counts game time while changing the scale that game time runs at.
    SequenceWorld w;
    Time& time = w.world.GetTime();
    auto scaleTo = [&](float to, double seconds) {
        return w.tweens.FloatTo([&] { return time.TimeScale(); }, [&](float v) { time.SetTimeScale(v); }, to,
                                seconds);
    };
    // No easing is set on the sequence, so the window checked in the loop depends on
    // TweenDefaults::SequenceEasing.
    Sequence s = w.tweens.CreateSequence().OnComplete(w.Note("done"));
    s.Append(scaleTo(3.0f, 1.0));
    // A tween from 3 to 3 serves as the hold: it keeps writing the same scale for 2 s of game
    // time.
    s.Append(scaleTo(3.0f, 2.0));
    s.Append(scaleTo(1.0f, 1.0));
    int frames = 0;
    bool heldAtBoost = false;
    // The frame cap ends the loop if the sequence never finishes, so the test fails instead of
    // hanging.
    while (s.IsPlaying() && frames < 1000) {
        w.world.Step(0.05);
        ++frames;
        const double t = time.GameTime();
        // The hold spans game time 1 to 3. The 0.05 margins keep frames next to either ramp out of
        // the exact comparison.
        if (t > 1.05 && t < 2.95) {
            heldAtBoost = true;
            EXPECT_EQ(time.TimeScale(), 3.0f) << "at game time " << t;
        }
    }
    // Guards against a run in which no frame fell into the window and the check inside the loop
    // never ran.
    EXPECT_TRUE(heldAtBoost);
    EXPECT_EQ(time.TimeScale(), 1.0f);
    EXPECT_EQ(w.log, std::vector<std::string>{"done"});
    // 80 frames of 0.05 s are 4 s of real time, what the sequence would need if the scale stayed
    // at 1.
    EXPECT_LT(frames, 80) << "4 s of game time at up to three times speed take well under 4 s of real time";
}
