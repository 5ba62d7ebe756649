#pragma once
// A world with one object to tween, stepped at a fixed real delta.
#include <glm/gtc/epsilon.hpp>
#include <glm/vec3.hpp>

#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"

namespace platform::testing {

struct TweenWorld {
    World world;
    SceneObject& object = world.CreateObject("target");
    Transform& transform = object.GetTransform();
    TweenSystem& tweens = world.GetSystem<TweenSystem>();

    void Steps(int n, double dt) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

inline bool Near(glm::vec3 a, glm::vec3 b, float eps = 1e-5f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

}  // namespace platform::testing
