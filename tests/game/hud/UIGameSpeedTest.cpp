// The speed boost's sequence against its timeline (ramp up, hold, ramp down, in real seconds), for a tap
// in each of its steps, in the rewarded state and at time scale 0, and the hint after a pause without taps.
#include <gtest/gtest.h>

#include <memory>

#include "game/core/GameManager.h"
#include "game/hud/UIGameSpeed.h"
#include "platform/core/World.h"
#include "platform/services/Haptics.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace {

using game::UIGameSpeed;

constexpr double kFrame = 1.0 / 60.0;
// A boost from rest lasts kRamp + kHold + kRamp = 6 s: full speed from 0.5 to 5.5 s, normal speed
// again at 6 s. The tests sample a little to either side of these points.
constexpr float kBoost = 3.0f, kRamp = 0.5f, kHold = 5.0f;

// Kept apart from the gtest fixture so that a test can also create rigs of its own, one per case,
// each with its own world and clock.
struct SpeedRig {
    platform::World world;
    UIGameSpeed* speed = nullptr;
    game::GameManager* manager = nullptr;
    platform::SceneObject* hint = nullptr;
    /// Real seconds since the last Tap.
    double sinceTap = 0.0;

    void Build(float playTimeAtStart = 0.0f) {
        platform::SceneObject& root = world.CreateObject("Root");
        // The tree stays inactive until both components have their settings and the hint is
        // hidden; switching it on at the end starts them together, and one frame is then stepped.
        root.SetActive(false);
        auto gm = std::make_unique<game::GameManager>();
        gm->_mainTimer = playTimeAtStart;
        // Far longer than any test here runs, so this delay does not elapse during one.
        gm->_delayBetweenSendLEvelStart = 1.0e6f;
        manager = static_cast<game::GameManager*>(
            &world.CreateObject("GameManager", &root).AddComponent(std::move(gm)));
        platform::SceneObject& o = world.CreateObject("GameSpeed", &root);
        o.AddComponent<platform::UIRect>();
        hint = &world.CreateObject("TapToSpeedText", &o);
        hint->AddComponent<platform::UIRect>();
        auto& text = hint->AddComponent<platform::UIText>();
        hint->SetActive(false);
        auto s = std::make_unique<UIGameSpeed>();
        s->_TapToSpeedText = platform::Ref<platform::UIText>(&text);
        s->_timeSetMaxGameSpeed = kRamp;
        s->_maxGameSpeed = kBoost;
        s->_timeWhileSaveMaxGameSpeed = kHold;
        s->_delayBetweenShowTutorText = 4.0f;
        s->_timeHowMuchCanShowTutor = 180.0f;
        speed = static_cast<UIGameSpeed*>(&o.AddComponent(std::move(s)));
        root.SetActive(true);
        Step(1);
    }
    float Scale() const { return world.GetTime().TimeScale(); }
    // Calls the component directly rather than through a button, and restarts the clock that
    // StepTo measures from.
    void Tap() {
        speed->SetMaxSpeed();
        sinceTap = 0.0;
    }
    /// Steps `frames` frames, checking the scale stays within 0 and the boost on every one.
    void Step(int frames) {
        // A failed assertion ends this Step early but not the test that called it.
        for (int i = 0; i < frames; ++i) {
            world.Step(kFrame);
            sinceTap += kFrame;
            ASSERT_GE(Scale(), 0.0f);
            ASSERT_LE(Scale(), kBoost + 1e-5f);
        }
    }
    // Steps only the frames still missing since the last tap: from 0.25 to 0.6 s that is 21.
    // Adding 0.5 rounds to the nearest frame, as a quotient just under 21 would otherwise be cut
    // to 20. A time already passed steps nothing.
    void StepTo(double secondsAfterTap) {
        Step(static_cast<int>((secondsAfterTap - sinceTap) / kFrame + 0.5));
    }
};

struct SpeedWorld : ::testing::Test, SpeedRig {};

TEST_F(SpeedWorld, FirstTapRampsHoldsAndRampsBack) {
    Build();
    ASSERT_EQ(Scale(), 1.0f);
    Tap();
    EXPECT_TRUE(speed->IsMaxSpeed());
    StepTo(0.25);
    EXPECT_GT(Scale(), 1.5f);
    EXPECT_LT(Scale(), kBoost);
    StepTo(0.6);
    EXPECT_NEAR(Scale(), kBoost, 1e-5f);
    // Just before the hold ends at 5.5 s. Counted in game time at triple speed, the 5 s hold would
    // be over after about 1.7 real seconds and this check would fail.
    StepTo(5.4);
    EXPECT_NEAR(Scale(), kBoost, 1e-5f) << "the hold counts real seconds, whatever the speed";
    StepTo(5.75);
    EXPECT_GT(Scale(), 1.0f);
    EXPECT_LT(Scale(), kBoost);
    EXPECT_TRUE(speed->IsMaxSpeed());
    StepTo(6.05);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(speed->IsMaxSpeed());
}

