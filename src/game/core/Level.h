#pragma once
// Marks the root of a level template and of each level copy. The newest copy is the current level.
#include "platform/core/Component.h"

namespace game {

class Level : public platform::Component {
    PARKLOOP_COMPONENT(Level)
public:
    static inline Level* Instance = nullptr;

    /// Designer value: identifies the level in the guest list's store keys.
    int _index = 0;

    int Index() const { return _index; }

protected:
    void OnCreate() override { platform::RegisterInstance(Instance, this); }
    void OnDestroy() override { platform::ClearInstance(Instance, this); }
};

}  // namespace game
