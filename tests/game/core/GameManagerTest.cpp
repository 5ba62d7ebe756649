/*
 * Runs the game manager through its life on the small scene: first start, level choice, the
 * level-start event, the play timer, coins, winning and losing, and haptics. Most tests build the
 * scene and step one frame so that Init has run, then act through the manager or the UI manager
 * and compare the store, the screen state and the notifications. Values that stand for an old save
 * are written before Build. Real time and game time are kept apart by changing the time scale, and
 * exact frame counts are used where the moment of an event matters.
 */
#include "CoreFixture.h"
#include "game/core/HudHooks.h"

using namespace game;
using namespace game::testing;

TEST_F(CoreFixture, FreshInstallGrantsTheStartBalanceOnceAndPlaysTheFirstTutorial) {
    Build();
    EXPECT_EQ(Store().GetInt(keys::Coins), 0) << "nothing before the first Init";
    Frames(1);
    EXPECT_EQ(manager->Coins(), 50);
    EXPECT_FALSE(manager->IsFirstStart());
    EXPECT_EQ(Store().GetInt(keys::IsFirstStart, 7), 0);
    ASSERT_NE(Level::Instance, nullptr);
    EXPECT_EQ(Level::Instance->Index(), 100);
    EXPECT_NE(Level::Instance, tutors[0]) << "the level is a copy, not the template";
    EXPECT_EQ(UIManager::Instance->GetCurrentState(), UIState::ActionPhase);
    EXPECT_TRUE(action->Object().ActiveSelf());
    EXPECT_FALSE(lose->Object().ActiveSelf());
}

TEST_F(CoreFixture, SecondInitReplacesTheLevelCopyAndGrantsNothing) {
    Build();
    Frames(1);
    // A Ref follows the object and turns false once it is destroyed, which a raw pointer could not
    // show.
    platform::Ref<Level> first(Level::Instance);
    manager->AddCoins(10);
    UIManager::Instance->OnEndScreenBtnClick(true);
    // 50 from the first start plus the 10 just added; a second grant would give 110.
    EXPECT_EQ(manager->Coins(), 60);
    EXPECT_NE(Level::Instance, first.Get());
    EXPECT_TRUE(first) << "the old copy goes at the end of the frame";
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(manager->CurrentLevel(), Level::Instance);
}

TEST_F(CoreFixture, StartBalanceIsNotGrantedWhenTheSaveSaysItWasGivenAlready) {
    Store().SetInt(keys::IsFirstStart, 0);
    Store().SetInt(keys::Coins, 7);
    Build();
    Frames(1);
    EXPECT_EQ(manager->Coins(), 7);
}

TEST_F(CoreFixture, TemplateChoiceCyclesTheRegularLevelsAfterTheTutorials) {
    Build(2, 3);
    const LevelsContainer* c = manager->_levelsContainer.Get();
    struct Case {
        int level;
        int index;
    };
    // Past the two tutorials the number wraps over the three regular levels: level 5 gives (5 - 2)
    // % 3 = 0, so index 200, and level 9 gives 7 % 3 = 1, so 201. A negative number counts as 0.
    for (Case k : {Case{0, 100}, Case{1, 101}, Case{2, 200}, Case{3, 201}, Case{4, 202}, Case{5, 200},
                   Case{9, 201}, Case{-3, 100}}) {
        Level* t = c->GetLevelTemplate(k.level);
        ASSERT_NE(t, nullptr) << k.level;
        EXPECT_EQ(t->Index(), k.index) << "level number " << k.level;
    }
}

TEST_F(CoreFixture, WithoutTutorialsLevelZeroIsTheFirstRegularOneAndWithoutRegularsNoneAfterTutorials) {
    Build(0, 2);
    EXPECT_EQ(manager->_levelsContainer->GetLevelTemplate(0)->Index(), 200);
    LevelsContainer onlyTutors;
    // A container with one tutorial and no regular levels, where wrapping has nothing to divide
    // by, so callers must expect null for level 1.
    onlyTutors._listTutors = {platform::Ref<Level>(levels[0])};
    EXPECT_EQ(onlyTutors.GetLevelTemplate(0), levels[0]);
    EXPECT_EQ(onlyTutors.GetLevelTemplate(1), nullptr);
}

TEST_F(CoreFixture, StoredLevelPicksTheTemplateAndANegativeOneIsClamped) {
    Store().SetInt(keys::Level, 3);
    Build();
    Frames(1);
    EXPECT_EQ(Level::Instance->Index(), 201);
    // Init is called directly and reads the store afresh, so the new number takes effect without
    // another frame.
    Store().SetInt(keys::Level, -5);
    manager->Init();
    EXPECT_EQ(Level::Instance->Index(), 100);
}

