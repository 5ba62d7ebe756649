#pragma once
// One coin of the win screen's shower in flight: first slowly to a waypoint near the screen's centre,
// then at full speed to the counter.
#include <glm/vec3.hpp>

#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace game {

struct FlyCoin {
    FlyCoin(platform::SceneObject& coin, float speed, glm::vec3 customPos)
        : _coin(&coin), _speed(speed), _customPos(customPos), _goToCustomPos(true) {}

    platform::Ref<platform::SceneObject> _coin;
    /// [Units: screen px per s of game time]
    float _speed = 0.0f;
    /// The first waypoint. [Units: screen px]
    glm::vec3 _customPos{0.0f};
    /// True while the coin heads for its waypoint.
    bool _goToCustomPos = true;
};

}  // namespace game
