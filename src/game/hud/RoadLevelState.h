#pragma once
// The three looks of one marker of the trophy road; exactly one shows.
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace game {

struct RoadLevelState {
    platform::Ref<platform::SceneObject> _complete;
    platform::Ref<platform::SceneObject> _current;
    platform::Ref<platform::SceneObject> _next;
};

}  // namespace game
