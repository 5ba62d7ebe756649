#include <gtest/gtest.h>

#include "game/core/AppManager.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"

using namespace game;

TEST(AppManager, BootWaitsTheLoadingTimeInGameTimeThenLoadsTheGameSceneAndSurvivesIt) {
    platform::World world;
    int gameBuilt = 0;
    world.RegisterScene("Boot", [](platform::World& w) {
        auto app = std::make_unique<AppManager>();
        app->_targetFramerate = 30;
        app->_gameEntrySceneName = "Park";
        app->_loadingScreenTime = 1.0f;
        w.CreateObject("AppManager").AddComponent(std::move(app));
        w.CreateObject("Spinner");
    });
    world.RegisterScene("Park", [&](platform::World& w) {
        ++gameBuilt;
        w.CreateObject("GameThing");
    });
    ASSERT_TRUE(world.LoadSceneNow("Boot"));
    EXPECT_EQ(world.GetSystem<platform::Application>().TargetFrameRate(), 30);
    EXPECT_EQ(world.GetSystem<platform::Application>().Orientation(), platform::ScreenOrientation::Portrait);

    world.GetTime().SetTimeScale(0.5f);  // the loading time is game time: twice as long in real time
    int frames = 0;
    while (gameBuilt == 0 && frames < 1000) {
        world.Step(1.0 / 64.0);
        ++frames;
    }
    EXPECT_EQ(gameBuilt, 1);
    // The wait starts on the first frame (game time 1/128 s) and lasts 1 s of game time: 128 frames of
    // 1/64 s at half speed after it.
    EXPECT_EQ(frames, 129);
    EXPECT_NE(world.Find("GameThing"), nullptr);
    EXPECT_EQ(world.Find("Spinner"), nullptr) << "the boot scene is replaced";
    ASSERT_NE(AppManager::Instance, nullptr) << "the boot object carries over";
    EXPECT_EQ(&AppManager::Instance->Object(), world.Find("AppManager"));
    for (int i = 0; i < 200; ++i) world.Step(1.0 / 64.0);
    EXPECT_EQ(gameBuilt, 1) << "the routine ends after the load request";
}
