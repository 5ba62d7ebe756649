#include "platform/render/ParticleSystem.h"

#include "platform/core/World.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderScene.h"

namespace platform {

ParticleSystem::ParticleSystem(World& world) : _scene(world.GetSystem<RenderScene>()) {}

void ParticleSystem::Advance(World& world) {
    const float delta = world.GetTime().DeltaTime();
    const auto& effects = _scene.PlayingEffects();
    // Backwards: a finished effect leaves by swapping the last one into its place, which is done already.
    for (std::size_t i = effects.size(); i-- > 0;) {
        ParticleEffect& effect = *effects[i];
        effect.Simulate(delta);
        if (!effect.IsPlaying())
            _scene.Remove(effect);
    }
}

}  // namespace platform
