#pragma once
// The boot object: fixes frame rate and orientation, survives the scene change and, after the loading
// screen's time, loads the game scene.
#include <string>

#include "platform/core/Component.h"

namespace game {

class AppManager : public platform::Component {
    PARKLOOP_COMPONENT(AppManager)
public:
    static inline AppManager* Instance = nullptr;

    // Designer values.
    /// Frame rate requested from the platform. [Units: frames per second]
    int _targetFramerate = 60;
    std::string _gameEntrySceneName;
    /// Delay between the first frame and the scene load. [Units: s of game time]
    float _loadingScreenTime = 0.0f;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    platform::Routine LoadGameScene();
};

}  // namespace game
