/*
 * Applies application-wide settings at creation, then waits in a routine started on the first
 * frame before loading the game scene.
 */
#include "game/core/AppManager.h"

#include "platform/core/Application.h"
#include "platform/core/World.h"

namespace game {

void AppManager::OnCreate() {
    platform::RegisterInstance(Instance, this);
    platform::World& world = GetWorld();
    auto& app = world.GetSystem<platform::Application>();
    app.SetTargetFrameRate(_targetFramerate);
    app.SetOrientation(platform::ScreenOrientation::Portrait);
    // The boot object has to outlive the LoadScene call that its own routine makes.
    world.DontDestroyOnLoad(Object());
}

void AppManager::OnDestroy() {
    platform::ClearInstance(Instance, this);
}

void AppManager::OnFirstFrame() {
    StartRoutine(LoadGameScene());
}

platform::Routine AppManager::LoadGameScene() {
    co_await platform::WaitForSeconds(_loadingScreenTime);
    GetWorld().LoadScene(_gameEntrySceneName);
}

}  // namespace game