TEST_F(CoreFixture, LevelStartEventOnTheFirstTickThenEveryPeriodOfRealTime) {
    Build(2, 3, 50, 1.0f);
    // Frames of 1/64 s add up exactly, so the period ends on a known frame.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0 / 64.0);
    };
    frames(1);
    EXPECT_EQ(LevelStarts(), 1u);
    // The reference points into the analytics' own list, so it is read here before more frames can
    // add events.
    const auto& e = world.GetSystem<platform::Analytics>().RecentEvents().back();
    ASSERT_EQ(e.fields.size(), 4u);
    EXPECT_EQ(std::get<std::string>(e.fields[0].second), "start");
    EXPECT_EQ(std::get<bool>(e.fields[1].second), true);
    EXPECT_EQ(std::get<std::string>(e.fields[2].second), "");
    EXPECT_EQ(std::get<std::string>(e.fields[3].second), "");
    // The first event came on frame 1. After 63 more frames only 63/64 s have passed, and the next
    // frame completes the second.
    frames(63);
    EXPECT_EQ(LevelStarts(), 1u);
    frames(1);
    EXPECT_EQ(LevelStarts(), 2u) << "one second of real time after the first";
    // At scale 2 a timer on game time would fire after 32 frames, so still having two events after
    // 63 shows that real time is used.
    world.GetTime().SetTimeScale(2.0f);
    frames(63);
    EXPECT_EQ(LevelStarts(), 2u) << "double speed does not speed up the period";
    frames(1);
    EXPECT_EQ(LevelStarts(), 3u);
    world.GetTime().SetTimeScale(0.0f);
    frames(64);
    EXPECT_EQ(LevelStarts(), 4u) << "a paused game keeps the real-time clock running";
}

TEST_F(CoreFixture, MainTimerGrowsByRealTimeAndIsStoredEveryFrame) {
    Build();
    Frames(1);
    world.GetTime().SetTimeScale(3.0f);
    Frames(59);
    // One frame at normal speed and 59 at triple speed are 60 frames of 1/60 s, so 1 s of real
    // time; game time would have reached about 2.97 s.
    EXPECT_NEAR(Store().GetFloat(keys::MainTimer), 1.0f, 1e-3f);
    EXPECT_NEAR(manager->MainTimer(), 1.0f, 1e-3f);
}

TEST_F(CoreFixture, MainTimerKeepsTimeAfterSixHoursOfFrames) {
    Build();
    manager->_mainTimer = 6 * 3600.0f;
    // Adding 9/512 s on 600 frames would give about 10.55 s instead of 10, far beyond the
    // tolerance of 0.01, so the sum has to be kept more finely than in a float.
    Frames(600);
    // At 21,600 s a float holds steps of 1/512 s, so a float sum adds 9/512 for every 1/60 s frame.
    EXPECT_NEAR(manager->MainTimer(), 6 * 3600.0 + 10.0, 0.01);
}

TEST_F(CoreFixture, SpaceAndQInOneFrameAddOneThousandAndOneWithTwoNotifications) {
    Build();
    Frames(1);
    std::vector<int> seen;
    // The balance is read inside the callback, which shows what a subscriber sees at the moment it
    // is told.
    manager->OnUpdateMoney.Subscribe([&] { seen.push_back(manager->Coins()); });
    world.GetInput().PressKey(platform::Key::Space);
    world.GetInput().PressKey(platform::Key::Q);
    Frames(1);
    EXPECT_EQ(manager->Coins(), 50 + 1001);
    // Space is handled first and adds 1000, then Q adds 1, as two separate additions.
    EXPECT_EQ(seen, (std::vector<int>{1050, 1051})) << "each addition notifies after the store holds it";
    Frames(1);
    EXPECT_EQ(manager->Coins(), 1051) << "keys count only in the frame they went down";
}

TEST_F(CoreFixture, TheCoinCounterHearsOfAChangeBeforeTheSubscribersAndPulsesOnlyOnGains) {
    Build();
    Frames(1);
    std::vector<std::string> calls;
    HudHooks& hud = Hud(world);
    hud.PlayCoinsAnimation.Set([&] { calls.push_back("pulse"); });
    hud.UpdateCoinsText.Set([&] { calls.push_back("text " + std::to_string(manager->Coins())); });
    manager->OnUpdateMoney.Subscribe([&] { calls.push_back("notify"); });
    manager->AddCoins(5);
    manager->RemoveCoins(3);
    // The gain runs pulse, text, notify with 50 + 5 = 55; the loss leaves out the pulse and shows
    // 55 - 3 = 52.
    EXPECT_EQ(calls, (std::vector<std::string>{"pulse", "text 55", "notify", "text 52", "notify"}));
}