// A tap while a boost runs, in each of its steps: full speed at once, a fresh hold, then the ramp down.
TEST_F(SpeedWorld, TapInEachStepJumpsToFullSpeedAndHoldsAgain) {
    struct Case {
        const char* step;
        double at;
    };
    // The times fall inside 0 to 0.5, 0.5 to 5.5 and 5.5 to 6 s, one in each step of the first
    // boost.
    for (const Case c : {Case{"ramp up", 0.2}, Case{"hold", 3.0}, Case{"ramp down", 5.8}}) {
        SCOPED_TRACE(c.step);
        SpeedRig fresh;
        fresh.Build();
        fresh.Tap();
        fresh.StepTo(c.at);
        fresh.Tap();
        EXPECT_FLOAT_EQ(fresh.Scale(), kBoost) << "at once, before any frame";
        // The second boost has no ramp up, so its hold ends 5 s after the tap and its ramp down at
        // 5.5 s. The checks sit at 4.9, 5.25 and 5.55 s.
        fresh.StepTo(kHold - 0.1);
        EXPECT_NEAR(fresh.Scale(), kBoost, 1e-5f);
        fresh.StepTo(kHold + kRamp * 0.5);
        EXPECT_LT(fresh.Scale(), kBoost);
        // For the taps at 3.0 and 5.8 s, the first boost's own end at 6 s has already gone by
        // here, so a flag still set belongs to the second one.
        EXPECT_TRUE(fresh.speed->IsMaxSpeed());
        fresh.StepTo(kHold + kRamp + 0.05);
        EXPECT_FLOAT_EQ(fresh.Scale(), 1.0f);
        EXPECT_FALSE(fresh.speed->IsMaxSpeed())
            << "the killed sequence's callback did not clear the new boost";
    }
}

TEST_F(SpeedWorld, RewardPinsTheBoostTapsOnlyBuzzAndStopIsInstant) {
    Build();
    Tap();
    StepTo(0.2);
    speed->StartUseRewardBonus();
    Step(1);
    EXPECT_FLOAT_EQ(Scale(), kBoost);
    auto& haptics = world.GetSystem<platform::Haptics>();
    // Read after the first tap, so the difference below counts only the three taps made in the
    // rewarded state.
    const auto buzzes = haptics.TotalCount();
    for (int i = 0; i < 3; ++i) {
        Tap();
        Step(30);
        EXPECT_FLOAT_EQ(Scale(), kBoost);
    }
    EXPECT_EQ(haptics.TotalCount(), buzzes + 3) << "taps in the rewarded state still buzz";
    // Longer than a whole 6 s boost, so a sequence left running would have brought the scale down
    // by now.
    Step(static_cast<int>(10.0 / kFrame));
    EXPECT_FLOAT_EQ(Scale(), kBoost) << "pinned every frame, however long";
    EXPECT_TRUE(speed->IsMaxSpeed()) << "the reward killed the sequence without its callback";

    speed->StopUseRewardBonus();
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "no ramp";
    Step(1);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // Stopping the reward resets the scale but leaves the boost flag set, so this tap jumps
    // straight to full speed instead of ramping up.
    Tap();
    EXPECT_FLOAT_EQ(Scale(), kBoost) << "the next tap takes the path of a running boost";
}

TEST_F(SpeedWorld, TapWhileTheGameStandsStillRampsUpFromZero) {
    Build();
    world.GetTime().SetTimeScale(0.0f);
    Step(5);
    Tap();
    StepTo(0.25);
    EXPECT_GT(Scale(), 0.0f) << "real seconds move the ramp while game time stands";
    StepTo(0.6);
    EXPECT_NEAR(Scale(), kBoost, 1e-5f);
    StepTo(6.05);
    // The boost ends at normal speed, not at the 0 it started from.
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(speed->IsMaxSpeed());

    // A tap during a boost at scale 0 (something stopped the game mid-boost) jumps to the boost too.
    Tap();
    StepTo(1.0);
    world.GetTime().SetTimeScale(0.0f);
    Tap();
    EXPECT_FLOAT_EQ(Scale(), kBoost);
}

TEST_F(SpeedWorld, HintAfterAPauseWithoutTapsOnlyWhileThePlayerIsNew) {
    Build();
    Step(static_cast<int>(3.9 / kFrame));
    EXPECT_FALSE(hint->ActiveSelf());
    Step(static_cast<int>(0.2 / kFrame));
    EXPECT_TRUE(hint->ActiveSelf());
    const float stopped = speed->Timer();
    EXPECT_GE(stopped, 4.0f);
    Step(30);
    // Exact equality is meant: once the delay is reached, nothing more is added to the timer.
    EXPECT_EQ(speed->Timer(), stopped) << "stops growing at the delay";
    Tap();
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_EQ(speed->Timer(), 0.0f);
    // The timer counts game time: during the boost it fills about three times as fast.
    Step(static_cast<int>(2.5 / kFrame));
    EXPECT_TRUE(hint->ActiveSelf());
}

TEST_F(SpeedWorld, NoHintOnceThePlayTimeClockPassedItsLimit) {
    // Starting at 170 s, the first 5 s end at 175, under the limit of 180, and the next 6 s end at
    // 181, just over it.
    Build(170.0f);
    Step(static_cast<int>(5.0 / kFrame));
    ASSERT_TRUE(hint->ActiveSelf()) << "at 175 s of play the hint still comes";
    Step(static_cast<int>(6.0 / kFrame));
    EXPECT_TRUE(hint->ActiveSelf()) << "a hint already shown stays past the limit";
    Tap();
    // Many times the 4 s delay, so a missing hint is due to the limit and not to too short a wait.
    Step(static_cast<int>(30.0 / kFrame));
    EXPECT_FALSE(hint->ActiveSelf()) << "past 180 s of play it never comes back";
}

}  // namespace
