/*
 * Passes one reading of game time to every listed trail per Advance, so points laid together carry
 * the same time.
 */
#include "platform/render/TrailSystem.h"

#include "platform/core/World.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Trail.h"

namespace platform {

TrailSystem::TrailSystem(World& world) : _scene(world.GetSystem<RenderScene>()) {}

void TrailSystem::Advance(World& world) {
    const double now = world.GetTime().GameTime();
    for (Trail* trail : _scene.Trails()) trail->Sample(now);
}

}  // namespace platform