TEST_F(CoreFixture, MoneyNotificationsRunInSubscriptionOrderAndStopAfterUnsubscribe) {
    Build();
    Frames(1);
    std::vector<char> order;
    // Keep the returned handle: it is what Unsubscribe needs to remove this one callback and leave
    // the others in place.
    auto a = manager->OnUpdateMoney.Subscribe([&] { order.push_back('a'); });
    manager->OnUpdateMoney.Subscribe([&] { order.push_back('b'); });
    manager->RemoveCoins(5);
    manager->OnUpdateMoney.Unsubscribe(a);
    manager->AddCoins(5);
    // The removal reaches both callbacks, the later addition only the second.
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'b'}));
}

TEST_F(CoreFixture, BalanceMayGoNegativeButSaturatesAtTheIntRange) {
    Build();
    Frames(1);
    manager->RemoveCoins(80);
    EXPECT_EQ(manager->Coins(), -30);
    // Five below the limit, so adding 1000 would overflow a plain int, which is undefined
    // behaviour in C++.
    manager->SetCoins(std::numeric_limits<int>::max() - 5);
    manager->AddCoins(1000);
    EXPECT_EQ(manager->Coins(), std::numeric_limits<int>::max());
    manager->SetCoins(std::numeric_limits<int>::min() + 5);
    manager->RemoveCoins(1000);
    EXPECT_EQ(manager->Coins(), std::numeric_limits<int>::min());
    manager->SetCoins(0);
    // Negating the most negative int does not fit in an int: 0 + 2147483648 is one more than the
    // maximum, so the result is capped there.
    manager->RemoveCoins(std::numeric_limits<int>::min());
    EXPECT_EQ(manager->Coins(), std::numeric_limits<int>::max())
        << "removing the most negative int adds, capped";
}

TEST_F(CoreFixture, WinningSwitchesToFinishAndRewardsWithoutNotifying) {
    Build();
    Frames(1);
    int notified = 0;
    manager->OnUpdateMoney.Subscribe([&] { ++notified; });
    UIManager::Instance->OnTestWinLoseClick(true);
    EXPECT_EQ(UIManager::Instance->GetCurrentState(), UIState::Finish);
    EXPECT_EQ(manager->LevelNum(), 1);
    // The start balance of 50 plus the level reward of 500 set in the fixture.
    EXPECT_EQ(manager->Coins(), 550);
    // The reward skips OnUpdateMoney, so a subscriber that needs the new balance after a win has
    // to read it by itself.
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(finish->Object().ActiveSelf());
    EXPECT_FALSE(action->Object().ActiveSelf());
    UIManager::Instance->OnEndScreenBtnClick(true);
    // The level number is now 1, which is the second tutorial; the copy is replaced only by this
    // Init, not by the win itself.
    EXPECT_EQ(Level::Instance->Index(), 101) << "the next Init plays the next level";
    EXPECT_EQ(UIManager::Instance->GetCurrentState(), UIState::ActionPhase);
}

TEST_F(CoreFixture, LosingOnlyChangesTheScreen) {
    Build();
    Frames(1);
    UIManager::Instance->OnTestWinLoseClick(false);
    EXPECT_EQ(UIManager::Instance->GetCurrentState(), UIState::Lose);
    EXPECT_EQ(manager->LevelNum(), 0);
    EXPECT_EQ(manager->Coins(), 50);
}

TEST_F(CoreFixture, DebugButtonAddsAThousand) {
    Build();
    Frames(1);
    UIManager::Instance->AddCoins();
    EXPECT_EQ(manager->Coins(), 1050);
}

TEST_F(CoreFixture, HapticsPlayOnlyWhenTheStoredFlagIsExactlyOne) {
    Build();
    Frames(1);
    auto& haptics = world.GetSystem<platform::Haptics>();
    struct Case {
        std::optional<int> stored;
        bool plays;
    };
    // The unset case has to come first, because the loop writes the key afterwards and does not
    // remove it again.
    for (Case c :
         {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        if (c.stored)
            Store().SetInt(keys::HapticEnabled, *c.stored);
        // The counter runs on through the loop, so each case is judged by the difference.
        auto before = haptics.TotalCount();
        manager->PlayHaptic(platform::HapticImpact::Medium);
        EXPECT_EQ(haptics.TotalCount() - before, c.plays ? 1u : 0u) << (c.stored ? *c.stored : -99);
        if (c.plays) {
            EXPECT_EQ(haptics.LastImpact(), platform::HapticImpact::Medium);
            EXPECT_FALSE(haptics.LastFallbackToVibration());
        }
    }
}

// Runs after the fixtures above in this binary: every world they made has cleared what it registered.
TEST(CoreInstances, ANewWorldStartsWithoutInstances) {
    // The instances are static and outlive a world, so a value left here would point to a
    // destroyed component and leak into the next test.
    EXPECT_EQ(GameManager::Instance, nullptr);
    EXPECT_EQ(UIManager::Instance, nullptr);
    EXPECT_EQ(GameData::Instance, nullptr);
    EXPECT_EQ(Level::Instance, nullptr);
}
