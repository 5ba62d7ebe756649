#pragma once
// Marks where an attraction's guests leave the park.
#include "platform/core/Component.h"

namespace game {

class Exit : public platform::Component {
    PARKLOOP_COMPONENT(Exit)
public:
    // Designer value.
    platform::Ref<platform::SceneObject> _exitPoint;

    platform::SceneObject* ExitPoint() const { return _exitPoint.Get(); }

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(_exitPoint); }
};

}  // namespace game
